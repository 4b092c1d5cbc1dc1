// TDDSet: record rules around insert, edit, post, cancel and delete; Clone.
#include <QLocale>

#include "dataset/tddset.h"
#include "dataset/tddtransaction.h"
#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "kit/widgets/dialogs.h"

namespace tavro::dataset {

using namespace tavro::data;

namespace {

void show(const QString& text) {
    tavro::widgets::Dialogs::instance().message(text, tavro::widgets::MessageKind::Error);
}

// "ID" and "RESID" qualify, "IDNO" does not: the first "ID" must be the name's last two letters.
bool endsWithFirstId(const QString& name) {
    const QString upper = name.toUpper();
    // The size test matters: for a one-letter name indexOf gives -1 and size less 2 is -1 too, so
    // it would pass. "RESID" has its first "ID" at 3, which is 5 - 2; "VALIDID" also finds it at
    // 3, not at 5, and fails.
    return upper.size() >= 2 && upper.indexOf(QLatin1String("ID")) == upper.size() - 2;
}

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool zeroWhenNull(FieldType t) {
    switch (t) {
        case FieldType::ftSmallint:
        case FieldType::ftInteger:
        case FieldType::ftWord:
        case FieldType::ftBoolean:
        case FieldType::ftFloat:
        case FieldType::ftCurrency:
        case FieldType::ftBCD:
        case FieldType::ftLargeint:
            return true;
        default:
            return false;
    }
}

// normaliseValues clears an empty text to null for these types alone, and only with
// eEmptyStringsToNull set.
bool emptyTextToNull(FieldType t) {
    return t == FieldType::ftString || t == FieldType::ftWideString ||
           t == FieldType::ftFixedChar || t == FieldType::ftFixedWideChar;
}

// A default's text written into a field, read by the field's type and the locale.
void setDefaultText(Field& f, const QString& text) {
    if (f.dataType() == FieldType::ftBoolean) {
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return f.setAsBoolean(true);
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return f.setAsBoolean(false);
    }
    // The text must carry the locale's decimal sign: under a comma locale "1,5" is read as 1.5.
    // Text that does not parse falls through to setAsString.
    if (isFloatType(f.dataType())) {
        bool ok = false;
        const double d = QLocale().toDouble(text, &ok);
        if (ok) return f.setAsFloat(d);
    }
    f.setAsString(text);
}

}  // namespace

// Decides whether a new row draws its key from the counter. A 64-bit or text key does not qualify,
// even when its name ends in "ID".
bool TDDSet::keyFieldQualifies(const Field* f) const {
    return !f->autoIncrement() && f->dataType() == FieldType::ftInteger &&
           endsWithFirstId(f->fieldName());
}

// ---- Guards

void TDDSet::DoBeforeEdit() {
    if (!eAllowedUpdateKinds.testFlag(TDDUpdateKind::ukModify) || groupReadOnly())
        throw tavro::Abort();
    SqlDataSet::DoBeforeEdit();
}

void TDDSet::DoBeforeInsert() {
    if (groupReadOnly()) throw tavro::Abort();
    DataSet* m = master();
    // A detail row never exists without a posted master row.
    if (m && m->state() == DataSetState::Browse && m->isEmpty()) m->insert();
    if (!eAllowedUpdateKinds.testFlag(TDDUpdateKind::ukInsert)) throw tavro::Abort();
    // Covers a master that was already in Insert state as well as one started above. It is posted
    // before the base handler runs, so the detail row begins behind a posted master.
    if (m && m->state() == DataSetState::Insert) m->post();
    SqlDataSet::DoBeforeInsert();
}

// ---- New record

void TDDSet::DoOnNewRecord() {
    SqlDataSet::DoOnNewRecord();
    // The order decides which value wins: defaults first, then the counter key, then the branch,
    // so a default on the key or on SUBEID is overwritten.
    if (m_transaction) applyDefaultsAtNewRecord();
    if (fieldCount() > 0 && keyFieldQualifies(field(0))) field(0)->setAsInteger(SayacBul());
    if (eSubeZorunlu) {
        const QString sube = operatorValues().OperatorSubeID;
        if (Field* f = findField(u"SUBEID"); f && !sube.isEmpty()) f->setAsString(sube);
    }
}

// Defaults of a group member are written into the new row, so that the INSERT the group sends
// carries them; NEWID() stays the server's.
void TDDSet::applyDefaultsAtNewRecord() {
    for (int i = 0; i < fieldCount(); ++i) {
        Field* f = field(i);
        if (f->defaultExpression().isEmpty()) continue;
        QString e = f->defaultExpression();
        // "((0))" becomes "0" and "(getdate())" becomes "getdate". The stripped text is stored
        // back on the field below, so later rows start from it.
        e.remove(u'(').remove(u')');
        if (e.trimmed().toUpper() == QLatin1String("NEWID")) continue;
        f->setDefaultExpression(e);
        // The try sits inside the loop, so a default that raises an AppError is shown with its
        // field's name and the remaining fields still get theirs.
        try {
            if (e.toLower().contains(QLatin1String("getdate")))
                f->setAsDateTime(tavro::os::Clock::now());
            else if (!e.isEmpty() && e.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0)
                setDefaultText(*f, e);
        } catch (const AppError& err) {
            show(f->componentName() + QStringLiteral(" : ") + err.text());
        }
    }
}

// ---- Post

void TDDSet::DoBeforePost() {
    // An earlier post may have stopped before DoAfterPost; its log row must not be written for
    // this record.
    m_pendingLog.reset();
    linkMasterValue();
    if (connection()) stampBranchAndAudit();
    FLastPostBookmark = bookmark();
    if (!eNotSetNumFZero) normaliseValues();
    useDefaultConnection(true);
    SqlDataSet::DoBeforePost();
    FIsNewRow = state() == DataSetState::Insert;
    Fmdfields.reset();
    // Comes after linking, stamping, normalising and the base handler, so the list holds their
    // changes as well as the user's.
    if (tracksGroupChanges()) collectModifiedFields();
    m_pendingLog = editLogRow();
}

// With the condition "RESID = :ID" the detail's RESID takes the master's current ID. This happens
// at edits too, so another value typed into the linked field is overwritten.
void TDDSet::linkMasterValue() {
    if (eMasterDetayFilter.trimmed().isEmpty()) return;
    const DataSet* m = master();
    if (!m) return;
    const MasterDetailNames n = masterDetailNames(eMasterDetayFilter);
    if (n.detailField.isEmpty() || n.masterField.isEmpty()) return;
    Field* detail = findField(n.detailField);
    const Field* from = m->findField(n.masterField);
    if (detail && from) detail->setValue(from->value());
}

// The columns are optional: a table without one is passed over. The branch is filled in only while
// SUBEID is null, so a value already chosen stays.
void TDDSet::stampBranchAndAudit() {
    const OperatorValues op = operatorValues();
    if (eSubeZorunlu && !op.OperatorSubeID.isEmpty())
        if (Field* f = findField(u"SUBEID"); f && f->isNull()) f->setAsString(op.OperatorSubeID);
    if (op.OperatorUserID == 0) return;
    const bool inserting = state() == DataSetState::Insert;
    if (Field* f = findField(inserting ? u"ADD_USERID" : u"EDIT_USERID"); f && f->isNull())
        f->setAsInteger(op.OperatorUserID);
    if (Field* f = findField(inserting ? u"ADD_DATE" : u"EDIT_DATE"))
        f->setAsDateTime(tavro::os::Clock::now());
}

// Turns null numbers into 0 and null booleans into False. Names containing "ID" in capitals are
// left out, so an empty reference such as RESID stays null instead of pointing at record 0. The
// match is anywhere in the name: PAID keeps its null too.
void TDDSet::normaliseValues() {
    for (int i = 0; i < fieldCount(); ++i) {
        Field* f = field(i);
        if (!f->isData() || f->readOnly()) continue;
        try {
            if (emptyTextToNull(f->dataType())) {
                if (eEmptyStringsToNull && !f->isNull() && f->asString().isEmpty()) f->clear();
            } else if (zeroWhenNull(f->dataType()) && f->isNull() &&
                       !f->fieldName().contains(QLatin1String("ID")) && isEditing()) {
                if (f->dataType() == FieldType::ftBoolean)
                    f->setAsBoolean(false);
                else
                    f->setAsInteger(0);
            }
        } catch (const AppError& e) {
            show(QStringLiteral("Null to Zero ") + e.text());
        }
    }
}

void TDDSet::collectModifiedFields() {
    QStringList names;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = field(i);
        if (!f->isData()) continue;
        // Values are compared as the field's text, so two variants that print alike are no change.
        // A null old value counts as changed as soon as the current one is not null.
        const QVariant old = f->oldValue(), cur = f->value();
        const bool changed =
            !isNullValue(old) ? f->textOf(old) != f->textOf(cur) : !isNullValue(cur);
        if (changed && !names.contains(f->fieldName())) names << f->fieldName();
    }
    Fmdfields = names;
}

void TDDSet::DoAfterPost() {
    // The posted row, before a window's AfterPost may move the cursor.
    const Bookmark posted = bookmark();
    const qint64 key = GetBookmarkValue();
    SqlDataSet::DoAfterPost();
    if (m_pendingLog) {
        // The row is copied and the pending one cleared before the write, so an error or another
        // post during writeLogRow cannot send it twice.
        const LogRow row = *m_pendingLog;
        m_pendingLog.reset();
        writeLogRow(row);
    }
    if (tracksGroupChanges()) {
        if (Fmdfields && !Fmdfields->isEmpty()) FModifiedFields.insert(key, Fmdfields->join(u','));
        // A new row is listed by its bookmark after the post, an edited one by the bookmark taken
        // before it. A row already in FInsertedRecords stays out of FUpdatedRecords, so an insert
        // followed by edits remains one entry.
        if (FIsNewRow) {
            if (!FInsertedRecords.contains(posted)) FInsertedRecords.append(posted);
        } else if (FLastPostBookmark.isValid() && !FInsertedRecords.contains(FLastPostBookmark) &&
                   !FUpdatedRecords.contains(FLastPostBookmark)) {
            FUpdatedRecords.append(FLastPostBookmark);
        }
    }
    Fmdfields.reset();
    FIsNewRow = false;
    FLastPostBookmark = {};
}

void TDDSet::DoAfterCancel() {
    SqlDataSet::DoAfterCancel();
    FLastPostBookmark = {};
    Fmdfields.reset();
    m_pendingLog.reset();
}

// ---- Delete

void TDDSet::DoBeforeDelete() {
    if (!eAllowedUpdateKinds.testFlag(TDDUpdateKind::ukDelete) || groupReadOnly())
        throw tavro::Abort();
    m_pendingLog.reset();
    SqlDataSet::DoBeforeDelete();
    QVariant id = fieldCount() > 0 ? field(0)->value() : QVariant();
    // Integer keys are kept whole: a 64-bit key cut to 32 bits would delete another row.
    if (!isNullValue(id) && fieldCount() > 0 && isIntegerType(field(0)->dataType()))
        id = QVariant(id.toLongLong());
    // Key and bookmark are saved while the row still exists; DoAfterDelete can no longer read them
    // from it.
    FDeleteRecId = id;
    FDeleteRecBM = bookmark();
    useDefaultConnection(true);
    m_pendingLog = deleteLogRow();
}

void TDDSet::DoAfterDelete() {
    SqlDataSet::DoAfterDelete();
    if (m_pendingLog) {
        const LogRow row = *m_pendingLog;
        m_pendingLog.reset();
        writeLogRow(row);
    }
    // The row leaves both lists, since there is nothing left to insert or update, and its key is
    // kept for the group's DELETE. Null and repeated keys are not recorded.
    if (tracksGroupChanges() && FDeleteRecId) {
        FInsertedRecords.removeAll(FDeleteRecBM);
        FUpdatedRecords.removeAll(FDeleteRecBM);
        const QVariant id = *FDeleteRecId;
        if (!isNullValue(id) && !FDeletedRecords.contains(id)) FDeletedRecords.append(id);
    }
    FDeleteRecId.reset();
    FDeleteRecBM = {};
}

// ---- Writes of a group member wait for the group

void TDDSet::internalPost(RecordBuffer& buffer, bool inserting) {
    // The group writes by the first field, whatever key the result declares.
    if (m_transaction && holdsPendingChanges()) return;
    SqlDataSet::internalPost(buffer, inserting);
}

void TDDSet::internalDelete(RecordBuffer& row) {
    if (m_transaction && holdsPendingChanges()) return;
    SqlDataSet::internalDelete(row);
}

// ---- Clone

bool TDDSet::Clone() {
    constexpr int kSlots = 256;
    QVariantList copy;
    // The values are taken before insert(), because afterwards the fields belong to the new row.
    // Fields beyond the first 256 keep what the new record gives them.
    for (int i = 0; i < fieldCount() && i < kSlots; ++i) copy << field(i)->value();
    insert();
    Field* first = fieldCount() > 0 ? field(0) : nullptr;
    if (first && first->dataType() == FieldType::ftInteger && endsWithFirstId(first->fieldName()))
        first->setAsInteger(SayacBul());
    // Runs after the new-record rules, so source values replace defaults, while a null in the
    // source leaves the default standing. Fields that identify the old record are skipped. Nothing
    // is posted; the caller gets a row still in Insert state.
    for (int i = 0; i < copy.size(); ++i) {
        Field* f = field(i);
        const QString upper = f->fieldName().toUpper();
        if (!f->isData() || isNullValue(copy[i]) || f->fieldName() == QLatin1String("ID") ||
            upper.contains(QLatin1String("OTOID")) || f->autoIncrement() || f->readOnly() ||
            (i == 0 && upper.contains(QLatin1String("ID"))))
            continue;
        f->setValue(copy[i]);
    }
    return true;
}

}  // namespace tavro::dataset
