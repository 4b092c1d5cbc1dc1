// DataSet: fields, open/close, the edit cycle and notifications. Cursor, finding, filters and
// master-detail are in datasetcursor.cpp.
#include "kit/data/dataset.h"

#include <algorithm>

#include "kit/data/datasource.h"
#include "kit/data/filterexpr.h"
#include "kit/os/apperror.h"

namespace tavro::data {

DataSet::DataSet() = default;

DataSet::~DataSet() {
    for (DataSource* s : std::vector<DataSource*>(m_sources)) s->detachDataSet();
    setMasterSource(nullptr);
}

// ---- Fields

namespace {
// Field names compare without regard to letter case; texts of different lengths never match,
// and most names differ in length, so that is looked at first.
bool sameName(const QString& a, QStringView b) {
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}
}  // namespace

Field* DataSet::findField(QStringView name) const {
    for (const auto& f : m_fields)
        if (sameName(f->fieldName(), name)) return f.get();
    return nullptr;
}

Field* DataSet::fieldByName(QStringView name) const {
    if (Field* f = findField(name)) return f;
    throw AppError(QStringLiteral("'%1' alanı bulunamadı.").arg(name));
}

int DataSet::fieldIndex(QStringView name) const {
    const Field* f = findField(name);
    return f ? f->index() : -1;
}

QStringList DataSet::fieldNames() const {
    QStringList out;
    for (const auto& f : m_fields) out << f->fieldName();
    return out;
}

Field* DataSet::addField(const FieldDef& def) { return addField(FieldDef(def)); }

Field* DataSet::addField(FieldDef&& def) {
    if (findField(def.name))
        throw AppError(QStringLiteral("'%1' alanı iki kez tanımlanmış.").arg(def.name));
    const int index = int(m_fields.size());
    // A store opening again adds its fields in the order of the last open, so the search starts
    // where the last reused field was.
    const size_t n = m_retiredFields.size();
    for (size_t k = 0; k < n; ++k) {
        std::unique_ptr<Field>& slot = m_retiredFields[(m_retiredNext + k) % n];
        if (!slot || !sameName(slot->fieldName(), def.name)) continue;
        m_retiredNext = (m_retiredNext + k + 1) % n;
        std::unique_ptr<Field> f = std::move(slot);
        // Hooks and settings the window made on the field stay; the declaration is renewed.
        f->m_def = std::move(def);
        f->m_index = index;
        m_fields.push_back(std::move(f));
        return m_fields.back().get();
    }
    m_fields.push_back(std::make_unique<Field>(this, std::move(def), index));
    return m_fields.back().get();
}

void DataSet::createFields(bool dataFields, bool otherFields) {
    for (const FieldDef& d : m_fieldDefs) {
        const bool data = d.kind == FieldKind::Data;
        if ((data && dataFields) || (!data && otherFields)) addField(d);
    }
}

void DataSet::destroyFields() {
    m_fields.clear();
    m_retiredFields.clear();
}

void DataSet::beginFieldRebuild() {
    for (auto& f : m_fields) m_retiredFields.push_back(std::move(f));
    m_fields.clear();
    m_retiredNext = 0;
}

void DataSet::endFieldRebuild() {
    m_retiredFields.clear();
    m_retiredNext = 0;
    m_hasCalc =
        std::any_of(m_fields.begin(), m_fields.end(), [](const auto& f) { return !f->isData(); });
}

// ---- Rows

RecordBuffer& DataSet::appendRow(QVariantList values) {
    auto row = std::make_unique<RecordBuffer>();
    row->id = m_nextId++;
    if (values.size() < qsizetype(m_fields.size())) values.resize(qsizetype(m_fields.size()));
    row->values = std::move(values);
    m_rows.push_back(std::move(row));
    return *m_rows.back();
}

QVariant DataSet::loadValue(const Field& f, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    const QMetaType::Type st = storageType(f.dataType());
    const int t = v.typeId();
    if (st == QMetaType::UnknownType || t == st) return v;
    if (isIntegerType(f.dataType()) && (t == QMetaType::LongLong || t == QMetaType::Int)) return v;
    try {
        return f.convert(v);
    } catch (const AppError&) {
        return v;
    }
}

void DataSet::clearRows() {
    m_edit.reset();
    m_editSource = nullptr;
    m_view.clear();
    m_rows.clear();
    m_cur = -1;
    m_bof = m_eof = true;
}

int DataSet::storageIndexOf(const RecordBuffer* row) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == row) return int(i);
    return -1;
}

int DataSet::viewIndexOf(const RecordBuffer* row) const {
    const auto it = std::find(m_view.begin(), m_view.end(), row);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

void DataSet::calculate(RecordBuffer& buf) const {
    if (!m_hasCalc || buf.calcValid || m_calcBuffer == &buf) return;
    RecordBuffer* previous = m_calcBuffer;
    m_calcBuffer = &buf;
    try {
        for (const auto& f : m_fields) {
            if (f->isData()) continue;
            buf.values[f->index()] = QVariant();
            const FieldDef& d = f->def();
            if (f->isLookup() && d.lookupDataSet && d.lookupDataSet->active()) {
                QVariantList keys;
                for (const QString& k : d.keyFields.split(u';', Qt::SkipEmptyParts))
                    keys << buf.values.value(fieldIndex(k.trimmed()));
                buf.values[f->index()] = d.lookupDataSet->lookup(
                    d.lookupKeyFields, keys.size() == 1 ? keys.first() : QVariant(keys),
                    d.lookupResultField);
            }
        }
        const_cast<DataSet*>(this)->DoOnCalcFields();
    } catch (...) {
        m_calcBuffer = previous;
        throw;
    }
    m_calcBuffer = previous;
    buf.calcValid = true;
}

// ---- State and notifications

void DataSet::setState(DataSetState s) {
    if (m_state == s) return;
    m_state = s;
    dataEvent(DataEvent::StateChange);
}

QString DataSet::displayName() const {
    return m_name.isEmpty() ? QStringLiteral("Veri kümesi")
                            : QStringLiteral("'%1' veri kümesi").arg(m_name);
}

bool DataSet::plainView() const {
    return !m_filtered && !(m_masterSource && !m_detailFields.isEmpty()) && !ordersRows();
}

void DataSet::checkActive() const {
    if (!active())
        throw AppError(QStringLiteral("%1 kapalıyken bu işlem yapılamaz.").arg(displayName()));
}

void DataSet::checkCanModify() const {
    if (!canModify())
        throw AppError(QStringLiteral("%1 salt okunur; değiştirilemez.").arg(displayName()));
}

bool DataSet::isEmpty() const { return m_view.empty(); }

void DataSet::dataEvent(DataEvent e, Field* f, int row) {
    // Calculated values are kept per row between reads, and worked out again when the cursor
    // comes to the row or everything changed (handlers may read outside values).
    if (m_hasCalc && e == DataEvent::Scroll) {
        if (RecordBuffer* r = currentRow()) r->calcValid = false;
    } else if (m_hasCalc && e == DataEvent::DataSetChange) {
        for (auto& r : m_rows) r->calcValid = false;
    }
    if (m_disableCount > 0) {
        m_eventPending = true;
        return;
    }
    if (m_sources.empty()) return;
    // A source may detach itself (or another) while it is told.
    for (DataSource* s : std::vector<DataSource*>(m_sources))
        if (std::find(m_sources.begin(), m_sources.end(), s) != m_sources.end())
            s->notify(e, f, row);
}

void DataSet::recalculate() {
    if (!active() || !m_hasCalc) return;
    dataEvent(DataEvent::DataSetChange);
    if (m_edit) {
        m_edit->calcValid = false;
        calculate(*m_edit);
    }
}

void DataSet::disableControls() {
    if (m_disableCount++ == 0) {
        m_eventPending = false;
        m_stateAtDisable = m_state;
    }
}

void DataSet::enableControls() {
    if (m_disableCount == 0) return;
    if (--m_disableCount > 0) return;
    const bool stateChanged = m_stateAtDisable != m_state;
    if (m_eventPending || stateChanged) {
        m_eventPending = false;
        if (stateChanged) dataEvent(DataEvent::StateChange);
        dataEvent(DataEvent::DataSetChange);
    }
}

// ---- Open and close

void DataSet::open() {
    if (active()) return;
    DoBeforeOpen();
    clearRows();
    m_nextId = 1;  // rows are numbered afresh in read order (see Bookmark)
    beginFieldRebuild();
    try {
        internalOpen();
        endFieldRebuild();
        if (m_filterExpr)
            m_filterExpr->bind([this](const QString& n) { return fieldByName(n)->index(); });
    } catch (...) {
        endFieldRebuild();
        clearRows();
        try {
            internalClose();
        } catch (...) {
        }
        throw;
    }
    m_modified = false;
    m_masterKeyValid = false;
    rebuildView();
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    setState(DataSetState::Browse);
    dataEvent(DataEvent::DataSetChange);
    DoAfterOpen();
    if (!isEmpty()) DoAfterScroll();
}

void DataSet::close() {
    if (!active()) return;
    DoBeforeClose();
    m_edit.reset();
    m_editSource = nullptr;
    try {
        internalClose();
    } catch (...) {
        clearRows();
        setState(DataSetState::Inactive);
        throw;
    }
    clearRows();
    m_modified = false;
    setState(DataSetState::Inactive);
    dataEvent(DataEvent::DataSetChange);
    DoAfterClose();
}

void DataSet::refresh() {
    checkActive();
    checkBrowseMode();
    const int cur = m_cur;
    internalRefresh();
    rebuildView();
    m_cur = m_view.empty() ? -1 : std::clamp(cur, 0, int(m_view.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    dataEvent(DataEvent::DataSetChange);
}

void DataSet::internalRefresh() {}

// ---- Editing

void DataSet::insert() { beginInsertAppend(false); }
void DataSet::append() { beginInsertAppend(true); }

void DataSet::beginInsertAppend(bool append) {
    checkActive();
    checkBrowseMode();
    checkCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
    auto buf = std::make_unique<RecordBuffer>();
    buf->values = QVariantList(qsizetype(m_fields.size()));
    buf->original = buf->values;
    buf->status = RowStatus::Inserted;
    const RecordBuffer* cur = currentRow();
    m_insertBefore = append || !cur ? -1 : storageIndexOf(cur);
    m_edit = std::move(buf);
    m_editSource = nullptr;
    setState(DataSetState::Insert);
    try {
        copyMasterValues();
        DoOnNewRecord();
    } catch (...) {
        m_edit.reset();
        setState(DataSetState::Browse);
        dataEvent(DataEvent::RecordChange);
        throw;
    }
    m_modified = false;
    if (m_hasCalc) {
        m_edit->calcValid = false;
        calculate(*m_edit);
    }
    dataEvent(DataEvent::RecordChange);
    DoAfterInsert();
    DoAfterScroll();
}

void DataSet::edit() {
    checkActive();
    if (isEditing()) return;
    if (m_view.empty()) {
        insert();
        return;
    }
    checkCanModify();
    DoBeforeEdit();
    RecordBuffer* src = currentRow();
    auto buf = std::make_unique<RecordBuffer>(*src);
    if (buf->original.isEmpty()) buf->original = src->values;  // shared copy, cheap
    m_edit = std::move(buf);
    m_editSource = src;
    m_modified = false;
    setState(DataSetState::Edit);
    DoAfterEdit();
}

void DataSet::setFieldValue(Field& f, const QVariant& v) {
    if (m_filterBuffer || (m_calcBuffer && f.isData()))
        throw AppError(QStringLiteral("'%1' alanı burada değiştirilemez.").arg(f.displayLabel()));
    RecordBuffer* buf = activeBuffer();
    const bool calcWrite = m_calcBuffer != nullptr;
    if (!calcWrite) {
        if (!isEditing())
            throw AppError(
                QStringLiteral("%1 düzenleme ya da ekleme durumunda değil.").arg(displayName()));
        if (f.readOnly() || !f.isData())
            throw AppError(QStringLiteral("'%1' alanı değiştirilemez.").arg(f.displayLabel()));
    }
    if (!buf) return;
    const QVariant converted = f.convert(v);
    if (f.OnValidate) f.OnValidate(f, converted);
    buf->values[f.index()] = converted;
    if (calcWrite) return;
    m_modified = true;
    if (m_hasCalc) {
        buf->calcValid = false;
        calculate(*buf);
    }
    dataEvent(DataEvent::RecordChange, &f);
    if (f.OnChange) f.OnChange(f);
}

void DataSet::post() {
    checkActive();
    if (!isEditing()) return;
    DoBeforePost();
    for (const auto& f : m_fields) {
        if (f->isData() && f->required() && !f->autoIncrement() && f->isNull())
            throw AppError(
                QStringLiteral("'%1' alanı için bir değer girilmelidir.").arg(f->displayLabel()));
    }
    const bool inserting = m_state == DataSetState::Insert;
    // The store writes a copy: when it refuses, the user's values stay as they were.
    RecordBuffer work = *m_edit;
    internalPost(work, inserting);

    const bool pending = holdsPendingChanges();
    const bool plain = plainView();
    RecordBuffer* target = nullptr;
    const int oldPos = m_cur;
    if (inserting) {
        auto row = std::make_unique<RecordBuffer>(std::move(work));
        row->id = m_nextId++;
        row->status = pending ? RowStatus::Inserted : RowStatus::Unchanged;
        if (!pending) row->original.clear();
        target = row.get();
        const int at = m_insertBefore;
        if (at >= 0 && at < int(m_rows.size())) {
            if (plain) {
                const int v = viewIndexOf(m_rows[size_t(at)].get());
                m_view.insert(v < 0 ? m_view.end() : m_view.begin() + v, target);
            }
            m_rows.insert(m_rows.begin() + at, std::move(row));
        } else {
            if (plain) m_view.push_back(target);
            m_rows.push_back(std::move(row));
        }
    } else {
        target = m_editSource;
        target->values = std::move(work.values);
        if (pending) {
            target->original = std::move(work.original);
            if (target->status != RowStatus::Inserted) target->status = RowStatus::Modified;
        } else {
            target->original.clear();
            target->status = RowStatus::Unchanged;
        }
    }
    target->calcValid = false;
    m_edit.reset();
    m_editSource = nullptr;
    m_modified = false;
    if (!plain) rebuildView();  // a plain view was kept in step above
    placeCursorOn(target, oldPos);
    setState(DataSetState::Browse);
    if (!inserting && m_cur == oldPos && currentRow() == target) {
        dataEvent(DataEvent::RowChange, nullptr, m_cur);
        dataEvent(DataEvent::RecordChange);
    } else {
        dataEvent(DataEvent::DataSetChange);
    }
    DoAfterPost();
}

void DataSet::cancel() {
    checkActive();
    if (!isEditing()) return;
    DoBeforeCancel();
    m_edit.reset();
    m_editSource = nullptr;
    m_modified = false;
    setState(DataSetState::Browse);
    dataEvent(DataEvent::RecordChange);
    if (m_cur >= 0) dataEvent(DataEvent::RowChange, nullptr, m_cur);
    DoAfterCancel();
}

void DataSet::checkBrowseMode() {
    checkActive();
    if (!isEditing()) return;
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::deleteRecord() {
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw AppError(QStringLiteral("%1nde silinecek kayıt yok.").arg(displayName()));
    checkCanModify();
    DoBeforeDelete();
    DoBeforeScroll();
    RecordBuffer* row = currentRow();
    internalDelete(*row);
    m_edit.reset();
    m_editSource = nullptr;
    m_modified = false;
    const int pos = m_cur;
    if (plainView()) m_view.erase(m_view.begin() + pos);
    if (holdsPendingChanges() && row->status != RowStatus::Inserted) {
        row->status = RowStatus::Deleted;  // kept for the batch write or its cancel
    } else {
        m_rows.erase(m_rows.begin() + storageIndexOf(row));
    }
    if (!plainView()) rebuildView();
    m_cur = m_view.empty() ? -1 : std::min(pos, int(m_view.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    setState(DataSetState::Browse);
    dataEvent(DataEvent::DataSetChange);
    DoAfterDelete();
    DoAfterScroll();
}

void DataSet::appendRecord(const QVariantList& values) {
    append();
    // A refused value or post leaves the row in insert state for the caller to mend or cancel.
    for (int i = 0; i < values.size() && i < fieldCount(); ++i) {
        Field* f = field(i);
        if (!f->isData() || (f->readOnly() && values[i].isNull())) continue;
        f->setValue(values[i]);
    }
    post();
}

// ---- Do-operations

#define TAVRO_FIRE(hook) \
    if (hook) hook(*this)
void DataSet::DoAfterCancel() { TAVRO_FIRE(AfterCancel); }
void DataSet::DoAfterClose() { TAVRO_FIRE(AfterClose); }
void DataSet::DoAfterDelete() { TAVRO_FIRE(AfterDelete); }
void DataSet::DoAfterEdit() { TAVRO_FIRE(AfterEdit); }
void DataSet::DoAfterInsert() { TAVRO_FIRE(AfterInsert); }
void DataSet::DoAfterOpen() { TAVRO_FIRE(AfterOpen); }
void DataSet::DoAfterPost() { TAVRO_FIRE(AfterPost); }
void DataSet::DoAfterScroll() { TAVRO_FIRE(AfterScroll); }
void DataSet::DoBeforeCancel() { TAVRO_FIRE(BeforeCancel); }
void DataSet::DoBeforeDelete() { TAVRO_FIRE(BeforeDelete); }
void DataSet::DoBeforeEdit() { TAVRO_FIRE(BeforeEdit); }
void DataSet::DoBeforeInsert() { TAVRO_FIRE(BeforeInsert); }
void DataSet::DoBeforeOpen() { TAVRO_FIRE(BeforeOpen); }
void DataSet::DoBeforePost() { TAVRO_FIRE(BeforePost); }
void DataSet::DoBeforeScroll() { TAVRO_FIRE(BeforeScroll); }
void DataSet::DoOnNewRecord() { TAVRO_FIRE(OnNewRecord); }
void DataSet::DoBeforeClose() { TAVRO_FIRE(BeforeClose); }
void DataSet::DoOnCalcFields() { TAVRO_FIRE(OnCalcFields); }
#undef TAVRO_FIRE

}  // namespace tavro::data
