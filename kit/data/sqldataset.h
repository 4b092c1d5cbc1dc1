#pragma once
// SqlDataSet: a statement on a Connection, read fully into memory, whose posts write back to the
// base table of the result.
//
// The command text names its parameters ":NAME"; values are set by name (letter case ignored)
// and always travel as parameters. Fields come from the result's column descriptions: the base
// table and its key, auto-increment, read-only (computed) columns and column defaults. Fields
// declared in fieldDefs() before open are kept as declared (their columns must exist);
// calculated and lookup declarations are added to the result's fields.
//
// Writing. With optimistic (or pessimistic) locking each post sends at once an INSERT of the
// row's non-NULL writable columns, or an UPDATE of the changed columns WHERE key = old key; a
// delete sends DELETE by key. After an INSERT or UPDATE the row is read back by key, so the
// auto-increment key (Connection::lastInsertId) and computed or default columns show what the
// database holds. With batch-optimistic locking posts and deletes wait in memory until
// updateBatch() writes them all in one transaction, or cancelBatch() undoes them. When a write
// fails, the database's text is raised and the rows keep the user's values (the dataset stays
// in edit/insert; a failed batch stays pending in full, so a second updateBatch repeats it).
// Rows of a result without a base-table key cannot be written: "Bu kayıt güncellenemez: tablo
// anahtarı bulunamadı.". Where the driver traces a view's columns to their base table (SQLite
// does for plain views), a view that passes the key through writes to that table.
//
// Cursor types are settings only (the result is always read fully); the read-only lock type
// refuses insert, edit and delete.
#include <QVariantMap>

#include "kit/data/dataset.h"
#include "kit/sql/connection.h"

namespace tavro::data {

enum class CursorType { ForwardOnly, Static, Keyset, Dynamic };
enum class LockType { ReadOnly, Pessimistic, Optimistic, BatchOptimistic };

class SqlDataSet : public DataSet {
  public:
    explicit SqlDataSet(tavro::sql::Connection* connection = nullptr);

    tavro::sql::Connection* connection() const { return m_connection; }
    void setConnection(tavro::sql::Connection* c);

    const QString& commandText() const { return m_commandText; }
    // Closes the dataset when it is open; the parameter values already set stay.
    virtual void setCommandText(const QString& text);

    // Parameter names in the order the command text first names them (without ':').
    QStringList paramNames() const;
    void setParam(const QString& name, const QVariant& value);
    // NULL when never set.
    QVariant param(const QString& name) const;
    void clearParams() { m_params.clear(); }
    // The values that would be sent now, by the command text's names.
    QVariantMap boundParams() const;

    CursorType cursorType() const { return m_cursorType; }
    void setCursorType(CursorType t) { m_cursorType = t; }
    LockType lockType() const { return m_lockType; }
    // Switching away from batch-optimistic keeps pending changes; updateBatch still writes them.
    void setLockType(LockType t) { m_lockType = t; }
    // Seconds each statement may run (0: no limit).
    int commandTimeout() const { return m_commandTimeout; }
    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }

    // Base table the rows are written to, and the names of its key fields (empty when the
    // result has no key).
    const QString& tableName() const { return m_table; }
    QStringList keyFields() const;
    // Columns as the last open described them.
    const QList<tavro::sql::Column>& columns() const { return m_columns; }

    bool canModify() const override { return m_lockType != LockType::ReadOnly; }

    // ---- Batch updates
    bool updatesPending() const;
    // Writes every pending delete, insert and update in one transaction (the connection's own
    // when one is open). On failure nothing is kept in the database and everything stays pending.
    void updateBatch();
    // Undoes every pending change: inserted rows go, edited rows get their read values back,
    // deleted rows return.
    void cancelBatch();
    // Marks every pending change as written, without writing: for a caller that wrote them with
    // statements of its own (a transaction group). The rows' current values become their
    // original values.
    void acceptBatch();

    // Re-reads the current row from the database by its key (all columns of its table); a
    // batch change waiting on that row gives way to what the database holds.
    void refreshRecord();
    // Runs the statement again, keeping the cursor on the same record number.
    void requery() { refresh(); }

  protected:
    void internalOpen() override;
    void internalClose() override;
    void internalPost(RecordBuffer& buffer, bool inserting) override;
    void internalDelete(RecordBuffer& row) override;
    void internalRefresh() override;
    bool holdsPendingChanges() const override { return m_lockType == LockType::BatchOptimistic; }
    void masterChanged() override;

    // Runs the command and returns its result (stored procedures run theirs).
    virtual tavro::sql::ResultSet runCommand();
    // Runs one statement with the command time-out.
    tavro::sql::ResultSet exec(const QString& sql, const QVariantMap& params);
    tavro::sql::Connection& conn() const;

  private:
    void buildFields(const tavro::sql::ResultSet& rs);
    // Takes the rows out of `rs` into the record buffers.
    void loadRows(tavro::sql::ResultSet& rs);
    void requireKey(const char* what) const;
    void writeInsert(RecordBuffer& buf);
    void writeUpdate(RecordBuffer& buf);
    void writeDelete(const RecordBuffer& row);
    bool reselect(RecordBuffer& buf);
    QString keyCondition(const RecordBuffer& buf, bool oldKey, QVariantMap& params) const;
    bool writable(const Field& f) const;
    bool fillParamsFromMaster();

    tavro::sql::Connection* m_connection = nullptr;
    QString m_commandText;
    QVariantMap m_params;  // keys upper-cased
    CursorType m_cursorType = CursorType::Keyset;
    LockType m_lockType = LockType::Optimistic;
    int m_commandTimeout = 30;
    QList<tavro::sql::Column> m_columns;
    QList<int> m_columnField;  // result column -> field index (-1: not a field)
    QString m_table;
    QList<int> m_keys;  // field indexes of the base table's key
    // The column description the fields were last made from, and those fields.
    QList<tavro::sql::Column> m_describedColumns;
    QList<FieldDef> m_describedFields;
};

// A stored procedure whose result (if any) the dataset shows.
class SqlStoredProc : public SqlDataSet {
  public:
    explicit SqlStoredProc(tavro::sql::Connection* connection = nullptr) : SqlDataSet(connection) {}
    const QString& procedureName() const { return m_procedure; }
    void setProcedureName(const QString& n);
    // Parameters with '@' names; output parameters are read back after each call.
    QList<tavro::sql::ProcParam>& procParams() { return m_procParams; }
    void setProcParam(const QString& name, const QVariant& value, bool output = false);
    QVariant procParam(const QString& name) const;
    // Runs the procedure without opening the dataset.
    void execProc();
    int returnValue() const { return m_returnValue; }

  protected:
    tavro::sql::ResultSet runCommand() override;

  private:
    QString m_procedure;
    QList<tavro::sql::ProcParam> m_procParams;
    int m_returnValue = 0;
};

}  // namespace tavro::data
