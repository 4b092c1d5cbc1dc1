// TDDSet: the writes its transaction group sends, from the tracked changes.
#include "dataset/tddset.h"
#include "kit/os/apperror.h"

namespace tavro::dataset {

using namespace tavro::data;

namespace {
bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }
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

    for (const Bookmark& b : std::as_const(FInsertedRecords)) {
        RecordBuffer* row = rowOf(b);
        if (!row) continue;
        const QString names = FModifiedFields.value(qint64(b.id));
        if (names.isEmpty()) continue;
        const QStringList cols = names.split(u',');
        QVariantMap params;
        for (int i = 0; i < cols.size(); ++i) {
            const Field* f = fieldByName(cols[i]);
            params.insert(groupParamName(cols[i], i), row->values.at(f->index()));
        }
        exec(groupInsertStatement(table, cols), params);
        // A key the database numbered comes back into the row, so that the row can be read
        // again and later edits and deletes find it.
        if (!cols.contains(key, Qt::CaseInsensitive) &&
            (keyField->autoIncrement() || isNullValue(row->values.at(0)))) {
            const QVariant id = c.lastInsertId();
            if (!isNullValue(id)) row->values[0] = loadValue(*keyField, id);
        }
    }
    FInsRecords += FInsertedRecords;
    FInsertedRecords.clear();

    for (const Bookmark& b : std::as_const(FUpdatedRecords)) {
        RecordBuffer* row = rowOf(b);
        if (!row) continue;
        const QString names = FModifiedFields.value(qint64(b.id));
        if (names.isEmpty()) continue;
        const QStringList cols = names.split(u',');
        QVariantMap params;
        for (int i = 0; i < cols.size(); ++i) {
            const Field* f = fieldByName(cols[i]);
            params.insert(groupParamName(cols[i], i), row->values.at(f->index()));
        }
        // The row is found by its key as read, even when this edit changed the key.
        const QVariant readKey = row->originalValue(0);
        params.insert(keyParamName(cols), isNullValue(readKey) ? row->values.at(0) : readKey);
        exec(groupUpdateStatement(table, key, cols), params);
    }
    FUpdRecords += FUpdatedRecords;
    FUpdatedRecords.clear();
}

// After the commit: written rows show what the database holds (defaults, computed columns).
// The values go into the rows in place; the dataset stays in browse state.
void TDDSet::refreshWrittenRows() {
    if (fieldCount() == 0) return;
    const QString table = TableNameFind();
    const QString statement = groupRefreshStatement(table, field(0)->fieldName(), eColumns);
    QList<Bookmark> rows = FInsRecords;
    rows += FUpdRecords;
    for (const Bookmark& b : std::as_const(rows)) {
        RecordBuffer* row = rowOf(b);
        if (!row || isNullValue(row->values.at(0))) continue;
        const tavro::sql::ResultSet rs = exec(statement, {{keyParamName({}), row->values.at(0)}});
        if (rs.isEmpty()) continue;
        for (int c = 0; c < rs.columnCount(); ++c) {
            const Field* f = findField(rs.columns[c].name);
            if (!f || !f->isData() || f->readOnly()) continue;
            row->values[f->index()] = loadValue(*f, rs.rows[0].value(c));
        }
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
