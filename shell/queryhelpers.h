#pragma once
// The small query helpers every window calls, and the shared query object qL.
//
// Texts of the helpers that format values for SQL (SqlDate, SqlFloat, SqlStr) are used only where
// a value is known to be safe (dates, numbers from the program); outside input goes to SQL as
// parameters.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "dataset/tddset.h"
#include "kit/sql/connection.h"
#include "kit/sql/resultset.h"

namespace tavro::data {
class DataSet;
}

namespace tavro::shell {

// A plain SQL query: a statement with parameters on a connection, read whole, with a cursor.
class PlainQuery {
  public:
    explicit PlainQuery(sql::Connection* connection = nullptr) : m_connection(connection) {}

    sql::Connection* connection() const { return m_connection; }
    void setConnection(sql::Connection* c) { m_connection = c; }
    const QString& sqlText() const { return m_sql; }
    void setSql(const QString& s) { m_sql = s; }
    QVariantMap& params() { return m_params; }
    void setForwardOnly(bool on) { m_forwardOnly = on; }
    bool forwardOnly() const { return m_forwardOnly; }

    // Runs the statement; throws SqlError. The query is active afterwards.
    void open();
    void close();
    bool active() const { return m_active; }

    bool eof() const { return !m_active || m_row >= m_rs.rowCount(); }
    void first() { m_row = 0; }
    void next() { ++m_row; }
    int recordCount() const { return m_rs.rowCount(); }
    int fieldCount() const { return m_rs.columnCount(); }
    // Value of the current row; a null QVariant past the end or for an unknown field.
    QVariant value(const QString& field) const { return m_rs.value(m_row, field); }
    QVariant value(int field) const { return m_rs.value(m_row, field); }
    const sql::ResultSet& result() const { return m_rs; }

  private:
    sql::Connection* m_connection;
    QString m_sql;
    QVariantMap m_params;
    sql::ResultSet m_rs;
    int m_row = 0;
    bool m_active = false;
    bool m_forwardOnly = false;
};

// True when the trimmed, upper-cased statement has "SELECT" within its first three characters.
bool isSelectStatement(const QString& statement);

class QueryHelpers {
  public:
    explicit QueryHelpers(sql::Connection& db) : m_db(db), qL(&db) {
        qL.setName(QStringLiteral("qL"));
    }

    // Opens a new query on DB and returns it open; errors reach the caller.
    std::unique_ptr<PlainQuery> QRun(const QString& sqlText, const QVariantMap& params = {});

    // Runs a statement through qL: SELECTs open qL, anything else runs as a command. Errors are
    // shown, never raised; after a lost connection DB is closed so that the next query reconnects.
    void qRunL(const QString& statement, sql::Connection* connection = nullptr,
               const QVariantMap& params = {});

    // First column of the first row as an integer; 0 for no row and on any error (shown).
    int SqlLookupInteger(const QString& statement, const QVariantMap& params = {});

    sql::Connection& m_db;
    // The shared query: a table dataset given its command text directly, so its own SELECT
    // generation does not apply.
    dataset::TDDSet qL;
};

// A date text in the locale's short date format; throws AppError for a text that is not a date.
QDate Tarih(const QString& text);
// "'yyyy-mm-dd'" of the date part.
QString SqlDate(const QDateTime& value);
QString SqlDate(const QDate& value);
// The number in general format (15 significant digits) with "." as decimal separator.
QString SqlFloat(double value);
// The text in single quotes, embedded quotes doubled.
QString SqlStr(const QString& text);
// Yes/No question; true for "Evet".
bool Onayla(const QString& question);

// Copies the current record of `source` into the current record of `target` and posts the
// target. Copied are the target's data fields that exist in the source by name, are neither
// auto-increment nor read-only, and whose source value is not NULL. Errors are shown with the
// name of the target field being copied; returns false then.
bool CopyFields(data::DataSet& source, data::DataSet& target);

}  // namespace tavro::shell
