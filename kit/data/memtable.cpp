/*
 * An in-memory table that keeps its rows ordered by one active index and can be filled from a
 * query result. Field definitions come first, because opening creates the fields from them;
 * loading derives them from the result columns when there are none. The active index is shared
 * state: sorting, key search and the choice between binary search and plain scan all read it. Code
 * that changes rows or the index here reports it through viewChanged afterwards.
 */
#include "kit/data/memtable.h"

#include <algorithm>

#include "kit/data/filterexpr.h"
#include "kit/os/apperror.h"

namespace tavro::data {

// Both forms end in "tablosu", which lets the error texts attach their Turkish suffix directly, as
// in "tablosunun" and "tablosunda".
QString MemTable::tableName() const {
    return name().isEmpty() ? QStringLiteral("Bellek tablosu")
                            : QStringLiteral("'%1' tablosu").arg(name());
}

// Only records the definition; the field itself is created by internalOpen. The type ftAutoInc
// alone turns on auto-increment.
void MemTable::addFieldDef(const QString& name, FieldType type, int size, bool required) {
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.required = required;
    d.autoIncrement = type == FieldType::ftAutoInc;
    fieldDefs().append(d);
}

void MemTable::addCalcFieldDef(const QString& name, FieldType type, int size) {
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.kind = FieldKind::Calculated;
    fieldDefs().append(d);
}

void MemTable::internalOpen() {
    if (fieldDefs().isEmpty())
        throw AppError(QStringLiteral("%1nun alan tanımları yok.").arg(tableName()));
    createFields();
}

void MemTable::addIndex(const IndexDef& index) { m_indexes.append(index); }

// An empty name removes the ordering. Otherwise the name is matched without regard to case and
// stored as it was defined.
void MemTable::setIndexName(const QString& n) {
    if (n.isEmpty()) {
        m_indexName.clear();
        activate({});
        return;
    }
    for (const IndexDef& d : m_indexes) {
        if (d.name.compare(n, Qt::CaseInsensitive) == 0) {
            m_indexName = d.name;
            activate(d);
            return;
        }
    }
    throw AppError(QStringLiteral("'%1' dizini tanımlı değil.").arg(n));
}

void MemTable::setIndexFieldNames(const QString& fields) {
    IndexDef d;
    d.fields = fields;
    activate(d);
    // Cleared last, so when activate rejects an unknown field, the old index name stays along with
    // the old order.
    m_indexName.clear();
}

// On a closed table the field names are not checked, since the fields are only created on opening;
// a wrong name then surfaces when indexFieldIndexes looks it up.
void MemTable::activate(const IndexDef& index) {
    if (active()) {
        checkBrowseMode();
        // Unknown names throw here, before anything changes.
        for (const QString& n : index.fields.split(u';', Qt::SkipEmptyParts))
            fieldByName(n.trimmed());
    }
    m_active = index;
    if (active()) viewChanged();
}

// The list follows the order of the names, which makes the first field the most significant in
// compareRows. Spaces around the semicolons are allowed.
QList<int> MemTable::indexFieldIndexes() const {
    QList<int> out;
    for (const QString& n : m_active.fields.split(u';', Qt::SkipEmptyParts))
        out << fieldByName(n.trimmed())->index();
    return out;
}

int MemTable::compareRows(const RecordBuffer& a, const RecordBuffer& b,
                          const QList<int>& idx) const {
    for (int i : idx) {
        const QVariant& x = a.values.at(i);
        const QVariant& y = b.values.at(i);
        const bool xn = x.isNull(), yn = y.isNull();
        int c = 0;
        if (xn || yn)
            c = xn == yn ? 0 : (xn ? -1 : 1);  // NULL sorts first
        else
            c = compareValues(x, y, m_active.caseInsensitive).value_or(0);
        // The sign is flipped for NULLs as well, so a descending index puts them last.
        if (c != 0) return m_active.descending ? -c : c;
    }
    return 0;
}

void MemTable::orderRows(std::vector<RecordBuffer*>& rows) const {
    if (m_active.fields.isEmpty()) return;
    // Resolved once before sorting, so the comparisons do not look fields up by name.
    const QList<int> idx = indexFieldIndexes();
    // The sort is stable: rows with equal keys keep the order they came in.
    std::stable_sort(rows.begin(), rows.end(), [&](const RecordBuffer* a, const RecordBuffer* b) {
        return compareRows(*a, *b, idx) < 0;
    });
}

// Returns the position in the current view, or -1 when nothing matches. Where several rows share
// the key, the binary search finds the first of them.
int MemTable::seekRow(const QList<int>& fields, const QVariantList& values,
                      LocateOptions options) const {
    // Binary search where the request is a leading part of the active index; otherwise (or
    // while a row is being edited out of its place) the plain scan.
    const QList<int> idx = m_active.fields.isEmpty() ? QList<int>() : indexFieldIndexes();
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    // Binary search only works if the view is sorted by exactly the comparison used for the
    // search. An index on "AD;SOYAD" serves a search on AD or on both in that order, but not on
    // SOYAD alone, and the case rule must agree. A NULL search value is excluded because
    // compareValues gives no result for it, and that would count as equal below.
    const bool usable =
        !idx.isEmpty() && fields.size() <= idx.size() && idx.mid(0, fields.size()) == fields &&
        !isEditing() && !options.testFlag(LocateOption::PartialKey) &&
        ci == m_active.caseInsensitive &&
        std::none_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); }) &&
        std::all_of(fields.begin(), fields.end(), [&](int f) { return field(f)->isData(); });
    if (!usable) return DataSet::seekRow(fields, values, options);
    const auto& rows = view();
    // Negative for rows before the wanted key in view order, zero on it, positive after it. It has
    // to mirror compareRows, NULL first and the descending flip included, or the search would miss
    // rows.
    auto keyCompare = [&](const RecordBuffer* r) {
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant& v = r->values.at(fields[i]);
            int c = v.isNull() ? -1 : compareValues(v, values[i], ci).value_or(0);
            if (c != 0) return m_active.descending ? -c : c;
        }
        return 0;
    };
    const auto it = std::partition_point(rows.begin(), rows.end(),
                                         [&](const RecordBuffer* r) { return keyCompare(r) < 0; });
    // The row found is merely the first one not before the key. With keys 10, 20, 20, 30 a search
    // for 20 gives position 1, while 25 stops at 30 and is rejected here.
    if (it == rows.end() || keyCompare(*it) != 0) return -1;
    return int(it - rows.begin());
}

// Fewer values than index fields search by the leading fields. Passing on the index's own case
// rule meets the condition seekRow sets for its binary search.
bool MemTable::findKey(const QVariantList& values) {
    if (m_active.fields.isEmpty())
        throw AppError(QStringLiteral("%1nda etkin dizin yok.").arg(tableName()));
    const QStringList names = m_active.fields.split(u';', Qt::SkipEmptyParts).mid(0, values.size());
    return locate(
        names.join(u';'), values.size() == 1 ? values.first() : QVariant(values),
        m_active.caseInsensitive ? LocateOptions(LocateOption::CaseInsensitive) : LocateOptions());
}

void MemTable::emptyTable() {
    if (!active()) return;
    // A pending edit is dropped before the rows go, as its row would no longer exist.
    if (isEditing()) cancel();
    clearRows();
    viewChanged(true);
}

// Prepares the table for loading and returns which result column feeds which field. Existing
// definitions are kept, and columns without a matching data field are left out of the map.
std::vector<std::pair<int, Field*>> MemTable::beginLoad(const sql::ResultSet& result) {
    if (fieldDefs().isEmpty()) {
        // Closed first so that the open call below creates the fields from the new definitions.
        if (active()) close();
        for (const sql::Column& c : result.columns) {
            FieldDef d;
            d.name = c.name;
            d.type = fieldTypeForColumn(c);
            d.size = c.size;
            d.precision = c.precision;
            fieldDefs().append(d);
        }
    }
    if (active()) {
        if (isEditing()) cancel();
        clearRows();
    } else {
        open();
    }
    std::vector<std::pair<int, Field*>> map;  // result column -> field
    for (int c = 0; c < result.columnCount(); ++c)
        if (Field* f = findField(result.columns[c].name); f && f->isData()) map.emplace_back(c, f);
    return map;
}

void MemTable::loadFromResultSet(const sql::ResultSet& result) {
    const auto map = beginLoad(result);
    for (const QVariantList& r : result.rows) {
        // Starts with one empty value per field, so fields that no column feeds stay NULL.
        QVariantList values(fieldCount());
        for (const auto& [c, f] : map) values[f->index()] = loadValue(*f, r.value(c));
        appendRow(std::move(values));
    }
    // Called once after the last row rather than for each row.
    viewChanged(true);
}

void MemTable::loadFromResultSet(sql::ResultSet&& result) {
    const auto map = beginLoad(result);
    // When column c is field c for every field, the rows move in and only values that are not
    // yet in their field's type are converted.
    bool inPlace = int(map.size()) == fieldCount() && map.size() == size_t(result.columnCount());
    // Checks position by position; a single column out of order sends every row through the
    // copying path.
    for (size_t i = 0; inPlace && i < map.size(); ++i)
        inPlace = map[i].first == int(i) && map[i].second->index() == int(i);
    for (QVariantList& r : result.rows) {
        // The row becomes the record itself, so its length must equal the field count; a shorter
        // or longer one is rebuilt below.
        if (inPlace && r.size() == fieldCount()) {
            for (const auto& [c, f] : map) {
                QVariant& v = r[c];
                const QMetaType::Type st = storageType(f->dataType());
                if (v.isValid() && !v.isNull() &&
                    (st == QMetaType::UnknownType || v.typeId() == st))
                    continue;
                v = loadValue(*f, v);
            }
            appendRow(std::move(r));
            continue;
        }
        QVariantList values(fieldCount());
        for (const auto& [c, f] : map) values[f->index()] = loadValue(*f, r.value(c));
        appendRow(std::move(values));
    }
    // Drops the emptied row shells; the column descriptions stay in the result.
    result.rows.clear();
    viewChanged(true);
}

}  // namespace tavro::data
