#pragma once
// Internal to the T-SQL adaptation: date and time texts as the helper functions read and write
// them. Stored date-times are "yyyy-MM-dd HH:mm:ss.zzz", dates "yyyy-MM-dd".
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace tavro::sql::tsql::detail {

struct ParsedDate {
    // Wall-clock time as written, kept in UTC so that no time-zone rule moves it (and no zone
    // lookup slows it down).
    QDateTime value;
    bool dateOnly = false;  // no time was written
    bool timeOnly = false;  // no date was written (1900-01-01, as T-SQL)
};

// Reads a date/time text: "yyyy-MM-dd[ HH:mm[:ss[.f]]]" (also with 'T'), "yyyyMMdd",
// "dd.MM.yyyy", "dd/MM/yyyy", "dd-MM-yyyy" (day first; month first for styles 101 and 110),
// "HH:mm[:ss[.f]]". An empty text is 1900-01-01, as in T-SQL. False when unreadable.
bool parseDateText(QStringView s, int style, ParsedDate* out);

// Writes a date-time in a CONVERT style (101-114, 120, 121, 126, 23, 0/100, and the two-digit
// year styles 1-12). Unknown styles write the stored form.
QString formatStyle(const QDateTime& dt, int style);

// Date parts by any of their T-SQL names ("day", "dd", "d"); an empty text when unknown.
QString canonicalPart(QStringView part);

QDateTime dateAdd(const QString& part, qint64 n, const QDateTime& dt, bool* ok);
qint64 dateDiff(const QString& part, const QDateTime& a, const QDateTime& b, bool* ok);
qint64 datePart(const QString& part, const QDateTime& dt, bool* ok);

}  // namespace tavro::sql::tsql::detail
