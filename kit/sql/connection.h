#pragma once
// A database connection: SQLite (the embedded park) or SQL Server over ODBC, both through QtSql.
//
// Opens lazily on first use; reads with read-uncommitted isolation; transactions; a per-statement
// command time-out. Parameters are named (":NAME" in command texts, "@NAME" for procedures) and
// matched without regard to letter case. Failures throw SqlError carrying the driver's own text.
//
// On SQLite the T-SQL text is adapted first (tsql.h) and the platform's routines are looked up in
// RoutineRegistry::global(). Prepared statements are kept per text and reused. Several booths
// share one file: a statement that finds another booth's lock waits up to its command time-out;
// a transaction takes the write lock with its first statement (not at beginTransaction) and
// keeps it to its end; checkpoints of the write-ahead log run on a background thread
// (checkpointer.h), never inside a commit.
#include <sqlite3.h>

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

#include "kit/sql/connectionstring.h"
#include "kit/sql/resultset.h"
#include "kit/sql/sqlerror.h"

namespace tavro::sql {

// Parameter of a stored-procedure call.
struct ProcParam {
    QString name;         // with '@'
    QVariant value;       // null QVariant for NULL
    bool output = false;  // read back after the call into `value`
};

class Connection {
  public:
    explicit Connection(QString name = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Setting a new string closes the connection.
    void setConnectionString(const QString& s);
    const QString& connectionString() const { return m_connectionString; }
    // Dialect of the current string (None when empty or unusable).
    Dialect dialect() const;
    // "Qelda" for the platform; the file's base name for SQLite.
    QString databaseName() const;

    bool connected() const;
    // Opens now. Throws SqlError (driver text) when the string is empty, malformed or unreachable.
    void open();
    void close();

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_txDepth > 0; }

    // Seconds; 0 waits for ever. Applies to each statement.
    void setCommandTimeout(int seconds) { m_timeout = seconds; }
    int commandTimeout() const { return m_timeout; }

    // Runs a command text (one or several statements). Returns the last result that has columns,
    // or an empty ResultSet whose rowsAffected counts what the last command changed.
    ResultSet execute(const QString& sql, const QVariantMap& params = {});
    // Runs a stored procedure by name with named parameters; output parameters are written back.
    ResultSet callProcedure(const QString& name, QList<ProcParam>& params,
                            int* returnValue = nullptr);
    ResultSet callProcedure(const QString& name, QList<ProcParam>&& params) {
        QList<ProcParam> p = std::move(params);
        return callProcedure(name, p);
    }

    // Handles for code that must reach below (dataset catalogue reads). Open the connection, and
    // begin an opened transaction in SQLite, so that work on the handle belongs to it; get the
    // handle again after beginTransaction().
    QSqlDatabase qtDatabase();
    sqlite3* sqliteHandle();  // nullptr unless SQLite

    // Identity of the last inserted row: SQLite's last rowid; on SQL Server SCOPE_IDENTITY() of the
    // last single INSERT that execute() sent, read in that insert's own batch (so neither a
    // trigger's insert nor a later statement changes it); null when that statement inserted none.
    QVariant lastInsertId();

    struct Impl;

  private:
    Impl& impl();
    QString m_name;
    QString m_connectionString;
    int m_timeout = 30;
    int m_txDepth = 0;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace tavro::sql
