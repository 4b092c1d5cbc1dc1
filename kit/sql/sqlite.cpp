#include "kit/sql/sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "kit/sql/tsqltokenizer.h"

namespace tavro::sql::lite {
namespace {

[[noreturn]] void fail(sqlite3* db, const QString& statement = {}) {
    throw SqlError(QString::fromUtf8(db ? sqlite3_errmsg(db) : "SQLite: no database handle"),
                   statement);
}

// Digits of s[0..n), or -1 when one is not a digit.
template <typename C>
int digitsAt(const C* s, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned c = unsigned(s[i]);
        if (c < '0' || c > '9') return -1;
        v = v * 10 + int(c - '0');
    }
    return v;
}

// A stored date-time text: "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.zzz]]" (also with 'T'). Works on
// UTF-8 bytes and on UTF-16 alike, without building any intermediate text.
template <typename C>
bool parseStamp(const C* s, int n, QDate* date, QTime* time) {
    if (n < 10 || unsigned(s[4]) != '-' || unsigned(s[7]) != '-') return false;
    const int y = digitsAt(s, 4), mo = digitsAt(s + 5, 2), d = digitsAt(s + 8, 2);
    if (y < 0 || mo < 0 || d < 0) return false;
    *date = QDate(y, mo, d);
    if (!date->isValid()) return false;
    *time = QTime(0, 0);
    if (n < 16) return true;
    const unsigned sep = unsigned(s[10]);
    if ((sep != ' ' && sep != 'T') || unsigned(s[13]) != ':') return false;
    const int h = digitsAt(s + 11, 2), mi = digitsAt(s + 14, 2);
    int sec = 0, ms = 0;
    if (n >= 19 && unsigned(s[16]) == ':') sec = digitsAt(s + 17, 2);
    if (n >= 21 && unsigned(s[19]) == '.') {
        int digits = 0;
        for (int i = 20; i < n && i < 23; ++i, ++digits) {
            const unsigned c = unsigned(s[i]);
            if (c < '0' || c > '9') break;
            ms = ms * 10 + int(c - '0');
        }
        for (; digits < 3; ++digits) ms *= 10;
    }
    if (h < 0 || mi < 0 || sec < 0) return false;
    *time = QTime(h, mi, sec, ms);
    return time->isValid();
}

QDateTime parseDateTime(const QString& s) {
    QDate d;
    QTime t;
    if (!parseStamp(reinterpret_cast<const char16_t*>(s.utf16()), int(s.size()), &d, &t)) return {};
    return localDateTime(d, t);
}

bool hasSurrogate(const QString& s) {
    for (QChar c : s)
        if (c.isSurrogate()) return true;
    return false;
}

}  // namespace

QByteArray toUtf8Checked(const QString& s) {
    if (hasSurrogate(s)) {
        // Pairs are fine; a half of one cannot be written as UTF-8 and would come back as '?'.
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            if (c.isSurrogate())
                throw SqlError(
                    QStringLiteral("Metin saklanamayan bir karakter içeriyor (%1. karakter, "
                                   "eşi olmayan vekil karakter U+%2).")
                        .arg(i + 1)
                        .arg(c.unicode(), 4, 16, QLatin1Char('0')));
        }
    }
    return s.toUtf8();
}

QString fromUtf8Stored(const char* p, int bytes) {
    if (!p) return {};
    if (bytes <= 0) return QStringLiteral("");  // empty, not NULL
    // QString::fromUtf8 drops a leading byte-order mark; here it is part of the text.
    if (bytes >= 3 && quint8(p[0]) == 0xEF && quint8(p[1]) == 0xBB && quint8(p[2]) == 0xBF)
        return QChar(0xFEFF) + QString::fromUtf8(p + 3, bytes - 3);
    return QString::fromUtf8(p, bytes);
}

QDateTime localDateTime(const QDate& d, const QTime& t) {
    constexpr int kNoOffset = std::numeric_limits<int>::min();
    thread_local std::unordered_map<qint64, int> offsets;
    const qint64 day = d.toJulianDay();
    auto it = offsets.find(day);
    if (it == offsets.end()) {
        const QDateTime first(d, QTime(0, 0)), last(d, QTime(23, 59, 59, 999));
        const int off =
            first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc()
                ? first.offsetFromUtc()
                : kNoOffset;
        if (offsets.size() >= 8192) offsets.clear();
        it = offsets.emplace(day, off).first;
    }
    if (it->second == kNoOffset) return QDateTime(d, t);
    return QDateTime(d, t, Qt::OffsetFromUTC, it->second);
}

namespace {
// Digits of v, zero-padded to `width`, written backwards from `end`.
void digits(char* end, int v, int width) {
    for (int i = 0; i < width; ++i, v /= 10) *--end = char('0' + v % 10);
}
}  // namespace

QString dateTimeText(const QDate& d, const QTime& t) {
    if (!d.isValid() || d.year() < 0 || d.year() > 9999) return {};
    char b[] = "0000-00-00 00:00:00.000";
    digits(b + 4, d.year(), 4);
    digits(b + 7, d.month(), 2);
    digits(b + 10, d.day(), 2);
    if (t.isValid()) {
        digits(b + 13, t.hour(), 2);
        digits(b + 16, t.minute(), 2);
        digits(b + 19, t.second(), 2);
        digits(b + 23, t.msec(), 3);
    }
    return QString::fromLatin1(b, 23);
}

QString dateTimeText(const QDateTime& t) {
    return t.isValid() ? dateTimeText(t.date(), t.time()) : QString();
}

QString dateText(const QDate& d) { return dateTimeText(d, QTime()).left(10); }

QVariant toStorage(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime t = v.toDateTime();
            return t.isValid() ? QVariant(dateTimeText(t)) : QVariant();
        }
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            return d.isValid() ? QVariant(dateText(d)) : QVariant();
        }
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        default:
            return v;
    }
}

namespace {
// A statement text for sqlite3_prepare: SQLite would stop reading at a NUL, so one is refused.
QByteArray statementText(const QString& sql) {
    if (sql.contains(QChar(0)))
        throw SqlError(QStringLiteral("Komut metni NUL karakteri içeriyor; metin değerleri "
                                      "parametre olarak verilmelidir."),
                       sql.left(sql.indexOf(QChar(0))));
    return toUtf8Checked(sql);
}
}  // namespace

Stmt::Stmt(sqlite3* db, const QString& sql) : Stmt(db, statementText(sql).constData()) {}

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
            const QByteArray u = toUtf8Checked(v.toString());
            rc = sqlite3_bind_text64(m_stmt, index, u.constData(), sqlite3_uint64(u.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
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
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    if (!p) return {};
    return fromUtf8Stored(p, sqlite3_column_bytes(m_stmt, i));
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

QVariant Stmt::typedValue(int i, QMetaType::Type type) const {
    const int storage = sqlite3_column_type(m_stmt, i);
    if (storage == SQLITE_NULL) return {};
    // The common pairs are read straight from SQLite; the rest go through fromStorage.
    switch (type) {
        case QMetaType::Int:
            if (storage == SQLITE_INTEGER) return QVariant(int(sqlite3_column_int64(m_stmt, i)));
            break;
        case QMetaType::LongLong:
            if (storage == SQLITE_INTEGER) return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
            break;
        case QMetaType::Double:
            if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
                return QVariant(sqlite3_column_double(m_stmt, i));
            break;
        case QMetaType::Bool:
            if (storage == SQLITE_INTEGER) return QVariant(sqlite3_column_int64(m_stmt, i) != 0);
            break;
        case QMetaType::QString:
            if (storage == SQLITE_TEXT) return QVariant(text(i));
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            if (storage == SQLITE_TEXT) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
                QDate d;
                QTime t;
                if (p && parseStamp(p, sqlite3_column_bytes(m_stmt, i), &d, &t))
                    return type == QMetaType::QDate ? QVariant(d) : QVariant(localDateTime(d, t));
            }
            break;
        case QMetaType::UnknownType:
            return value(i);
        default:
            break;
    }
    return fromStorage(value(i), type);
}

void execScript(sqlite3* db, const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, statementText(sql).constData(), nullptr, nullptr, &err) != SQLITE_OK) {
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

namespace {

struct StatementCache {
    std::mutex mutex;
    std::unordered_map<sqlite3*, std::unordered_map<QString, std::unique_ptr<Stmt>>> byDb;
};
StatementCache& statementCache() {
    static StatementCache* cache = new StatementCache;  // lives as long as handles may
    return *cache;
}

// Resets a kept statement when it goes out of use, whatever happens.
struct ResetOnExit {
    Stmt& st;
    ~ResetOnExit() { st.reset(); }
};

}  // namespace

Stmt& cached(sqlite3* db, const QString& sql) {
    StatementCache& c = statementCache();
    std::lock_guard lock(c.mutex);
    auto& mine = c.byDb[db];
    auto it = mine.find(sql);
    if (it == mine.end()) {
        if (mine.size() >= 256) mine.clear();
        it = mine.emplace(sql, std::make_unique<Stmt>(db, sql)).first;
    }
    it->second->reset();  // a use that failed half-way may have left bindings behind
    return *it->second;
}

int cachedExec(sqlite3* db, const QString& sql, const QVariantList& args) {
    Stmt& st = cached(db, sql);
    ResetOnExit done{st};
    bindAll(st, args);
    return st.exec();
}

QVariant cachedScalar(sqlite3* db, const QString& sql, const QVariantList& args) {
    Stmt& st = cached(db, sql);
    ResetOnExit done{st};
    bindAll(st, args);
    if (!st.step() || st.columnCount() == 0) return {};
    return st.value(0);
}

ResultSet cachedQuery(sqlite3* db, const QString& sql, const QVariantList& args) {
    Stmt& st = cached(db, sql);
    ResetOnExit done{st};
    bindAll(st, args);
    // Names and types only: routines read their own statements by position.
    ResultSet rs;
    bool row = st.step();
    const int n = st.columnCount();
    QList<QMetaType::Type> types;
    for (int i = 0; i < n; ++i) {
        Column c;
        c.name = st.columnName(i);
        if (const char* decl = sqlite3_column_decltype(st.handle(), i))
            c.type = typeFromDecl(QString::fromUtf8(decl));
        types.append(c.type);
        rs.columns.append(c);
    }
    const QMetaType::Type* readAs = types.constData();
    for (; row; row = st.step()) {
        // Each value is made in its slot: the slots start as NULLs, which own nothing, so one is
        // built over without being destroyed first (no temporary, no move, no append).
        QVariantList values(n);
        QVariant* slot = values.data();
        for (int i = 0; i < n; ++i) new (slot + i) QVariant(st.typedValue(i, readAs[i]));
        rs.rows.append(std::move(values));
    }
    return rs;
}

void dropCached(sqlite3* db) {
    StatementCache& c = statementCache();
    std::lock_guard lock(c.mutex);
    c.byDb.erase(db);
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
            const QString s = stored.toString();
            QDate d;
            QTime t;
            if (!parseStamp(reinterpret_cast<const char16_t*>(s.utf16()), int(s.size()), &d, &t))
                return stored;
            return QVariant(d);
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
    readRows(st, row, types, rs);
    return rs;
}

void readRows(Stmt& st, bool row, const QList<QMetaType::Type>& types, ResultSet& rs) {
    const int n = int(types.size());
    const QMetaType::Type* readAs = types.constData();
    for (; row; row = st.step()) {
        // Each value is made in its slot: the slots start as NULLs, which own nothing, so one is
        // built over without being destroyed first (no temporary, no move, no append).
        QVariantList values(n);
        QVariant* slot = values.data();
        for (int i = 0; i < n; ++i) new (slot + i) QVariant(st.typedValue(i, readAs[i]));
        rs.rows.append(std::move(values));
    }
    for (int i = 0; i < n; ++i) {
        if (rs.columns[i].type != QMetaType::UnknownType) continue;
        for (const auto& r : rs.rows) {
            if (!r[i].isNull()) {
                rs.columns[i].type = QMetaType::Type(r[i].typeId());
                break;
            }
        }
    }
}

namespace {

// The affinity SQLite gives a declared type, by its own rules.
char affinityOf(const QString& declType) {
    const QString t = declType.toUpper();
    if (t.contains(QLatin1String("INT"))) return 'I';
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return 'T';
    if (t.contains(QLatin1String("BLOB")) || t.trimmed().isEmpty()) return 'B';
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return 'R';
    return 'N';
}

// Where the declared type of `column` stands in a CREATE TABLE text: [*from, *to).
bool findColumnType(const QString& create, const QString& column, int* from, int* to) {
    using tsql::TokenKind;
    const tsql::Tokens tokens = tsql::tokenize(create);
    auto offset = [&](const tsql::Token& t) { return int(t.text.data() - create.constData()); };
    int depth = 0;
    bool atItem = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const tsql::Token& t = tokens[i];
        if (t.isTrivia()) continue;
        if (t.kind == TokenKind::LParen) {
            if (++depth == 1) atItem = true;
            continue;
        }
        if (t.kind == TokenKind::RParen) {
            --depth;
            continue;
        }
        if (depth == 1 && t.kind == TokenKind::Comma) {
            atItem = true;
            continue;
        }
        if (!atItem) continue;
        atItem = false;
        if (!t.isWordLike() || t.name().compare(column, Qt::CaseInsensitive) != 0) continue;
        // The type: words (and one parenthesised size) up to the first constraint.
        *from = *to = offset(t) + int(t.text.size());
        int level = 0;
        for (size_t j = i + 1; j < tokens.size(); ++j) {
            const tsql::Token& u = tokens[j];
            if (u.isTrivia()) continue;
            if (level == 0 && (u.kind == TokenKind::Comma || u.kind == TokenKind::RParen ||
                               u.isAny({"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK",
                                        "DEFAULT", "COLLATE", "REFERENCES", "GENERATED", "AS"})))
                break;
            if (u.kind == TokenKind::LParen) ++level;
            if (u.kind == TokenKind::RParen) --level;
            if (*to == offset(t) + int(t.text.size())) *from = offset(u);
            *to = offset(u) + int(u.text.size());
        }
        return true;
    }
    return false;
}

}  // namespace

void alterColumnType(sqlite3* db, const QString& table, const QString& column,
                     const QString& type) {
    for (QChar c : type)
        if (!c.isLetterOrNumber() && c != u' ' && c != u'(' && c != u')' && c != u',' && c != u'_')
            throw SqlError(QStringLiteral("Geçersiz sütun türü: ") + type);
    const ResultSet t = query(
        db,
        QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                       "COLLATE NOCASE"),
        {table});
    if (t.isEmpty()) throw SqlError(QStringLiteral("Tablo bulunamadı: ") + table);
    const QString name = t.value(0, 0).toString();
    const ResultSet c = query(db,
                              QStringLiteral("SELECT type, pk FROM pragma_table_info(?1) WHERE "
                                             "name = ?2 COLLATE NOCASE"),
                              {name, column});
    if (c.isEmpty()) throw SqlError(QStringLiteral("Sütun bulunamadı: %1.%2").arg(name, column));
    const QString old = c.value(0, 0).toString();
    const bool rowKey = c.value(0, 1).toInt() != 0 &&
                        old.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    if (affinityOf(old) != affinityOf(type) || rowKey)
        throw SqlError(QStringLiteral("SQLite'ta %1.%2 sütununun türü %3 iken %4 yapılamaz; yalnız "
                                      "aynı türde genişletme yapılabilir.")
                           .arg(name, column, old, type));
    QString create = t.value(0, 1).toString();
    int from = 0, to = 0;
    if (!findColumnType(create, column, &from, &to))
        throw SqlError(QStringLiteral("Sütun tanımı okunamadı: %1.%2").arg(name, column));
    create.replace(from, to - from, from == to ? u' ' + type : type);
    const qint64 version = scalar(db, QStringLiteral("PRAGMA schema_version")).toLongLong();
    Savepoint sp(db, "tavro_alter");
    execScript(db, QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        exec(db,
             QStringLiteral("UPDATE sqlite_schema SET sql = ?1 WHERE type = 'table' AND name = ?2"),
             {create, name});
        execScript(db, QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    } catch (...) {
        sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        throw;
    }
    execScript(db, QStringLiteral("PRAGMA writable_schema = OFF"));
    sp.release();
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
