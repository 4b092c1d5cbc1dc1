#pragma once
// Changing a column's type on SQLite, which has no ALTER COLUMN: the table is rebuilt.
#include <sqlite3.h>

#include <QString>

namespace tavro::dataset {

// The CREATE TABLE text `createSql` with the declared type of `column` replaced by `newType`
// (added when the column has none) and the table renamed to `newName`. Throws AppError when the
// column is not in the text.
QString createTableWithColumnType(const QString& createSql, const QString& column,
                                  const QString& newType, const QString& newName);

// Declared type of a column without its size, lower case ("nvarchar"); empty when absent.
QString sqliteColumnType(sqlite3* db, const QString& table, const QString& column);

// Gives `column` of `table` the declared type `newType`, keeping every row, the indexes, the
// triggers and the AUTOINCREMENT counter: create the new table, copy the rows, drop the old one,
// rename, re-create indexes and triggers, all inside one savepoint (inside the connection's own
// transaction when one is open). On any failure nothing changes and SqlError passes on.
void widenSqliteColumn(sqlite3* db, const QString& table, const QString& column,
                       const QString& newType);

}  // namespace tavro::dataset
