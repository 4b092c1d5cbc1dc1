// TDDSet: the writes its transaction group sends, from the tracked changes.
#include "dataset/tddset.h"
#include "kit/os/apperror.h"

namespace tavro::dataset {

using namespace tavro::data;

namespace {
bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Rows by bookmark, built once per write rather than searched for every row.
QHash<quint64, RecordBuffer*> rowIndex(std::vector<std::unique_ptr<RecordBuffer>>& rows) {
    QHash<quint64, RecordBuffer*> index;
    index.reserve(qsizetype(rows.size()));
    for (const auto& r : rows)
        if (r->status != RowStatus::Deleted) index.insert(r->id, r.get());
    return index;
}

// Statement text and the field of each column, per changed-column text.
struct Columns {
    QStringList names;
    QList<int> fields;
    QStringList params;
    QString statement;
    bool hasKey = false;
};
}  // namespace

// Deletes by key, then inserts and updates of the changed columns, each a separate command on
// the member's connection. Rows are read from the store without moving the cursor, so the
// current row and the controls stay as they were. Each list moves to its written twin as soon
// as it has been sent, so that a rollback can hand it back whole.
void TDDSet::writeGroupChanges() {
    const QString table = TableNameFind();
    if (fieldCount() == 0) return;
    const Field* keyField = field(0);
    const QString key = keyField->fieldName();
    tavro::sql::Connection& c = conn();

    for (const QVariant& id : std::as_const(FDeletedRecords))
        exec(groupDeleteStatement(table, key), {{keyParamName({}), id}});
    FDelRecords += FDeletedRecords;
    FDeletedRecords.clear();

    const QHash<quint64, RecordBuffer*> rows = rowIndex(storage());
    QHash<QString, Columns> inserts, updates;
    auto columnsOf = [&](QHash<QString, Columns>& cache, const QString& text,
                         bool insert) -> const Columns& {
        auto it = cache.find(text);
        if (it != cache.end()) return *it;
        Columns c;
        c.names = text.split(u',');
        for (int i = 0; i < c.names.size(); ++i) {
            c.fields << fieldByName(c.names[i])->index();
            c.params << groupParamName(c.names[i], i);
        }
        c.statement = insert ? groupInsertStatement(table, c.names)
                             : groupUpdateStatement(table, key, c.names);
        c.hasKey = c.names.contains(key, Qt::CaseInsensitive);
        return *cache.insert(text, c);
    };

    for (const Bookmark& b : std::as_const(FInsertedRecords)) {
        RecordBuffer* row = rows.value(b.id);
        if (!row) continue;
        const QString names = FModifiedFields.value(qint64(b.id));
        if (names.isEmpty()) continue;
        const Columns& cols = columnsOf(inserts, names, true);
        QVariantMap params;
        for (int i = 0; i < cols.names.size(); ++i)
            params.insert(cols.params[i], row->values.at(cols.fields[i]));
        exec(cols.statement, params);
        // A key the database numbered comes back into the row, so that the row can be read
        // again and later edits and deletes find it.
        if (!cols.hasKey && (keyField->autoIncrement() || isNullValue(row->values.at(0)))) {
            const QVariant id = c.lastInsertId();
            if (!isNullValue(id)) row->values[0] = loadValue(*keyField, id);
        }
    }
    FInsRecords += FInsertedRecords;
    FInsertedRecords.clear();

    for (const Bookmark& b : std::as_const(FUpdatedRecords)) {
        RecordBuffer* row = rows.value(b.id);
        if (!row) continue;
        const QString names = FModifiedFields.value(qint64(b.id));
        if (names.isEmpty()) continue;
        const Columns& cols = columnsOf(updates, names, false);
        QVariantMap params;
        for (int i = 0; i < cols.names.size(); ++i)
            params.insert(cols.params[i], row->values.at(cols.fields[i]));
        // The row is found by its key as read, even when this edit changed the key.
        const QVariant readKey = row->originalValue(0);
        params.insert(keyParamName(cols.names), isNullValue(readKey) ? row->values.at(0) : readKey);
        exec(cols.statement, params);
    }
    FUpdRecords += FUpdatedRecords;
    FUpdatedRecords.clear();
}

// After the commit: written rows show what the database holds (defaults, computed columns).
// The values go into the rows in place; the dataset stays in browse state. Rows are read by
// key in chunks of one statement text, so that a large post costs a few reads, not one a row.
void TDDSet::refreshWrittenRows() {
    if (fieldCount() == 0) return;
    constexpr int kChunk = 50;
    const Field* keyField = field(0);
    const QString table = TableNameFind();
    QStringList marks;
    for (int i = 0; i < kChunk; ++i) marks << QStringLiteral(":K%1").arg(i);
    const QString statement =
        groupRefreshStatement(table, keyField->fieldName(), eColumns)
            .replace(QStringLiteral("= :") + keyParamName({}),
                     QStringLiteral("IN (") + marks.join(QStringLiteral(", ")) + u')');

    const QHash<quint64, RecordBuffer*> index = rowIndex(storage());
    // Rows by key: integer keys by number, others by their text.
    const bool integerKey = isIntegerType(keyField->dataType());
    QHash<qint64, RecordBuffer*> byNumber;
    QHash<QString, RecordBuffer*> byText;
    auto rowOfKey = [&](const QVariant& k) -> RecordBuffer* {
        return integerKey ? byNumber.value(k.toLongLong()) : byText.value(keyField->textOf(k));
    };
    QList<QVariant> keys;
    QList<Bookmark> written = FInsRecords;
    written += FUpdRecords;
    for (const Bookmark& b : std::as_const(written)) {
        RecordBuffer* row = index.value(b.id);
        if (!row || isNullValue(row->values.at(0))) continue;
        const QVariant& k = row->values.at(0);
        if (rowOfKey(k)) continue;
        if (integerKey)
            byNumber.insert(k.toLongLong(), row);
        else
            byText.insert(keyField->textOf(k), row);
        keys << k;
    }
    QList<int> target;  // result column -> field, -1 when not copied
    int keyColumn = -1;
    auto copy = [&](const tavro::sql::ResultSet& rs) {
        if (target.size() != rs.columnCount()) {
            target.clear();
            for (int c = 0; c < rs.columnCount(); ++c) {
                const Field* f = findField(rs.columns[c].name);
                target << (f && f->isData() && !f->readOnly() ? f->index() : -1);
            }
            keyColumn = rs.indexOf(keyField->fieldName());
        }
        if (keyColumn < 0) return false;  // eColumns without the key: nothing pairs the rows
        for (const QVariantList& values : rs.rows) {
            RecordBuffer* row = rowOfKey(loadValue(*keyField, values.value(keyColumn)));
            if (!row) continue;
            for (int c = 0; c < values.size(); ++c)
                if (target[c] >= 0)
                    row->values[target[c]] = loadValue(*field(target[c]), values.at(c));
        }
        return true;
    };

    // Numbered keys that lie close together (rows just inserted) are read as one range.
    if (integerKey && !keys.isEmpty()) {
        qint64 lo = keys.first().toLongLong(), hi = lo;
        for (const QVariant& k : std::as_const(keys)) {
            lo = std::min(lo, k.toLongLong());
            hi = std::max(hi, k.toLongLong());
        }
        if (hi - lo < 2 * qint64(keys.size())) {
            const QString range = groupRefreshStatement(table, keyField->fieldName(), eColumns)
                                      .replace(QStringLiteral("= :") + keyParamName({}),
                                               QStringLiteral("BETWEEN :KEY_LO AND :KEY_HI"));
            copy(exec(range, {{QStringLiteral("KEY_LO"), lo}, {QStringLiteral("KEY_HI"), hi}}));
            return;
        }
    }
    for (int from = 0; from < keys.size(); from += kChunk) {
        QVariantMap params;
        for (int i = 0; i < kChunk; ++i)
            params.insert(QStringLiteral("K%1").arg(i),
                          keys.at(std::min(from + i, int(keys.size()) - 1)));
        if (!copy(exec(statement, params))) return;
    }
}

// The store forgets what the group wrote: deleted rows go, the others hold their values as read.
void TDDSet::acceptWrittenChanges() {
    auto& rows = storage();
    // Deleted rows are hidden already, so the visible rows and the cursor stay as they are.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const auto& r) { return r->status == RowStatus::Deleted; }),
               rows.end());
    for (auto& r : rows) {
        r->status = RowStatus::Unchanged;
        r->original.clear();
        r->calcValid = false;
    }
    clearChangeLists();
    rebuildView();
    dataEvent(DataEvent::DataSetChange);
}

void TDDSet::restorePendingLists() {
    FDeletedRecords += FDelRecords;
    FDelRecords.clear();
    FInsertedRecords += FInsRecords;
    FInsRecords.clear();
    FUpdatedRecords += FUpdRecords;
    FUpdRecords.clear();
}

}  // namespace tavro::dataset
