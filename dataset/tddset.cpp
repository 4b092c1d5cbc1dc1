// TDDSet: settings, opening and closing, the SELECT, refreshes, counter and catalogue defaults.
#include "dataset/tddset.h"

#include <QLocale>

#include "dataset/tddtransaction.h"
#include "kit/os/apperror.h"
#include "kit/widgets/dialogs.h"

namespace tavro::dataset {

using namespace tavro::data;

namespace {
std::function<tavro::sql::Connection*()>& defaultLookup() {
    static std::function<tavro::sql::Connection*()> f;
    return f;
}
}  // namespace

TDDSet::TDDSet(tavro::sql::Connection* connection) : SqlDataSet(connection) {}

TDDSet::~TDDSet() {
    // A group never keeps a pointer to a dataset that is gone.
    if (m_transaction) m_transaction->RemoveDataSet(this);
}

void TDDSet::seteTransaction(TDDTransaction* t) {
    if (m_transaction) m_transaction->RemoveDataSet(this);
    m_transaction = t;
    if (t) t->AddDataSet(this);
}

void TDDSet::setDefaultConnectionLookup(std::function<tavro::sql::Connection*()> lookup) {
    defaultLookup() = std::move(lookup);
}

OperatorValues TDDSet::operatorValues() const { return dataset::operatorValues(connection()); }

SelectSettings TDDSet::selectSettings() const {
    SelectSettings s;
    s.tableName = eTableName;
    s.filterOptions = eFilterOptions;
    s.masterDetayFilter = eMasterDetayFilter;
    s.filter = eFilter;
    s.filterUser = eFilterUser;
    s.filterSube = eFilterSube;
    s.order = eOrder;
    s.top = eTop;
    s.columns = eColumns;
    s.distinct = eDistinct;
    s.notUseWithNoLock = eNotUseWithNoLock;
    s.forceIndexName = eForceIndexName;
    return s;
}

QString TDDSet::TableNameFind() const { return tableNameFind(eTableName, commandText()); }

bool TDDSet::groupReadOnly() const { return m_transaction && m_transaction->ReadOnly(); }

// Row lists and changed-field texts are kept only while changes really wait for the group's
// write; with optimistic locking every post has been written already.
bool TDDSet::tracksGroupChanges() const {
    return m_transaction && lockType() == LockType::BatchOptimistic;
}

// Takes the application's default connection when the dataset names none. A failed lookup is
// shown (open goes on) or raised (post and delete end), as `raise` says.
void TDDSet::useDefaultConnection(bool raise) {
    if (connection() || !defaultLookup()) return;
    try {
        if (tavro::sql::Connection* c = defaultLookup()()) setConnection(c);
    } catch (const AppError& e) {
        if (raise) throw;
        tavro::widgets::Dialogs::instance().message(e.text(), tavro::widgets::MessageKind::Error);
    }
}

// ---- Open and close

void TDDSet::DoBeforeOpen() {
    SqlDataSet::DoBeforeOpen();  // the window's BeforeOpen sets the fragments
    useDefaultConnection(false);
    if (!commandText().isEmpty()) return;
    setCommandText(generateSelect(selectSettings()));
}

void TDDSet::DoAfterOpen() {
    SqlDataSet::DoAfterOpen();
    InitDefaultValues();
    applyCatalogDefaults();
}

void TDDSet::DoAfterClose() {
    if (!eNotClrCT) setCommandText({});
    clearChangeLists();
    SqlDataSet::DoAfterClose();
}

void TDDSet::clearChangeLists() {
    FDeletedRecords.clear();
    FInsertedRecords.clear();
    FUpdatedRecords.clear();
    FDelRecords.clear();
    FInsRecords.clear();
    FUpdRecords.clear();
    // Row keys of a closed dataset name no row any more.
    FModifiedFields.clear();
}

bool TDDSet::CloseOpen() {
    close();
    if (!eFilter.isEmpty() && !eTableName.isEmpty() && !eNotClrCT) setCommandText({});
    open();
    return active();
}

void TDDSet::RefreshWithoutBlink() {
    // Bookmarks do not outlive a close, so the row is found again by its key, else its number.
    const int recordNumber = recNo();
    const QVariant key = active() && fieldCount() > 0 ? field(0)->value() : QVariant();
    const QString keyName = fieldCount() > 0 ? field(0)->fieldName() : QString();
    disableControls();
    try {
        close();
        open();
    } catch (...) {
        enableControls();
        throw;
    }
    try {
        if (!key.isNull() && findField(keyName) && locate(keyName, key)) {
        } else if (recordNumber > 0 && recordCount() > 0) {
            setRecNo(std::min(recordNumber, recordCount()));
        }
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

void TDDSet::RefreshRecord() {
    const bool wasEof = eof(), wasBof = bof();
    refreshRecord();
    if (wasEof && !eof())
        next();
    else if (wasBof && !bof())
        prior();
}

qint64 TDDSet::GetBookmarkValue() const {
    const quint64 id = bookmark().id;
    if (id > quint64(std::numeric_limits<qint64>::max()))
        throw AppError(QStringLiteral("Kayıt konumu 64 bitlik bir sayıya dönüştürülemedi."));
    return qint64(id);
}

bool TDDSet::HasChanges() const {
    return !FInsertedRecords.isEmpty() || !FUpdatedRecords.isEmpty() ||
           !FDeletedRecords.isEmpty() || !FModifiedFields.isEmpty() || isEditing();
}

bool TDDSet::HasUncommittedChanges() const {
    return !FInsertedRecords.isEmpty() || !FUpdatedRecords.isEmpty() ||
           !FDeletedRecords.isEmpty() || !FModifiedFields.isEmpty() || modified();
}

// ---- Counter and catalogue

int TDDSet::SayacBul() {
    if (fieldCount() == 0)
        throw AppError(
            QStringLiteral("'%1' veri kümesinin alanı yok; sayaç okunamaz.").arg(name()));
    const tavro::sql::ResultSet rs =
        exec(counterStatement(), {{QStringLiteral("TABLENAME"), TableNameFind()},
                                  {QStringLiteral("FIELDNAME"), field(0)->fieldName()}});
    bool ok = false;
    const int id = rs.scalar().toInt(&ok);
    if (!ok)
        throw AppError(
            QStringLiteral("'%1' tablosu için sayaç değeri alınamadı.").arg(TableNameFind()));
    return id;
}

void TDDSet::InitDefaultValues() {
    if (!eInitDefaultValues) return;
    eInitDefaultValues = false;
    const QString table = unbracketed(TableNameFind());
    if (table.isEmpty() || !connection()) return;
    try {
        const tavro::sql::ResultSet rs =
            exec(catalogDefaultsStatement(), {{QStringLiteral("TABLENAME"), table}});
        const QString separator = QLocale().decimalPoint();
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QVariant d = rs.value(r, QStringLiteral("COLUMN_DEFAULT"));
            if (d.isNull()) continue;
            const Field* f = findField(rs.value(r, QStringLiteral("COLUMN_NAME")).toString());
            if (!f || f->readOnly() || !f->defaultExpression().isEmpty()) continue;
            m_catalogDefaults.append({f->fieldName(), defaultExpressionFromCatalog(
                                                          f->dataType(), d.toString(), separator)});
        }
    } catch (const std::exception&) {
        // Defaults are a convenience: a catalogue that cannot be read leaves the dataset as it is.
    }
}

void TDDSet::applyCatalogDefaults() {
    for (const auto& [name, expression] : m_catalogDefaults) {
        Field* f = findField(name);
        if (f && !f->readOnly() && f->defaultExpression().isEmpty())
            f->setDefaultExpression(expression);
    }
}

// ---- Scroll events and filters

void TDDSet::DoBeforeScroll() {
    if (FDisableScrollEvents <= 0) SqlDataSet::DoBeforeScroll();
}

void TDDSet::DoAfterScroll() {
    if (FDisableScrollEvents <= 0) SqlDataSet::DoAfterScroll();
}

namespace {
void refuseFilter() {
    tavro::widgets::Dialogs::instance().message(
        QStringLiteral("Transaction kullanıldığında filtre kullanılamaz.!"),
        tavro::widgets::MessageKind::Warning);
}
}  // namespace

void TDDSet::SetFiltered(bool on) {
    if (m_transaction) return refuseFilter();
    SqlDataSet::SetFiltered(on);
}

void TDDSet::SetFilter(const QString& text) {
    if (m_transaction) return refuseFilter();
    SqlDataSet::SetFilter(text);
}

// ---- Operations that only call the base

void TDDSet::DoAfterEdit() { SqlDataSet::DoAfterEdit(); }
void TDDSet::DoAfterInsert() { SqlDataSet::DoAfterInsert(); }
void TDDSet::DoBeforeCancel() { SqlDataSet::DoBeforeCancel(); }

}  // namespace tavro::dataset
