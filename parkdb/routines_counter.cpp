// SPREADID2: the next free key of a table's integer key column.
#include "kit/sql/sqlite.h"
#include "parkdb/routines_util.h"

namespace tavro::parkdb::detail {

namespace {

using namespace tavro::sql;

// Counters live beside the tables they number. Created on first use so that parks made before
// the counter existed keep working.
const char* kCounterDdl =
    "CREATE TABLE IF NOT EXISTS STDCOUNTER (TABLENAME NVARCHAR(128) NOT NULL, "
    "FIELDNAME NVARCHAR(128) NOT NULL, LASTID BIGINT NOT NULL, "
    "PRIMARY KEY (TABLENAME, FIELDNAME))";

QString stripBrackets(QString name) {
    name = name.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    return name;
}

QString quoteIdent(const QString& name) {
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

bool isIntegerType(const QString& decl) {
    const QString t = decl.trimmed().toUpper();
    return t == QLatin1String("INT") || t == QLatin1String("INTEGER") ||
           t == QLatin1String("BIGINT") || t == QLatin1String("SMALLINT") ||
           t == QLatin1String("TINYINT");
}

// Hands out the next key of (@TABLENAME, @FIELDNAME) into the output @ID. The names are looked up
// in the catalogue and only the catalogue's own spelling reaches SQL text; anything else is
// refused. The counter row is written first, so the write lock is held while MAX() is read, and
// the number never falls below MAX(field) + 1 even when rows were inserted with explicit keys.
ResultSet spReadId2(ProcedureCall& call) {
    sqlite3* db = call.db;
    const QString tableArg =
        RoutineRegistry::bareName(toText(call.arg(QStringLiteral("@TABLENAME"))));
    const QString fieldArg = stripBrackets(toText(call.arg(QStringLiteral("@FIELDNAME"))));
    if (tableArg.isEmpty() || fieldArg.isEmpty())
        throw SqlError(QStringLiteral("SPREADID2: tablo ve alan adı verilmelidir."));

    const QString table =
        lite::scalar(db,
                     QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                    "AND name = ?1 COLLATE NOCASE AND name NOT LIKE 'sqlite%'"),
                     {tableArg})
            .toString();
    if (table.isEmpty() || table.compare(QLatin1String("STDCOUNTER"), Qt::CaseInsensitive) == 0)
        throw SqlError(QStringLiteral("SPREADID2: tablo bulunamadı: ") + tableArg);
    const ResultSet col = lite::query(
        db,
        QStringLiteral(
            "SELECT name, type FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE"),
        {table, fieldArg});
    if (col.isEmpty())
        throw SqlError(QStringLiteral("SPREADID2: alan bulunamadı: ") + table + u'.' + fieldArg);
    const QString field = col.value(0, 0).toString();
    if (!isIntegerType(col.value(0, 1).toString()))
        throw SqlError(QStringLiteral("SPREADID2: alan tamsayı değil: ") + table + u'.' + field);

    lite::execScript(db, QString::fromLatin1(kCounterDdl));
    lite::exec(
        db,
        QStringLiteral("INSERT INTO STDCOUNTER (TABLENAME, FIELDNAME, LASTID) VALUES (?1, ?2, 0) "
                       "ON CONFLICT (TABLENAME, FIELDNAME) DO UPDATE SET LASTID = LASTID"),
        {table.toUpper(), field.toUpper()});
    const qint64 last =
        lite::scalar(db,
                     QStringLiteral("SELECT LASTID FROM STDCOUNTER WHERE TABLENAME = ?1 "
                                    "AND FIELDNAME = ?2"),
                     {table.toUpper(), field.toUpper()})
            .toLongLong();
    const qint64 max =
        lite::scalar(db, QStringLiteral("SELECT IFNULL(MAX(CAST(%1 AS INTEGER)), 0) FROM %2")
                             .arg(quoteIdent(field), quoteIdent(table)))
            .toLongLong();
    const qint64 next = std::max(last, max) + 1;
    lite::exec(
        db,
        QStringLiteral("UPDATE STDCOUNTER SET LASTID = ?3 WHERE TABLENAME = ?1 AND FIELDNAME = ?2"),
        {table.toUpper(), field.toUpper(), next});
    call.setOutput(QStringLiteral("@ID"), next);
    call.returnValue = 0;
    return {};
}

}  // namespace

void addCounterRoutines(RoutineRegistry& registry) {
    registry.addProcedure(
        {QStringLiteral("SPREADID2"),
         {QStringLiteral("@TABLENAME"), QStringLiteral("@FIELDNAME"), QStringLiteral("@ID")},
         spReadId2});
}

}  // namespace tavro::parkdb::detail
