#pragma once
// Internal pieces of the schema: table and view texts of each database, the DDL helper and the
// comparison rules the collations implement.
#include <sqlite3.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavro::parkdb::ddl {

// A table as column lines, one column or table constraint per line, without separating commas.
// Column lines get the collation of their type (see withCollations).
struct TableDef {
    const char* name;
    const char* body;
};

// Adds COLLATE GUID to UNIQUEIDENTIFIER columns, COLLATE TURKISH_CI_AS to text columns and
// COLLATE DATETIME to DATETIME/DATE columns, unless a line already names a collation.
QString withCollations(const char* body);
// "CREATE TABLE name (...)" for a TableDef.
QString createTable(const TableDef& t);

QList<TableDef> platformTables();
QList<TableDef> logTables();
QList<TableDef> erpTables();
// CREATE VIEW statements of the platform database.
QList<QByteArray> platformViews();
// CREATE INDEX statements, per database.
QList<QByteArray> platformIndexes();
QList<QByteArray> erpIndexes();

// The currency columns of STDEXCHANGERATES, in table order.
const QList<QByteArray>& currencyColumns();

// Comparison rules of the collations (exposed for tests of the ordering itself).
int compareGuid(const void* a, int na, const void* b, int nb);
int compareDateTime(const void* a, int na, const void* b, int nb);

// Registers the collations and text functions on one handle.
void registerCollations(sqlite3* db);

}  // namespace tavro::parkdb::ddl
