/*
 * Reads date texts, writes date-times in T-SQL's numbered styles, and adds, compares and splits
 * them by date part. parseDateText moves one position through the text, handing it to readNumber
 * and readTime, and accepts the text only when that position reaches the end. The arithmetic
 * functions know just the full part names that canonicalPart returns, so abbreviations must pass
 * through it first. They report a part they do not handle through ok. No state is kept between
 * calls, and parsed values are marked UTC, so no daylight saving change shifts them.
 */
#include "kit/sql/tsqldates.h"

#include <QLocale>

namespace tavro::sql::tsql::detail {

namespace {

// Reads digits at i; returns their value and count.
int readNumber(QStringView s, qsizetype& i, int* digits) {
    int v = 0, n = 0;
    // Nine digits always fit an int. Further digits stay unread for the caller to refuse or skip;
    // with no digit at all the count is 0 and i does not move.
    while (i < s.size() && s[i].isDigit() && n < 9) {
        v = v * 10 + (s[i].unicode() - u'0');
        ++i;
        ++n;
    }
    *digits = n;
    return v;
}

bool readTime(QStringView s, qsizetype& i, QTime* out) {
    int d = 0;
    const int h = readNumber(s, i, &d);
    // The hour may have one or two digits, but minutes and seconds need exactly two. Seconds and
    // their fraction are optional.
    if (d < 1 || d > 2 || i >= s.size() || s[i] != u':') return false;
    ++i;
    const int m = readNumber(s, i, &d);
    if (d != 2) return false;
    int sec = 0, ms = 0;
    if (i < s.size() && s[i] == u':') {
        ++i;
        sec = readNumber(s, i, &d);
        if (d != 2) return false;
        if (i < s.size() && (s[i] == u'.' || s[i] == u':')) {
            ++i;
            int frac = readNumber(s, i, &d);
            while (i < s.size() && s[i].isDigit()) ++i;  // digits beyond milliseconds
            // The fraction is brought to three digits, cutting rather than rounding: ".1234567"
            // gives 123 and ".5" gives 500.
            while (d > 3) {
                frac /= 10;
                --d;
            }
            while (d < 3) {
                frac *= 10;
                ++d;
            }
            ms = frac;
        }
    }
    while (i < s.size() && s[i] == u' ') ++i;
    // On the 12-hour clock 1 PM is 13 and 12 AM is 0, while 12 PM stays 12.
    if (i + 1 < s.size() && (s[i + 1] == u'M' || s[i + 1] == u'm')) {
        const QChar ap = s[i].toUpper();
        if (ap == u'P' && h < 12)
            *out = QTime(h + 12, m, sec, ms);
        else if (ap == u'A' && h == 12)
            *out = QTime(0, m, sec, ms);
        else
            *out = QTime(h, m, sec, ms);
        i += 2;
    } else {
        *out = QTime(h, m, sec, ms);
    }
    // QTime does the range check, so an hour of 25 or a minute of 61 fails here.
    return out->isValid();
}

}  // namespace

// Use out only when this returns true: dateOnly is already set when reading the time fails.
bool parseDateText(QStringView s, int style, ParsedDate* out) {
    s = s.trimmed();
    *out = ParsedDate();
    // T-SQL converts an empty text to its base date, 1900-01-01, at midnight.
    if (s.isEmpty()) {
        out->value = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
        out->dateOnly = true;
        return true;
    }
    qsizetype i = 0;
    int d1 = 0;
    const int n1 = readNumber(s, i, &d1);
    // A colon after the first number means a time without a date. The position goes back to 0 so
    // that readTime sees the hour again, and the date becomes 1900-01-01.
    if (i < s.size() && s[i] == u':') {
        i = 0;
        QTime t;
        if (!readTime(s, i, &t) || i != s.size()) return false;
        out->value = QDateTime(QDate(1900, 1, 1), t, Qt::UTC);
        out->timeOnly = true;
        return true;
    }
    QDate date;
    if (d1 == 8 && (i == s.size() || s[i] == u' ' || s[i] == u'T')) {
        // "20261220" splits by division: 20261220 / 10000 is 2026, 202612 % 100 is 12 and the last
        // two digits are 20.
        date = QDate(n1 / 10000, n1 / 100 % 100, n1 % 100);
    } else {
        if (i >= s.size()) return false;
        const QChar sep = s[i];
        if (sep != u'-' && sep != u'.' && sep != u'/') return false;
        ++i;
        int d2 = 0, d3 = 0;
        const int n2 = readNumber(s, i, &d2);
        // Both separators must be the same, so "2026-12.20" is refused.
        if (i >= s.size() || s[i] != sep || d2 < 1 || d2 > 2) return false;
        ++i;
        const int n3 = readNumber(s, i, &d3);
        // Four digits in front are the year, followed by month and day whatever the style.
        if (d1 == 4 && d3 >= 1 && d3 <= 2)
            date = QDate(n1, n2, n3);
        else if (d1 >= 1 && d1 <= 2 && (d3 == 4 || d3 == 2)) {
            // Two-digit years turn at 50: 49 is 2049 and 50 is 1950.
            const int year = d3 == 2 ? (n3 < 50 ? 2000 + n3 : 1900 + n3) : n3;
            // "03/04/2026" is March 4 in these four styles and April 3 in every other one.
            const bool monthFirst = style == 101 || style == 110 || style == 1 || style == 10;
            date = monthFirst ? QDate(year, n1, n2) : QDate(year, n2, n1);
        } else {
            return false;
        }
    }
    // QDate refuses days that do not exist, such as February 30.
    if (!date.isValid()) return false;
    QTime time(0, 0);
    out->dateOnly = true;
    if (i < s.size() && (s[i] == u' ' || s[i] == u'T')) {
        while (i < s.size() && (s[i] == u' ' || s[i] == u'T')) ++i;
        if (i < s.size()) {
            if (!readTime(s, i, &time)) return false;
            out->dateOnly = false;
        }
    }
    // The offset is not applied: "2026-12-20T10:00:00+02:00" stays at 10:00.
    if (i < s.size() && (s[i] == u'Z' || s[i] == u'+' || s[i] == u'-'))
        i = s.size();  // an offset: kept as written, like DATETIME does with it
    if (i != s.size()) return false;
    out->value = QDateTime(date, time, Qt::UTC);
    return true;
}

// Styles 1 to 5 and 10 to 12 write a two-digit year, and the same number plus 100 writes four
// digits. QLocale::c() keeps the output independent of the user's locale.
QString formatStyle(const QDateTime& dt, int style) {
    const char* f = nullptr;
    switch (style) {
        case 1:
            f = "MM/dd/yy";
            break;
        case 101:
            f = "MM/dd/yyyy";
            break;
        case 2:
            f = "yy.MM.dd";
            break;
        case 102:
            f = "yyyy.MM.dd";
            break;
        case 3:
            f = "dd/MM/yy";
            break;
        case 103:
            f = "dd/MM/yyyy";
            break;
        case 4:
            f = "dd.MM.yy";
            break;
        case 104:
            f = "dd.MM.yyyy";
            break;
        case 5:
            f = "dd-MM-yy";
            break;
        case 105:
            f = "dd-MM-yyyy";
            break;
        case 8:
        case 108:
        case 24:
            f = "HH:mm:ss";
            break;
        case 10:
            f = "MM-dd-yy";
            break;
        case 110:
            f = "MM-dd-yyyy";
            break;
        case 11:
            f = "yy/MM/dd";
            break;
        case 111:
            f = "yyyy/MM/dd";
            break;
        case 12:
            f = "yyMMdd";
            break;
        case 112:
            f = "yyyyMMdd";
            break;
        case 114:
            f = "HH:mm:ss:zzz";
            break;
        case 20:
        case 120:
            f = "yyyy-MM-dd HH:mm:ss";
            break;
        case 21:
        case 121:
        case 25:
            f = "yyyy-MM-dd HH:mm:ss.zzz";
            break;
        case 23:
            f = "yyyy-MM-dd";
            break;
        case 126:
        case 127:
            f = "yyyy-MM-ddTHH:mm:ss.zzz";
            break;
        case 0:
        case 100: {
            // "Dec 20 2026 11:08PM"
            const QLocale c = QLocale::c();
            QString s = c.toString(dt, QStringLiteral("MMM dd yyyy "));
            // Hours 0 and 12 both show as 12, and 23 shows as 11. A one-digit hour is padded with
            // a blank, not a zero.
            const int h = dt.time().hour() % 12 == 0 ? 12 : dt.time().hour() % 12;
            s += QString::number(h).rightJustified(2, u' ') + u':' +
                 QString::number(dt.time().minute()).rightJustified(2, u'0') +
                 (dt.time().hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
            return s;
        }
        // An unknown style is not an error; it gives the same form as style 121.
        default:
            f = "yyyy-MM-dd HH:mm:ss.zzz";
            break;
    }
    return QLocale::c().toString(dt, QLatin1String(f));
}

// An unknown name gives an empty string, which dateAdd, dateDiff and datePart then refuse with ok
// set to false.
QString canonicalPart(QStringView p) {
    const QString s = p.toString().toLower();
    auto any = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (s == QLatin1String(n)) return true;
        return false;
    };
    if (any({"year", "yy", "yyyy"})) return QStringLiteral("year");
    if (any({"quarter", "qq", "q"})) return QStringLiteral("quarter");
    if (any({"month", "mm", "m"})) return QStringLiteral("month");
    // The short forms are easy to mix up: "y" is the day of the year, not the year, and "m" is the
    // month while "n" is the minute.
    if (any({"dayofyear", "dy", "y"})) return QStringLiteral("dayofyear");
    if (any({"day", "dd", "d"})) return QStringLiteral("day");
    if (any({"week", "wk", "ww"})) return QStringLiteral("week");
    if (any({"weekday", "dw", "w"})) return QStringLiteral("weekday");
    if (any({"hour", "hh"})) return QStringLiteral("hour");
    if (any({"minute", "mi", "n"})) return QStringLiteral("minute");
    if (any({"second", "ss", "s"})) return QStringLiteral("second");
    if (any({"millisecond", "ms"})) return QStringLiteral("millisecond");
    if (any({"iso_week", "isowk", "isoww"})) return QStringLiteral("iso_week");
    return {};
}

QDateTime dateAdd(const QString& part, qint64 n, const QDateTime& dt, bool* ok) {
    *ok = true;
    if (part == u"year") return dt.addYears(int(n));
    // Qt moves a day the target month lacks to that month's last day, as T-SQL does: January 31
    // plus one month is the end of February.
    if (part == u"quarter") return dt.addMonths(int(n * 3));
    if (part == u"month") return dt.addMonths(int(n));
    // When adding, all three parts mean plain days. An iso_week cannot be added and ends with ok
    // set to false.
    if (part == u"day" || part == u"dayofyear" || part == u"weekday") return dt.addDays(n);
    if (part == u"week") return dt.addDays(n * 7);
    if (part == u"hour") return dt.addSecs(n * 3600);
    if (part == u"minute") return dt.addSecs(n * 60);
    if (part == u"second") return dt.addSecs(n);
    if (part == u"millisecond") return dt.addMSecs(n);
    *ok = false;
    return {};
}

namespace {

// Days since an epoch, for counting day and week boundaries.
qint64 dayNumber(const QDateTime& d) { return d.date().toJulianDay(); }

}  // namespace

qint64 dateDiff(const QString& part, const QDateTime& a, const QDateTime& b, bool* ok) {
    *ok = true;
    const QDate da = a.date(), db = b.date();
    // T-SQL counts the boundaries crossed, not whole periods elapsed.
    if (part == u"year") return db.year() - da.year();
    // From December 31, 2025 to January 1, 2026 this is 4 + 0 - 3 = 1, though only a day has
    // passed.
    if (part == u"quarter")
        return (db.year() - da.year()) * 4 + (db.month() - 1) / 3 - (da.month() - 1) / 3;
    if (part == u"month") return (db.year() - da.year()) * 12 + db.month() - da.month();
    const qint64 days = dayNumber(b) - dayNumber(a);
    if (part == u"day" || part == u"dayofyear" || part == u"weekday") return days;
    if (part == u"week") {
        // Weeks begin on Sunday; Julian day 0 was a Monday.
        auto weekOf = [](qint64 jd) { return (jd + 1) / 7; };
        return weekOf(dayNumber(b)) - weekOf(dayNumber(a));
    }
    const QTime ta = a.time(), tb = b.time();
    // Each finer unit builds on the coarser count, so boundaries are counted without rounding.
    // From 10:59 to 11:01 is 1 hour, and 60 + 1 - 59 = 2 minutes.
    const qint64 hours = days * 24 + tb.hour() - ta.hour();
    if (part == u"hour") return hours;
    const qint64 minutes = hours * 60 + tb.minute() - ta.minute();
    if (part == u"minute") return minutes;
    const qint64 seconds = minutes * 60 + tb.second() - ta.second();
    if (part == u"second") return seconds;
    if (part == u"millisecond") return seconds * 1000 + tb.msec() - ta.msec();
    *ok = false;
    return 0;
}

qint64 datePart(const QString& part, const QDateTime& dt, bool* ok) {
    *ok = true;
    const QDate d = dt.date();
    if (part == u"year") return d.year();
    if (part == u"quarter") return (d.month() - 1) / 3 + 1;
    if (part == u"month") return d.month();
    if (part == u"dayofyear") return d.dayOfYear();
    if (part == u"day") return d.day();
    // Qt numbers Monday 1 to Sunday 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday gives 7.
    if (part == u"weekday") return d.dayOfWeek() % 7 + 1;  // Sunday is 1 (DATEFIRST 7)
    if (part == u"week") {
        // The offset is how many days January 1 lies after a Sunday. In 2026 it is a Thursday,
        // offset 4: January 3 gives (2 + 4) / 7 + 1 = 1 and Sunday the 4th gives (3 + 4) / 7 + 1 =
        // 2.
        const int offset = QDate(d.year(), 1, 1).dayOfWeek() % 7;
        return (d.dayOfYear() - 1 + offset) / 7 + 1;
    }
    // ISO weeks can belong to the neighbouring year: January 1, 2027 gives 53.
    if (part == u"iso_week") return d.weekNumber();
    if (part == u"hour") return dt.time().hour();
    if (part == u"minute") return dt.time().minute();
    if (part == u"second") return dt.time().second();
    if (part == u"millisecond") return dt.time().msec();
    *ok = false;
    return 0;
}

}  // namespace tavro::sql::tsql::detail
