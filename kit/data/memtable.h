#pragma once
// MemTable: a dataset that lives only in memory, with declared fields and optional indexes.
//
// Declare the fields (fieldDefs / addFieldDef, calculated and lookup fields too), open, and fill
// it by insert/append/post or loadFromResultSet. Closing drops the rows. An active index keeps
// the rows sorted by its fields (posted rows move to their place) and speeds up locate/findKey.
#include <QList>

#include "kit/data/dataset.h"
#include "kit/sql/resultset.h"

namespace tavro::data {

struct IndexDef {
    QString name;
    QString fields;  // names separated by ';'
    bool caseInsensitive = false;
    bool descending = false;
};

class MemTable : public DataSet {
  public:
    MemTable() = default;
    explicit MemTable(const QString& name) { setName(name); }

    // Declares a data field (before open).
    void addFieldDef(const QString& name, FieldType type, int size = 0, bool required = false);
    // Declares a calculated field, filled by OnCalcFields.
    void addCalcFieldDef(const QString& name, FieldType type, int size = 0);

    // ---- Indexes
    void addIndex(const IndexDef& index);
    const QList<IndexDef>& indexes() const { return m_indexes; }
    // Activates a declared index by name (empty: store order). Throws AppError for an unknown one.
    void setIndexName(const QString& name);
    const QString& indexName() const { return m_indexName; }
    // Sorts by these fields without a declared index (empty: store order).
    void setIndexFieldNames(const QString& fields);
    QString indexFieldNames() const { return m_active.fields; }
    // Moves to the first row whose active index fields equal `values`; false when none.
    bool findKey(const QVariantList& values);

    // Removes every row (the table stays open; an edit in progress is dropped).
    void emptyTable();
    // Replaces the rows with those of `result`, columns matched to fields by name. With no
    // declared fields, the fields are declared from the result's columns first. Opens the table
    // when closed and leaves the cursor on the first row.
    void loadFromResultSet(const tavro::sql::ResultSet& result);
    // The same, taking the result's rows over rather than copying them.
    void loadFromResultSet(tavro::sql::ResultSet&& result);

  protected:
    void internalOpen() override;
    void orderRows(std::vector<RecordBuffer*>& rows) const override;
    bool ordersRows() const override { return !m_active.fields.isEmpty(); }
    int seekRow(const QList<int>& fields, const QVariantList& values,
                LocateOptions options) const override;

  private:
    QString tableName() const;  // for messages
    // Declares fields from the result when none are, empties or opens the table, and pairs the
    // result's columns with the data fields of the same name.
    std::vector<std::pair<int, Field*>> beginLoad(const tavro::sql::ResultSet& result);
    void activate(const IndexDef& index);
    QList<int> indexFieldIndexes() const;
    int compareRows(const RecordBuffer& a, const RecordBuffer& b, const QList<int>& idx) const;

    QList<IndexDef> m_indexes;
    QString m_indexName;
    IndexDef m_active;
};

}  // namespace tavro::data
