#pragma once
// Internal to Connection: reads the result sets of a SQLite connection's prepared statements
// into typed rows, with the description of each statement's columns (declared types, keys,
// defaults, the types the T-SQL implies for expression columns) worked out on its first run
// and kept for the next ones.
#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <unordered_map>

#include "kit/sql/resultset.h"
#include "kit/sql/sqlite.h"
#include "kit/sql/tsql.h"

namespace tavro::sql {

class ResultReader {
  public:
    explicit ResultReader(sqlite3* db) : m_db(db) {}

    // Every row of `st` (bound, not yet stepped); the statement is left to its caller to reset.
    ResultSet read(lite::Stmt& st, const tsql::Step& step);
    // Forgets what was read of the schema (after a schema change).
    void clear();

  private:
    struct Header {
        QList<QByteArray> signature;  // name, declared type, table, column of every column
        QList<Column> columns;
        QList<QMetaType::Type> readAs;  // the type each column's values are read as
    };
    struct TableColumnInfo {
        QString defaultValue;
        bool generated = false;
    };

    static QList<QByteArray> signatureOf(sqlite3_stmt* st);
    Header describe(sqlite3_stmt* st, const tsql::Step& step);
    void describeBase(Column& c);
    const QHash<QString, TableColumnInfo>& columnsOf(const QString& table);

    sqlite3* m_db;
    std::unordered_map<const sqlite3_stmt*, Header> m_headers;
    QHash<QString, QHash<QString, TableColumnInfo>> m_tables;  // upper-cased names
};

}  // namespace tavro::sql
