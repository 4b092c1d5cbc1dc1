#include "kit/sql/sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace tavro::sql::lite {
namespace {

[[noreturn]] void fail(sqlite3* db, const QString& statement = {}) {
    throw SqlError(QString::fromUtf8(db ? sqlite3_errmsg(db) : "SQLite: no database handle"),
                   statement);
}

// Parses a stored date-time text: "yyyy-MM-dd HH:mm:ss[.zzz]", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd".
QDateTime parseDateTime(const QString& s) {
    if (s.size() < 10) return {};
    QDate d(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
    if (!d.isValid()) return {};
    if (s.size() < 16) return QDateTime(d, QTime(0, 0));
    int h = s.mid(11, 2).toInt(), m = s.mid(14, 2).toInt(), sec = 0, ms = 0;
    if (s.size() >= 19) sec = s.mid(17, 2).toInt();
    if (s.size() >= 21 && s.at(19) == u'.') {
        QString frac = s.mid(20, 3);
        while (frac.size() < 3) frac.append(u'0');
        ms = frac.toInt();
    }
    return QDateTime(d, QTime(h, m, sec, ms));
}

}  // namespace

QVariant toStorage(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QLatin1String(kDateTimeFormat));
        case QMetaType::QDate:
            return v.toDate().toString(QLatin1String(kDateFormat));
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        default:
            return v;
    }
}

Stmt::Stmt(sqlite3* db, const QString& sql) : Stmt(db, sql.toUtf8().constData()) {}

Stmt::Stmt(sqlite3* db, const char* sqlUtf8) : m_db(db) {
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sqlUtf8, -1, &m_stmt, &tail) != SQLITE_OK) {
        m_stmt = nullptr;
        fail(db, QString::fromUtf8(sqlUtf8));
    }
}

Stmt::~Stmt() {
    if (m_stmt) sqlite3_finalize(m_stmt);
}

Stmt& Stmt::operator=(Stmt&& o) noexcept {
    if (this != &o) {
        if (m_stmt) sqlite3_finalize(m_stmt);
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        o.m_stmt = nullptr;
    }
    return *this;
}

Storage storageOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return Storage::Null;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
            return Storage::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return Storage::Real;
        case QMetaType::QByteArray:
            return Storage::Blob;
        default:
            return Storage::Text;
    }
}

Stmt& Stmt::bind(int index, const QVariant& value) {
    const QVariant v = toStorage(value);
    int rc = SQLITE_OK;
    switch (storageOf(v)) {
        case Storage::Null:
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        case Storage::Integer:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case Storage::Real:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case Storage::Blob: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case Storage::Text: {
            const QString s = v.toString();
            rc = sqlite3_bind_text16(m_stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
            break;
        }
    }
    if (rc != SQLITE_OK) fail(m_db);
    return *this;
}

Stmt& Stmt::bind(const char* name, const QVariant& v) {
    const int index = sqlite3_bind_parameter_index(m_stmt, name);
    if (index > 0) bind(index, v);
    return *this;
}

int Stmt::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

QString Stmt::parameterName(int index) const {
    const char* n = sqlite3_bind_parameter_name(m_stmt, index);
    return n ? QString::fromUtf8(n) : QString();
}

bool Stmt::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // sqlite3_errmsg holds the detailed text only until the statement is reset.
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_db));
    const QString sql = QString::fromUtf8(sqlite3_sql(m_stmt));
    sqlite3_reset(m_stmt);
    throw SqlError(text, sql);
}

int Stmt::exec() {
    while (step()) {
    }
    return sqlite3_changes(m_db);
}

void Stmt::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Stmt::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Stmt::columnName(int i) const {
    const char* n = sqlite3_column_name(m_stmt, i);
    return n ? QString::fromUtf8(n) : QString();
}

bool Stmt::isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }
qint64 Stmt::int64(int i) const { return sqlite3_column_int64(m_stmt, i); }
double Stmt::real(int i) const { return sqlite3_column_double(m_stmt, i); }

QString Stmt::text(int i) const {
    const void* p = sqlite3_column_text16(m_stmt, i);
    if (!p) return {};
    const int bytes = sqlite3_column_bytes16(m_stmt, i);
    return QString(reinterpret_cast<const QChar*>(p), bytes / 2);
}

QByteArray Stmt::blob(int i) const {
    const void* p = sqlite3_column_blob(m_stmt, i);
    const int n = sqlite3_column_bytes(m_stmt, i);
    return p ? QByteArray(static_cast<const char*>(p), n) : QByteArray();
}

QVariant Stmt::value(int i) const {
    switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, i));
        case SQLITE_TEXT:
            return QVariant(text(i));
        case SQLITE_BLOB:
            return QVariant(blob(i));
        default:
            return {};
    }
}

void execScript(sqlite3* db, const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw SqlError(text, sql);
    }
}

namespace {
void bindAll(Stmt& st, const QVariantList& args) {
    for (int i = 0; i < args.size(); ++i) st.bind(i + 1, args[i]);
}
}  // namespace

int exec(sqlite3* db, const QString& sql, const QVariantList& args) {
    Stmt st(db, sql);
    bindAll(st, args);
    return st.exec();
}

QVariant scalar(sqlite3* db, const QString& sql, const QVariantList& args) {
    Stmt st(db, sql);
    bindAll(st, args);
    if (!st.step() || st.columnCount() == 0) return {};
    return st.value(0);
}

ResultSet query(sqlite3* db, const QString& sql, const QVariantList& args) {
    Stmt st(db, sql);
    bindAll(st, args);
    return readAll(st);
}

QMetaType::Type typeFromDecl(const QString& declType, int* size) {
    if (size) *size = 0;
    const QString t = declType.trimmed().toUpper();
    if (t.isEmpty()) return QMetaType::UnknownType;
    const int paren = t.indexOf(u'(');
    const QString base = (paren >= 0 ? t.left(paren) : t).trimmed();
    if (size && paren >= 0) {
        const int close = t.indexOf(u')', paren);
        const QString inner = t.mid(paren + 1, close - paren - 1).section(u',', 0, 0).trimmed();
        *size = inner == QLatin1String("MAX") ? 0 : inner.toInt();
    }
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (base == QLatin1String(n)) return true;
        return false;
    };
    if (is({"INT", "INTEGER", "SMALLINT", "TINYINT", "MEDIUMINT", "INT2", "INT4", "WORD"}))
        return QMetaType::Int;
    if (is({"BIGINT", "INT8"})) return QMetaType::LongLong;
    if (is({"BIT", "BOOLEAN", "BOOL"})) return QMetaType::Bool;
    if (is({"FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION", "DECIMAL", "NUMERIC", "MONEY",
            "SMALLMONEY"}))
        return QMetaType::Double;
    if (is({"DATETIME", "DATETIME2", "SMALLDATETIME", "TIMESTAMP", "DATETIMEOFFSET"}))
        return QMetaType::QDateTime;
    if (is({"DATE"})) return QMetaType::QDate;
    if (is({"TIME"})) return QMetaType::QTime;
    if (is({"IMAGE", "BLOB", "VARBINARY", "BINARY"})) return QMetaType::QByteArray;
    if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("TEXT")) ||
        base.contains(QLatin1String("CLOB")) || is({"UNIQUEIDENTIFIER", "XML", "SYSNAME"}))
        return QMetaType::QString;
    return QMetaType::UnknownType;
}

QVariant fromStorage(const QVariant& stored, QMetaType::Type type) {
    if (!stored.isValid() || stored.isNull()) return {};
    switch (type) {
        case QMetaType::Int:
            return QVariant(stored.toInt());
        case QMetaType::LongLong:
            return QVariant(stored.toLongLong());
        case QMetaType::Double:
            return QVariant(stored.toDouble());
        case QMetaType::Bool: {
            if (stored.typeId() == QMetaType::QString) {
                const QString s = stored.toString().trimmed();
                return QVariant(s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                                s.toLongLong() != 0);
            }
            return QVariant(stored.toLongLong() != 0);
        }
        case QMetaType::QDateTime: {
            if (stored.typeId() != QMetaType::QString) return stored;
            const QDateTime dt = parseDateTime(stored.toString());
            return dt.isValid() ? QVariant(dt) : stored;
        }
        case QMetaType::QDate: {
            if (stored.typeId() != QMetaType::QString) return stored;
            const QDateTime dt = parseDateTime(stored.toString());
            return dt.isValid() ? QVariant(dt.date()) : stored;
        }
        case QMetaType::QTime: {
            if (stored.typeId() != QMetaType::QString) return stored;
            QString s = stored.toString();
            QTime t = QTime::fromString(s.left(12), QStringLiteral("HH:mm:ss.zzz"));
            if (!t.isValid()) t = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
            if (!t.isValid()) t = QTime::fromString(s.left(5), QStringLiteral("HH:mm"));
            return t.isValid() ? QVariant(t) : stored;
        }
        case QMetaType::QString:
            return stored.typeId() == QMetaType::QString ? stored : QVariant(stored.toString());
        default:
            return stored;
    }
}

ResultSet readAll(Stmt& st) {
    ResultSet rs;
    sqlite3_stmt* h = st.handle();
    // The first step comes before the columns are read: a statement prepared before a schema
    // change is compiled again inside step, and "SELECT *" may then have other columns.
    bool row = st.step();
    const int n = st.columnCount();
    rs.columns.reserve(n);
    QList<QMetaType::Type> types;
    for (int i = 0; i < n; ++i) {
        Column c;
        c.name = st.columnName(i);
        const char* decl = sqlite3_column_decltype(h, i);
        if (decl) {
            c.declType = QString::fromUtf8(decl);
            c.type = typeFromDecl(c.declType, &c.size);
        }
        if (const char* t = sqlite3_column_table_name(h, i)) c.table = QString::fromUtf8(t);
        if (const char* o = sqlite3_column_origin_name(h, i)) c.baseName = QString::fromUtf8(o);
        rs.columns.append(c);
        types.append(c.type);
    }
    for (; row; row = st.step()) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) values.append(fromStorage(st.value(i), types[i]));
        rs.rows.append(std::move(values));
    }
    // Columns without a declared type (expressions) take the type of their first non-null value.
    for (int i = 0; i < n; ++i) {
        if (rs.columns[i].type != QMetaType::UnknownType) continue;
        for (const auto& r : rs.rows) {
            if (!r[i].isNull()) {
                rs.columns[i].type = QMetaType::Type(r[i].typeId());
                break;
            }
        }
    }
    return rs;
}

Savepoint::Savepoint(sqlite3* db, const char* name) : m_db(db), m_name(name) {
    execScript(db, QStringLiteral("SAVEPOINT ") + QString::fromLatin1(m_name));
}

Savepoint::~Savepoint() {
    if (m_done) return;
    const QByteArray sql = "ROLLBACK TO " + m_name + "; RELEASE " + m_name;
    sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
}

void Savepoint::release() {
    execScript(m_db, QStringLiteral("RELEASE ") + QString::fromLatin1(m_name));
    m_done = true;
}

}  // namespace tavro::sql::lite
