// The tsql_ scalar functions that translated statements call.
#include <sqlite3.h>

#include <QUuid>
#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/os/clock.h"
#include "kit/sql/sqlite.h"
#include "kit/sql/tsql.h"
#include "kit/sql/tsqldates.h"

namespace tavro::sql::tsql {

using namespace detail;

namespace {

QString argText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

QString storedForm(const QDateTime& dt) {
    return dt.toString(QLatin1String(lite::kDateTimeFormat));
}

// A date/time argument: text in any form parseDateText reads, or a number of days since
// 1900-01-01 (as T-SQL converts numbers to DATETIME).
bool argDate(sqlite3_value* v, int style, ParsedDate* out) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double days = sqlite3_value_double(v);
        if (!(std::abs(days) < 3.0e6)) return false;  // beyond year 9999 (or not a number)
        const QDateTime base(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
        *out = ParsedDate();
        out->value = base.addMSecs(qint64(std::llround(days * 86400000.0)));
        return true;
    }
    return parseDateText(argText(v), style, out);
}

// The wall-clock fields of a time, without its zone.
QDateTime wallClock(const QDateTime& t) { return QDateTime(t.date(), t.time(), Qt::UTC); }

void getdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, storedForm(wallClock(os::Clock::now())));
}

void getutcdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, storedForm(os::Clock::now().toUTC()));
}

void newid(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

QString conversionError(const QString& value, const QString& type) {
    return QStringLiteral("Dönüştürme başarısız: '%1' değeri %2 türüne çevrilemedi.")
        .arg(value, type);
}

void convertDate(sqlite3_context* ctx, const QString& type, sqlite3_value* v, int style) {
    ParsedDate d;
    if (!argDate(v, style, &d)) {
        resultError(ctx, conversionError(argText(v), type));
        return;
    }
    if (type == u"DATE") {
        resultText(ctx, d.value.toString(QLatin1String(lite::kDateFormat)));
    } else if (type == u"TIME") {
        // time(7): seven fractional digits
        resultText(ctx, d.value.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("0000"));
    } else if (type == u"SMALLDATETIME") {
        QDateTime m = d.value.addSecs(30);
        m.setTime(QTime(m.time().hour(), m.time().minute()));
        resultText(ctx, storedForm(m));
    } else {
        resultText(ctx, storedForm(d.value));
    }
}

// tsql_convert(type, value[, style])
void convert(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    // "NVARCHAR(10)", "DECIMAL(18,2)": the name and the sizes in parentheses
    const QString written = argText(argv[0]).toUpper();
    const qsizetype paren = written.indexOf(u'(');
    const QString type = (paren < 0 ? written : written.left(paren)).trimmed();
    const QStringList sizes =
        paren < 0 ? QStringList()
                  : written.mid(paren + 1).remove(u')').split(u',', Qt::SkipEmptyParts);
    const int style = argc > 2 && !isNull(argv[2]) ? sqlite3_value_int(argv[2]) : -1;
    if (type == u"DATE" || type == u"TIME" || type.startsWith(u"DATETIME") ||
        type == u"SMALLDATETIME") {
        convertDate(ctx, type, argv[1], style);
        return;
    }
    const QString text = argText(argv[1]);
    if (type == u"BIT") {
        const int t = sqlite3_value_type(argv[1]);
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
            sqlite3_result_int(ctx, sqlite3_value_double(argv[1]) != 0 ? 1 : 0);
        } else if (text.compare(u"true", Qt::CaseInsensitive) == 0) {
            sqlite3_result_int(ctx, 1);
        } else if (text.compare(u"false", Qt::CaseInsensitive) == 0) {
            sqlite3_result_int(ctx, 0);
        } else {
            bool ok = false;
            const double n = text.trimmed().toDouble(&ok);
            if (!ok)
                resultError(ctx, conversionError(text, type));
            else
                sqlite3_result_int(ctx, n != 0 ? 1 : 0);
        }
        return;
    }
    if (type == u"UNIQUEIDENTIFIER") {
        QString s = text.trimmed();
        if (s.startsWith(u'{') && s.endsWith(u'}')) s = s.mid(1, s.size() - 2);
        const QUuid id = QUuid::fromString(s);
        if (s.size() != 36 ||
            (id.isNull() && s != QLatin1String("00000000-0000-0000-0000-000000000000")))
            resultError(ctx, conversionError(text, type));
        else
            resultText(ctx, s.toUpper());
        return;
    }
    if (type == u"NVARCHAR" || type == u"VARCHAR" || type == u"CHAR" || type == u"NCHAR") {
        int length = 30;
        if (!sizes.isEmpty()) length = sizes[0].trimmed() == u"MAX" ? -1 : sizes[0].toInt();
        QString out = text;
        ParsedDate d;
        if (style >= 0 && sqlite3_value_type(argv[1]) == SQLITE_TEXT && parseDateText(text, -1, &d))
            out = formatStyle(d.value, style);
        if (length >= 0 && out.size() > length) out.truncate(length);
        resultText(ctx, out);
        return;
    }
    if (type == u"INT" || type == u"INTEGER" || type == u"BIGINT" || type == u"SMALLINT" ||
        type == u"TINYINT") {
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (ok) {
            sqlite3_result_int64(ctx, n);
        } else {
            const double f = text.trimmed().toDouble(&ok);
            if (ok && sqlite3_value_type(argv[1]) != SQLITE_TEXT)
                sqlite3_result_int64(ctx, qlonglong(std::trunc(f)));
            else
                resultError(ctx, conversionError(text, type));
        }
        return;
    }
    bool ok = false;
    double f = text.trimmed().toDouble(&ok);
    if (!ok) {
        resultError(ctx, conversionError(text, type));
        return;
    }
    if (type == u"DECIMAL" || type == u"NUMERIC" || type == u"MONEY") {
        int scale = type == u"MONEY" ? 4 : 0;
        if (sizes.size() > 1) scale = std::clamp(sizes[1].trimmed().toInt(), 0, 38);
        const double p = std::pow(10.0, scale);
        f = std::round(f * p) / p;
    }
    sqlite3_result_double(ctx, f);
}

bool partArg(sqlite3_context* ctx, sqlite3_value* v, QString* part) {
    *part = canonicalPart(argText(v));
    if (part->isEmpty()) {
        resultError(ctx, QStringLiteral("Tanınmayan tarih bölümü: %1").arg(argText(v)));
        return false;
    }
    return true;
}

bool dateArg(sqlite3_context* ctx, sqlite3_value* v, ParsedDate* d) {
    if (!argDate(v, -1, d)) {
        resultError(ctx, conversionError(argText(v), QStringLiteral("DATETIME")));
        return false;
    }
    return true;
}

void dateadd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString part;
    ParsedDate d;
    if (!partArg(ctx, argv[0], &part) || !dateArg(ctx, argv[2], &d)) return;
    const qint64 n = sqlite3_value_int64(argv[1]);
    bool ok = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    const QDateTime r = ok ? dateAdd(part, n, d.value, &ok) : QDateTime();
    if (!ok || !r.isValid() || r.date().year() < 1 || r.date().year() > 9999) {
        resultError(ctx, QStringLiteral("Tarih taşması: %1 %2 eklenemedi.").arg(n).arg(part));
        return;
    }
    // A date stays a date, as DATEADD keeps its argument's type.
    const bool keepDate = d.dateOnly && (part == u"year" || part == u"quarter" ||
                                         part == u"month" || part == u"day" || part == u"week" ||
                                         part == u"dayofyear" || part == u"weekday");
    resultText(ctx, keepDate ? r.toString(QLatin1String(lite::kDateFormat)) : storedForm(r));
}

void datediff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString part;
    ParsedDate a, b;
    if (!partArg(ctx, argv[0], &part) || !dateArg(ctx, argv[1], &a) || !dateArg(ctx, argv[2], &b))
        return;
    bool ok = false;
    const qint64 n = dateDiff(part, a.value, b.value, &ok);
    if (ok)
        sqlite3_result_int64(ctx, n);
    else
        resultError(ctx, QStringLiteral("Tanınmayan tarih bölümü: %1").arg(part));
}

void datepart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString part;
    ParsedDate d;
    if (!partArg(ctx, argv[0], &part) || !dateArg(ctx, argv[1], &d)) return;
    bool ok = false;
    const qint64 n = datePart(part, d.value, &ok);
    if (ok)
        sqlite3_result_int64(ctx, n);
    else
        resultError(ctx, QStringLiteral("Tanınmayan tarih bölümü: %1").arg(part));
}

// tsql_charindex(needle, haystack[, start]): 1-based, 0 when absent; letter case ignored as
// under the platform's collation.
void charindex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString needle = argText(argv[0]), hay = argText(argv[1]);
    const qsizetype start = argc > 2 ? std::max<qint64>(1, sqlite3_value_int64(argv[2])) : 1;
    if (needle.isEmpty()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const qsizetype at = hay.indexOf(needle, start - 1, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

// tsql_columnproperty(table, column, property): IsComputed, AllowsNull, IsIdentity.
void columnproperty(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString table = argText(argv[0]);
    table = table.mid(table.lastIndexOf(u'.') + 1);
    if (table.startsWith(u'[') && table.endsWith(u']')) table = table.mid(1, table.size() - 2);
    const QByteArray t = table.toUtf8();
    const QByteArray c = argText(argv[1]).toUtf8();
    const QString property = argText(argv[2]);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "SELECT hidden, \"notnull\", pk, type FROM pragma_table_xinfo(?1) "
        "WHERE name = ?2 COLLATE NOCASE";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, c.constData(), int(c.size()), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_ROW) {
        sqlite3_result_null(ctx);  // no such column, as OBJECT_ID gives NULL for no such table
    } else if (property.compare(u"IsComputed", Qt::CaseInsensitive) == 0) {
        const int hidden = sqlite3_column_int(st, 0);
        sqlite3_result_int(ctx, hidden == 2 || hidden == 3 ? 1 : 0);
    } else if (property.compare(u"AllowsNull", Qt::CaseInsensitive) == 0) {
        sqlite3_result_int(ctx, sqlite3_column_int(st, 1) ? 0 : 1);
    } else if (property.compare(u"IsIdentity", Qt::CaseInsensitive) == 0) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        sqlite3_result_int(
            ctx, sqlite3_column_int(st, 2) == 1 && type && qstricmp(type, "INTEGER") == 0 ? 1 : 0);
    } else {
        sqlite3_result_null(ctx);
    }
    sqlite3_finalize(st);
}

struct Def {
    const char* name;
    int args;
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// GETDATE is a runtime constant of the statement in T-SQL: declaring it deterministic lets
// SQLite compute it once per run of the statement instead of once per row.
const Def kDefs[] = {
    {"tsql_getdate", 0, true, getdate},
    {"tsql_getutcdate", 0, true, getutcdate},
    {"tsql_newid", 0, false, newid},
    {"tsql_convert", 2, true, convert},
    {"tsql_convert", 3, true, convert},
    {"tsql_dateadd", 3, true, dateadd},
    {"tsql_datediff", 3, true, datediff},
    {"tsql_datepart", 2, true, datepart},
    {"tsql_charindex", 2, true, charindex},
    {"tsql_charindex", 3, true, charindex},
    {"tsql_columnproperty", 3, false, columnproperty},
};

}  // namespace

QStringList helperFunctionNames() {
    QStringList names;
    for (const Def& d : kDefs)
        if (!names.contains(QLatin1String(d.name))) names << QLatin1String(d.name);
    return names;
}

void registerHelperFunctions(sqlite3* db) {
    for (const Def& d : kDefs) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, d.name, d.args, flags, nullptr, d.fn, nullptr, nullptr,
                                   nullptr);
    }
}

}  // namespace tavro::sql::tsql
