#pragma once
// Thin RAII helpers over the sqlite3 C API. Used by the SQLite side of Connection and by code that
// works on a SQLite handle directly (the embedded platform's routines, its generator).
//
// Every failure throws SqlError with SQLite's own message.
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "kit/sql/resultset.h"
#include "kit/sql/sqlerror.h"

namespace tavro::sql::lite {

// Text formats of date and time values stored in SQLite files.
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";
inline constexpr const char* kDateFormat = "yyyy-MM-dd";

// The stored text forms (kDateTimeFormat, kDateFormat), written without Qt's format parser:
// routines stamp rows and bind dates many times a sale. Wall-clock fields, zone not looked at.
QString dateTimeText(const QDate& date, const QTime& time);
QString dateTimeText(const QDateTime& t);
QString dateText(const QDate& d);

// Converts a value for binding: QDateTime/QDate/QTime to their text forms, bool to 0/1.
QVariant toStorage(const QVariant& v);

// Text as the files store it: UTF-8, every character kept (a leading U+FEFF or U+FFFE, NUL).
// A lone surrogate has no UTF-8 form: it is refused with SqlError rather than changed.
QByteArray toUtf8Checked(const QString& s);
// Stored UTF-8 back to text; a leading byte-order mark stays a character.
QString fromUtf8Stored(const char* p, int bytes);

// A local date-time without a time-zone look-up per value: the zone's offset is looked up once
// per day and kept (days with a clock change take the slow way).
QDateTime localDateTime(const QDate& d, const QTime& t);

// How SQLite stores a value: the one switch that binding and function results share.
enum class Storage { Null, Integer, Real, Text, Blob };
// Storage class of a value already passed through toStorage().
Storage storageOf(const QVariant& stored);

// A prepared statement. Not copyable; movable.
class Stmt {
  public:
    Stmt() = default;
    Stmt(sqlite3* db, const QString& sql);
    Stmt(sqlite3* db, const char* sqlUtf8);
    ~Stmt();
    Stmt(Stmt&& o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt) { o.m_stmt = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* handle() const { return m_stmt; }
    bool isValid() const { return m_stmt != nullptr; }

    // Binding: index is 1-based; names include their prefix (":NAME", "@NAME").
    Stmt& bind(int index, const QVariant& v);
    Stmt& bind(const char* name, const QVariant& v);  // unknown name: ignored
    int parameterCount() const;
    QString parameterName(int index) const;  // with prefix, "" for '?'

    // Runs one step: true when a row is ready, false when done. Throws on error.
    bool step();
    // step() until done; returns sqlite3_changes().
    int exec();
    void reset();  // reset and clear bindings

    int columnCount() const;
    QString columnName(int i) const;
    bool isNull(int i) const;
    qint64 int64(int i) const;
    int int32(int i) const { return int(int64(i)); }
    double real(int i) const;
    QString text(int i) const;
    QByteArray blob(int i) const;
    // Value as the column holds it (integer, real, text, blob, null).
    QVariant value(int i) const;
    // Value converted to `type` as fromStorage(value(i), type) does, read straight from SQLite.
    QVariant typedValue(int i, QMetaType::Type type) const;

  private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs statements without results (DDL, several statements separated by ';').
void execScript(sqlite3* db, const QString& sql);
// Runs one statement with positional bindings; returns changes.
int exec(sqlite3* db, const QString& sql, const QVariantList& args = {});
// First column of the first row, or a null QVariant.
QVariant scalar(sqlite3* db, const QString& sql, const QVariantList& args = {});
// Reads every row of one statement into a ResultSet (column types from the declared types).
ResultSet query(sqlite3* db, const QString& sql, const QVariantList& args = {});
// Reads every remaining row of a prepared statement (already bound) into a ResultSet.
ResultSet readAll(Stmt& stmt);
// Appends the rows of `stmt` to `rs` with their columns read as `types`; `row` tells whether the
// statement already stands on its first row. Columns of `rs` without a type (expressions) then
// take the type of their first non-null value.
void readRows(Stmt& stmt, bool row, const QList<QMetaType::Type>& types, ResultSet& rs);

// The same with statements prepared once per handle and kept, for code that sends the same few
// texts over and over (the platform's routines): preparing costs more than running them. The
// kept statements belong to the handle; dropCached() finalizes them and must come before the
// handle closes (Connection and ParkHandle do it).
Stmt& cached(sqlite3* db, const QString& sql);  // reset, without bindings
int cachedExec(sqlite3* db, const QString& sql, const QVariantList& args = {});
QVariant cachedScalar(sqlite3* db, const QString& sql, const QVariantList& args = {});
ResultSet cachedQuery(sqlite3* db, const QString& sql, const QVariantList& args = {});
void dropCached(sqlite3* db);

// Maps a declared SQLite column type ("NVARCHAR(50)", "DATETIME", "BIT") to a value type.
QMetaType::Type typeFromDecl(const QString& declType, int* size = nullptr);
// Converts a stored value to the type of its column (text dates to QDateTime, 0/1 to bool, ...).
QVariant fromStorage(const QVariant& stored, QMetaType::Type type);

// Gives `column` of `table` the declared type `type` ("NVARCHAR(100)"), keeping its collation,
// constraints and every row. Only a change that leaves the stored values as they are is made
// (the same type affinity, not the row key): the declared type is rewritten in the schema.
// Anything else is refused with SqlError, and nothing changes.
void alterColumnType(sqlite3* db, const QString& table, const QString& column, const QString& type);

// Savepoint that rolls back unless released: for work that must leave nothing half-written.
class Savepoint {
  public:
    Savepoint(sqlite3* db, const char* name = "tavro_sp");
    ~Savepoint();
    void release();

  private:
    sqlite3* m_db;
    QByteArray m_name;
    bool m_done = false;
};

}  // namespace tavro::sql::lite
