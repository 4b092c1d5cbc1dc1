// DataSet: cursor, finding, bookmarks, filter, master-detail and reads for grids.
#include <algorithm>

#include "kit/data/dataset.h"
#include "kit/data/datasource.h"
#include "kit/data/filterexpr.h"
#include "kit/os/apperror.h"

namespace tavro::data {

namespace {
// Names are trimmed and empty parts dropped, so "A; B;" gives "A" and "B".
QStringList splitNames(const QString& list) {
    QStringList out;
    for (const QString& s : list.split(u';', Qt::SkipEmptyParts)) out << s.trimmed();
    return out;
}
bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }
}  // namespace

// ---- Navigation

int DataSet::recordCount() const { return active() ? int(m_view.size()) : 0; }

// Turns the 0-based m_cur into a 1-based number. 0 means no numbered row: closed, inserting, or an
// empty view.
int DataSet::recNo() const {
    if (!active() || m_state == DataSetState::Insert || m_cur < 0) return 0;
    return m_cur + 1;
}

// While a row is being calculated, m_calcBuffer names it and the number is that row's, not the
// cursor's. A row that viewIndexOf reports as -1 comes out as 0.
int DataSet::calcRecNo() const {
    if (!m_calcBuffer) return recNo();
    // The row under edit is the current one (or a new one, which has no number yet).
    if (m_edit && m_calcBuffer == m_edit.get()) return recNo();
    return viewIndexOf(m_calcBuffer) + 1;
}

void DataSet::setRecNo(int n) {
    checkActive();
    // Needed before the clamp: std::clamp is undefined when its upper bound (0 here) lies below
    // its lower bound (1).
    if (m_view.empty()) return;
    n = std::clamp(n, 1, int(m_view.size()));
    // Goes through moveBy for its hooks and edge flags. With 20 rows and recNo() 3, asking for 50
    // clamps to 20 and moves by 17.
    moveBy(n - recNo());
}

void DataSet::first() {
    checkActive();
    checkBrowseMode();
    // Runs after checkBrowseMode, so the hook sees the dataset with any pending edit already
    // settled.
    DoBeforeScroll();
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    dataEvent(DataEvent::Scroll);
    DoAfterScroll();
}

void DataSet::last() {
    checkActive();
    checkBrowseMode();
    DoBeforeScroll();
    // Needs no special case for an empty view: 0 - 1 gives -1, the "no row" value of m_cur.
    m_cur = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    dataEvent(DataEvent::Scroll);
    DoAfterScroll();
}

void DataSet::next() { moveBy(1); }
void DataSet::prior() { moveBy(-1); }

// Moves relative to m_cur and returns the distance really covered, negative when going back. A
// pending edit is settled even when distance is 0.
int DataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    if (distance == 0) return 0;
    DoBeforeScroll();
    const int n = int(m_view.size());
    if (n == 0) {
        m_bof = m_eof = true;
        return 0;
    }
    const int from = m_cur;
    int to = from + distance;
    if (distance > 0) {
        m_bof = false;
        // The end flag is set by trying to pass the last row, not by reaching it. With 10 rows,
        // index 8 plus 1 lands on 9 with m_eof false; a further step gives 10, sets m_eof and is
        // clamped back to 9. A loop of next() until m_eof therefore still visits the last row.
        m_eof = to >= n;
        to = std::min(to, n - 1);
    } else {
        m_eof = false;
        m_bof = to < 0;
        to = std::max(to, 0);
    }
    m_cur = to;
    // A step stopped at the edge changes only the flags, so listeners get no Scroll for a row they
    // already show.
    if (to != from) {
        dataEvent(DataEvent::Scroll);
        DoAfterScroll();
    }
    return to - from;
}

// Sets m_cur after the view has been rebuilt, by row identity first and by position second. If the
// row is gone, fallback 7 in a view of 5 rows gives index 4. It sends no events, and callers that
// want m_bof on the first row set it themselves.
void DataSet::placeCursorOn(const RecordBuffer* row, int fallback) {
    const int i = row ? viewIndexOf(row) : -1;
    if (i >= 0) {
        m_cur = i;
    } else {
        m_cur = m_view.empty() ? -1 : std::clamp(fallback, 0, int(m_view.size()) - 1);
    }
    m_bof = m_view.empty() || m_cur < 0;
    m_eof = m_view.empty();
}

// ---- Finding

bool DataSet::matches(RecordBuffer& buf, const QList<int>& fields, const QVariantList& values,
                      LocateOptions options) const {
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    for (int i = 0; i < fields.size(); ++i) {
        const Field* f = m_fields[size_t(fields[i])].get();
        // A field that is not plain data has to be calculated into the buffer before its value is
        // read below.
        if (!f->isData()) calculate(buf);
        const QVariant& v = buf.values.at(fields[i]);
        const QVariant& key = values.at(i);
        // Null equals only null: a null key finds null values, and a null on one side alone is a
        // mismatch.
        if (isNullValue(key) || isNullValue(v)) {
            if (isNullValue(key) != isNullValue(v)) return false;
            continue;
        }
        // Partial matching compares the field's text, so it works for other field types too: key
        // "12" matches a number whose text is "125". Keys that are not strings take the full
        // comparison below.
        if (options.testFlag(LocateOption::PartialKey) && key.typeId() == QMetaType::QString) {
            if (!f->textOf(v).startsWith(key.toString(),
                                         ci ? Qt::CaseInsensitive : Qt::CaseSensitive))
                return false;
            continue;
        }
        const std::optional<int> c = compareValues(v, key, ci);
        // A comparison without a result counts as a mismatch, not as an error.
        if (!c || *c != 0) return false;
    }
    return true;
}

int DataSet::seekRow(const QList<int>& fields, const QVariantList& values,
                     LocateOptions options) const {
    for (size_t i = 0; i < m_view.size(); ++i) {
        RecordBuffer* b = m_view[i];
        // m_view still points at the stored row during an edit, so the edit buffer is swapped in
        // and the search sees what the user has typed.
        if (m_edit && b == m_editSource) b = m_edit.get();
        if (matches(*b, fields, values, options)) return int(i);
    }
    return -1;
}

// Searches without moving the cursor or settling an edit, which lets the const lookup share it
// with locate. Returns a 0-based view index, or -1 if closed, given no names, or nothing matches.
int DataSet::findRow(const QString& fields, const QVariant& values, LocateOptions options) const {
    if (!active()) return -1;
    const QStringList names = splitNames(fields);
    if (names.isEmpty()) return -1;
    QList<int> idx;
    for (const QString& n : names) idx << fieldByName(n)->index();
    QVariantList vals;
    // A single field takes a bare value or a one-element list. Several fields need a list of the
    // same length: "A;B" with one value throws below.
    if (names.size() == 1)
        vals << (values.typeId() == QMetaType::QVariantList && values.toList().size() == 1
                     ? values.toList().first()
                     : values);
    else
        vals = values.toList();
    if (vals.size() != idx.size())
        throw AppError(QStringLiteral("Aranan alan ve değer sayıları uyuşmuyor (%1).").arg(fields));
    return seekRow(idx, vals, options);
}

bool DataSet::locate(const QString& fields, const QVariant& values, LocateOptions options) {
    checkActive();
    // Settled before the search, so that the index found belongs to the view as it stands
    // afterwards.
    checkBrowseMode();
    const int i = findRow(fields, values, options);
    // A miss leaves the cursor and both flags alone and runs no scroll hooks.
    if (i < 0) return false;
    DoBeforeScroll();
    m_cur = i;
    m_bof = m_eof = false;
    dataEvent(DataEvent::Scroll);
    DoAfterScroll();
    return true;
}

QVariant DataSet::lookup(const QString& keyFields, const QVariant& keyValues,
                         const QString& resultFields) const {
    // Empty options mean a full, case-sensitive match. One result field returns its bare value,
    // several return a list in the order named, and no match returns an invalid QVariant.
    const int row = findRow(keyFields, keyValues, {});
    if (row < 0) return {};
    const QStringList names = splitNames(resultFields);
    if (names.size() == 1) return valueAt(row, fieldByName(names.first()));
    QVariantList out;
    for (const QString& n : names) out << valueAt(row, fieldByName(n));
    return out;
}

// ---- Bookmarks

Bookmark DataSet::bookmark() const {
    // A bookmark holds the row's id, not its position, so it still finds the row after the view is
    // reordered. A row being inserted gets none.
    if (m_state == DataSetState::Insert) return {};
    const RecordBuffer* r = currentRow();
    return r ? Bookmark{r->id} : Bookmark{};
}

// Looks in the view, not in m_rows: a bookmark on a row the filter or master link hides is invalid
// until the row shows again.
bool DataSet::bookmarkValid(const Bookmark& b) const {
    if (!b.isValid() || !active()) return false;
    return std::any_of(m_view.begin(), m_view.end(),
                       [&](const RecordBuffer* r) { return r->id == b.id; });
}

Bookmark DataSet::bookmarkAt(int row) const {
    if (row < 0 || row >= int(m_view.size())) return {};
    return Bookmark{m_view[size_t(row)]->id};
}

int DataSet::rowOfBookmark(const Bookmark& b) const {
    if (!b.isValid()) return -1;
    const auto it = std::find_if(m_view.begin(), m_view.end(),
                                 [&](const RecordBuffer* r) { return r->id == b.id; });
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

void DataSet::gotoBookmark(const Bookmark& b) {
    checkActive();
    checkBrowseMode();
    const auto it = std::find_if(m_view.begin(), m_view.end(), [&](const RecordBuffer* r) {
        // An invalid bookmark matches no row and so ends in the error below, before any scroll
        // hook has run.
        return b.isValid() && r->id == b.id;
    });
    if (it == m_view.end()) throw AppError(QStringLiteral("Kayıt bulunamadı."));
    DoBeforeScroll();
    m_cur = int(it - m_view.begin());
    m_bof = m_eof = false;
    dataEvent(DataEvent::Scroll);
    DoAfterScroll();
}

// ---- Filter and view

void DataSet::SetFilter(const QString& text) {
    std::shared_ptr<FilterExpression> expr;
    if (!text.trimmed().isEmpty()) {
        // Parsing and binding work on a local expression, so a syntax error or unknown field
        // throws while the old filter is still in place. Blank text leaves it null, which means no
        // expression.
        expr = FilterExpression::parse(text);
        if (!m_fields.empty())
            expr->bind([this](const QString& n) {
                const Field* f = findField(n);
                if (!f) throw AppError(QStringLiteral("Filtrede bilinmeyen alan: %1").arg(n));
                // Binding turns names into field indexes, the same ones rowVisible receives when
                // the expression asks for a value.
                return f->index();
            });
    }
    // A row under edit is settled first, so a refused post leaves the filter as it was.
    if (active()) checkBrowseMode();
    m_filterText = text;
    m_filterExpr = std::move(expr);
    // With filtering off, the new text is only stored; SetFiltered(true) rebuilds the view with
    // it.
    if (active() && m_filtered) viewChanged();
}

void DataSet::SetFiltered(bool on) {
    if (m_filtered == on) return;
    if (active()) checkBrowseMode();
    m_filtered = on;
    if (active()) viewChanged();
}

void DataSet::setFilterOptions(FilterOptions o) {
    if (active()) checkBrowseMode();
    m_filterOptions = o;
    if (active() && m_filtered) viewChanged();
}

// Decides whether a row enters the view. Deleted rows and the master link are checked first and
// apply even when filtering is off; then both the expression and OnFilterRecord must accept the
// row.
bool DataSet::rowVisible(RecordBuffer& buf) const {
    if (buf.status == RowStatus::Deleted) return false;
    if (m_masterSource && !m_detailFields.isEmpty()) {
        // The link values are read from the master once and reused for the following rows, until
        // rebuildView drops them.
        if (!m_masterKeyValid) {
            m_masterKey = masterValues();
            m_masterKeyValid = true;
        }
        // No master row means no detail rows, rather than all of them.
        if (m_masterKey.isEmpty()) return false;
        const QStringList names = splitNames(m_detailFields);
        for (int i = 0; i < names.size() && i < m_masterKey.size(); ++i) {
            const int fi = fieldIndex(names[i]);
            if (fi < 0) return false;
            // Names and key values pair up by position, and text must match in case. A row holding
            // 8 under master key 7 is hidden.
            const std::optional<int> c = compareValues(buf.values.at(fi), m_masterKey[i], false);
            if (!c || *c != 0) return false;
        }
    }
    if (!m_filtered) return true;
    if (m_filterExpr) {
        const bool ci = m_filterOptions.testFlag(FilterOption::CaseInsensitive);
        const bool partial = !m_filterOptions.testFlag(FilterOption::NoPartialCompare);
        const bool ok = m_filterExpr->matches(
            [&](int i) -> QVariant {
                // Calculated only when the expression really reads such a field.
                if (!m_fields[size_t(i)]->isData()) calculate(buf);
                return buf.values.at(i);
            },
            ci, partial);
        if (!ok) return false;
    }
    if (OnFilterRecord) {
        // The hook is told its row through m_filterBuffer. The previous value is put back on
        // return and on a throw, so nested calls unwind correctly and no later read sees a
        // leftover row.
        RecordBuffer* previous = m_filterBuffer;
        m_filterBuffer = &buf;
        bool ok = false;
        try {
            ok = OnFilterRecord(*const_cast<DataSet*>(this));
        } catch (...) {
            m_filterBuffer = previous;
            throw;
        }
        m_filterBuffer = previous;
        if (!ok) return false;
    }
    return true;
}

// m_view holds plain pointers to rows owned by m_rows, so a row must leave the view before it is
// freed. m_cur is an index into the old order and means nothing until placeCursorOn is called.
void DataSet::rebuildView() {
    m_masterKeyValid = false;
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (const auto& r : m_rows)
        if (rowVisible(*r)) m_view.push_back(r.get());
    orderRows(m_view);
    m_masterKeyValid = false;
}

void DataSet::viewChanged(bool toFirst) {
    if (!active()) return;
    checkBrowseMode();
    DoBeforeScroll();
    // Read after the edit is settled and the hook has run, as either may change the current row.
    // The pointer survives the rebuild because m_rows is untouched; if the row is now hidden, the
    // cursor goes to index 0.
    const RecordBuffer* cur = toFirst ? nullptr : currentRow();
    rebuildView();
    placeCursorOn(cur, 0);
    if (toFirst || !cur) m_bof = true;
    dataEvent(DataEvent::DataSetChange);
    DoAfterScroll();
}

// Reads a cell by view index without moving the cursor. The row under edit shows its unposted
// values, and a bad row or null field gives an invalid QVariant.
QVariant DataSet::valueAt(int row, const Field* f) const {
    if (row < 0 || row >= int(m_view.size()) || !f) return {};
    RecordBuffer* b = m_view[size_t(row)];
    if (m_edit && b == m_editSource) b = m_edit.get();
    if (!f->isData()) calculate(*b);
    return b->values.at(f->index());
}

// Returns a reference, so the value has to be a static that outlives the call.
const QVariant& ColumnValues::nullValue() {
    static const QVariant null;
    return null;
}

QString DataSet::displayTextAt(int row, const Field* f) const {
    if (!f) return {};
    QString s = f->displayTextOf(valueAt(row, f));
    // The hook starts from the field's normal display text and may replace it.
    if (f->OnGetText) f->OnGetText(*f, s, true);
    return s;
}

// ---- Master-detail

void DataSet::setMasterSource(DataSource* source) {
    if (m_masterSource == source) return;
    if (active()) checkBrowseMode();
    if (m_masterSource) {
        auto& d = m_masterSource->m_details;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    m_masterSource = source;
    if (source) source->m_details.push_back(this);
    if (active()) masterChanged();
}

DataSet* DataSet::master() const { return m_masterSource ? m_masterSource->dataSet() : nullptr; }

void DataSet::setMasterFields(const QString& f) {
    m_masterFields = f;
    if (active() && m_masterSource) masterChanged();
}

void DataSet::setDetailFields(const QString& f) {
    m_detailFields = f;
    if (active() && m_masterSource) masterChanged();
}

// An empty list means there is no master row to link to. An unknown field name still adds an
// invalid value, which keeps later values in their positions.
QVariantList DataSet::masterValues() const {
    const DataSet* m = master();
    if (!m || !m->active() || !m->activeBuffer()) return {};
    QVariantList out;
    for (const QString& n : splitNames(m_masterFields)) {
        const Field* f = m->findField(n);
        out << (f ? f->value() : QVariant());
    }
    return out;
}

// Fills the link fields of the row under edit from the master, converting each value to the detail
// field's type. Without a master row the key is empty and nothing is written.
void DataSet::copyMasterValues() {
    if (!m_masterSource || m_detailFields.isEmpty() || !m_edit) return;
    const QVariantList key = masterValues();
    const QStringList names = splitNames(m_detailFields);
    for (int i = 0; i < names.size() && i < key.size(); ++i)
        if (Field* f = findField(names[i])) m_edit->values[f->index()] = f->convert(key[i]);
}

// Puts the cursor on the first row, since the old one belonged to another master row.
void DataSet::masterChanged() { viewChanged(true); }

void DataSet::onMasterEvent(DataEvent e, Field* f) {
    if (!active()) return;
    switch (e) {
        case DataEvent::Scroll:
        case DataEvent::DataSetChange:
        case DataEvent::RowChange:
            break;
        case DataEvent::RecordChange:
            // A new master row, or its link values typed in.
            if (f && !splitNames(m_masterFields).contains(f->fieldName(), Qt::CaseInsensitive))
                return;
            break;
        // Opening an edit in the master also changes its state but not its key, so an active
        // master is ignored. Only a closed or missing one rebuilds, which empties the detail view.
        case DataEvent::StateChange:
            if (master() && master()->active()) return;
            break;
    }
    masterChanged();
}

}  // namespace tavro::data
