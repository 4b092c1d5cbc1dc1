// Schema creation, collations and the per-handle set-up of the embedded park.
#include "parkdb/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "kit/sql/ext/sqlext.h"
#include "kit/sql/sqlite.h"
#include "parkdb/parkdb.h"
#include "parkdb/schema_ddl.h"

namespace tavro::parkdb {

namespace ddl {

namespace {

QByteArray upperType(const QByteArray& line, int* typeEnd) {
    // Column name: a quoted or a bare identifier.
    int i = 0;
    if (line.startsWith('"')) {
        i = line.indexOf('"', 1) + 1;
    } else {
        while (i < line.size() && line[i] != ' ') ++i;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    const int start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '(') ++i;
    const QByteArray base = line.mid(start, i - start).toUpper();
    if (i < line.size() && line[i] == '(') i = line.indexOf(')', i) + 1;
    *typeEnd = i;
    return base;
}

}  // namespace

int compareGuid(const void* a, int na, const void* b, int nb) {
    return sql::ext::compareGuid(a, na, b, nb);
}

int compareDateTime(const void* a, int na, const void* b, int nb) {
    return sql::ext::compareDateTime(a, na, b, nb);
}

void registerCollations(sqlite3* db) {
    if (sql::ext::registerAll(db) != SQLITE_OK)
        throw sql::SqlError(QString::fromUtf8(sqlite3_errmsg(db)));
}

QString withCollations(const char* body) {
    QByteArrayList out;
    for (QByteArray line : QByteArray(body).split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const QByteArray head = line.left(12).toUpper();
        const bool constraint = head.startsWith("PRIMARY KEY") || head.startsWith("UNIQUE") ||
                                head.startsWith("CHECK") || head.startsWith("FOREIGN");
        if (!constraint && !line.toUpper().contains(" COLLATE ")) {
            int typeEnd = 0;
            const QByteArray type = upperType(line, &typeEnd);
            const char* coll = nullptr;
            if (type == "UNIQUEIDENTIFIER")
                coll = " COLLATE GUID";
            else if (type.contains("CHAR") || type.contains("TEXT"))
                coll = " COLLATE TURKISH_CI_AS";
            else if (type == "DATETIME" || type == "DATE")
                coll = " COLLATE DATETIME";
            if (coll) line.insert(typeEnd, coll);
        }
        out.append(line);
    }
    return QString::fromUtf8(out.join(",\n  "));
}

QString createTable(const TableDef& t) {
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
        .arg(QString::fromLatin1(t.name), withCollations(t.body));
}

}  // namespace ddl

namespace {

using namespace tavro::sql;

QString exchangeRatesTable() {
    QByteArray body =
        "ID INTEGER PRIMARY KEY AUTOINCREMENT\nPORTALID INT\nHOTELID INT\nDATE NVARCHAR(10)\n";
    for (const QByteArray& code : ddl::currencyColumns()) body += '"' + code + "\" FLOAT\n";
    return ddl::createTable({"STDEXCHANGERATES", body.constData()});
}

// The catalogue as SQL Server's INFORMATION_SCHEMA.COLUMNS shows it, plus IS_COMPUTED. Type
// names are ASCII: the Turkish LOWER makes 'INT' 'ınt', which the REPLACE undoes.
const char* kInfoSchemaView = R"(
CREATE TEMP VIEW IF NOT EXISTS INFORMATION_SCHEMA_COLUMNS AS
SELECT TABLE_NAME, COLUMN_NAME, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE,
  CASE WHEN DATA_TYPE LIKE '%char' THEN CAST(SIZE AS INTEGER)
       WHEN DATA_TYPE IN ('ntext', 'text') THEN 1073741823 END AS CHARACTER_MAXIMUM_LENGTH,
  CASE DATA_TYPE WHEN 'int' THEN 10 WHEN 'integer' THEN 10 WHEN 'bigint' THEN 19
       WHEN 'smallint' THEN 5 WHEN 'tinyint' THEN 3 WHEN 'float' THEN 53 WHEN 'real' THEN 24
       WHEN 'decimal' THEN CAST(SIZE AS INTEGER) WHEN 'numeric' THEN CAST(SIZE AS INTEGER)
       END AS NUMERIC_PRECISION,
  CASE WHEN DATA_TYPE IN ('float', 'real') THEN 2
       WHEN DATA_TYPE IN ('int', 'integer', 'bigint', 'smallint', 'tinyint', 'decimal', 'numeric')
       THEN 10 END AS NUMERIC_PRECISION_RADIX,
  CASE WHEN DATA_TYPE IN ('int', 'integer', 'bigint', 'smallint', 'tinyint') THEN 0
       WHEN DATA_TYPE IN ('decimal', 'numeric')
       THEN CAST(IFNULL(NULLIF(TRIM(SUBSTR(ARGS, INSTR(ARGS, ',') + 1)), ARGS), 0) AS INTEGER)
       END AS NUMERIC_SCALE,
  ORDINAL_POSITION, IS_COMPUTED
FROM (
  SELECT m.name AS TABLE_NAME, p.name AS COLUMN_NAME, p.dflt_value AS COLUMN_DEFAULT,
    CASE WHEN p."notnull" <> 0 OR p.pk <> 0 THEN 'NO' ELSE 'YES' END AS IS_NULLABLE,
    REPLACE(LOWER(TRIM(CASE WHEN INSTR(p.type, '(') > 0
                            THEN SUBSTR(p.type, 1, INSTR(p.type, '(') - 1) ELSE p.type END)),
            'ı', 'i') AS DATA_TYPE,
    CASE WHEN INSTR(p.type, '(') > 0
         THEN RTRIM(SUBSTR(p.type, INSTR(p.type, '(') + 1), ')') END AS ARGS,
    CASE WHEN INSTR(p.type, '(') > 0
         THEN RTRIM(SUBSTR(p.type, INSTR(p.type, '(') + 1), ')') END AS SIZE,
    p.cid + 1 AS ORDINAL_POSITION,
    CASE WHEN p.hidden IN (2, 3) THEN 1 ELSE 0 END AS IS_COMPUTED
  FROM main.sqlite_schema m JOIN pragma_table_xinfo(m.name) p
  WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite%'
))";

void removeDatabaseFile(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString f = path + QLatin1String(suffix);
        if (QFile::exists(f) && !QFile::remove(f))
            throw AppError(QStringLiteral("Veritabanı dosyası silinemedi: ") + f);
    }
}

void buildFile(const QString& path, const QStringList& tables, const QList<QByteArray>& rest) {
    removeDatabaseFile(path);
    ParkHandle h(path, ParkHandle::Create);
    QString script = QStringLiteral("BEGIN;\n");
    for (const QString& t : tables) script += t + QStringLiteral(";\n");
    for (const QByteArray& s : rest) script += QString::fromUtf8(s) + QStringLiteral(";\n");
    script += QStringLiteral("PRAGMA user_version = 1;\nCOMMIT;");
    lite::execScript(h.get(), script);
}

QStringList tableTexts(const QList<ddl::TableDef>& defs) {
    QStringList out;
    for (const auto& d : defs) out.append(ddl::createTable(d));
    return out;
}

}  // namespace

void applyHandleSetup(sqlite3* db) {
    ddl::registerCollations(db);
    const char* file = sqlite3_db_filename(db, "main");
    const bool onDisk = file && *file;
    lite::execScript(db, QStringLiteral("PRAGMA busy_timeout = 5000; PRAGMA foreign_keys = OFF;"));
    if (onDisk && sqlite3_db_readonly(db, "main") == 0 && sqlite3_get_autocommit(db)) {
        // WAL lets booths, the kiosk and the tools read while one writes. Checkpoints wait for a
        // large log (or the last close), so a sale does not pay for one every few sales. Parks
        // are made in WAL mode; a file in another mode that is busy elsewhere stays as it is
        // rather than failing the open.
        if (lite::scalar(db, QStringLiteral("PRAGMA journal_mode")).toString() !=
            QLatin1String("wal"))
            sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        lite::execScript(db, QStringLiteral("PRAGMA synchronous = NORMAL;"
                                            " PRAGMA wal_autocheckpoint = 20000;"));
    }
    // Temporary objects live in memory. Set before the catalogue view is made: changing
    // temp_store later would drop every temporary object of the handle, the view included.
    lite::execScript(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
    lite::execScript(db, QString::fromUtf8(kInfoSchemaView));
}

void registerSchemaHooks(sql::RoutineRegistry& registry) {
    registry.addOpenHook([](sqlite3* db, const QString&) { applyHandleSetup(db); });
    // Computed view columns carry no declared type in SQLite; these are the types SQL Server
    // reports for them, so that the client's fields get the same types on both.
    static const struct {
        const char* column;
        const char* type;
    } hints[] = {
        {"KULLANILDI", "INT"},          {"VALIDEND", "DATETIME"},   {"BILETDURUMU", "VARCHAR(10)"},
        {"NAMESURNAME", "VARCHAR(50)"}, {"MCARDNO", "NVARCHAR(4)"}, {"BLACKLIST", "BIT"},
        {"LOGTIME", "DATETIME"},        {"USER", "NVARCHAR(101)"},
    };
    for (const auto& h : hints)
        registry.addResultTypeHint(QString::fromLatin1(h.column), QString::fromLatin1(h.type));
}

void createSchema(const QString& dir) {
    if (!QDir().mkpath(dir)) throw AppError(QStringLiteral("Klasör oluşturulamadı: ") + dir);
    const QDir d(dir);

    QStringList platform = tableTexts(ddl::platformTables());
    platform.append(exchangeRatesTable());
    QList<QByteArray> rest = ddl::platformIndexes();
    rest += ddl::platformViews();
    buildFile(d.absoluteFilePath(kPlatformFile), platform, rest);
    buildFile(d.absoluteFilePath(kLogFile), tableTexts(ddl::logTables()), {});
    buildFile(d.absoluteFilePath(kErpFile), tableTexts(ddl::erpTables()), ddl::erpIndexes());
}

ParkHandle::ParkHandle(const QString& path, Mode mode) {
    const int flags =
        mode == Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    if (mode != Create && !QFileInfo::exists(path))
        throw AppError(QStringLiteral("Veritabanı dosyası bulunamadı: ") + path);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw sql::SqlError(text + QStringLiteral(": ") + path);
    }
    try {
        applyHandleSetup(m_db);
    } catch (...) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

ParkHandle::~ParkHandle() {
    if (!m_db) return;
    lite::dropCached(m_db);
    sqlite3_close_v2(m_db);
}

void ParkHandle::checkpoint() {
    lite::execScript(m_db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void checkpointPark(const QString& dir) {
    const QDir d(dir);
    for (const QString& f : {kPlatformFile, kLogFile, kErpFile}) {
        const QString path = d.absoluteFilePath(f);
        if (!QFileInfo::exists(path)) continue;
        ParkHandle h(path);
        h.checkpoint();
    }
}

}  // namespace tavro::parkdb
