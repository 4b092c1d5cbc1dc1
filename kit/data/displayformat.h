#pragma once
// Number and date patterns in the classic form the windows declare ("#,##0.00", "dd.mm.yyyy
// hh:nn"), written with the workstation's separators. One helper, so every grid, label and
// report formats alike.
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace tavro::data {

// Formats `value` by a number pattern: '0' digit, '#' optional digit, '.' decimal separator,
// ',' thousands separators, quoted text ('..' or "..") as is, up to three sections
// "positive;negative;zero". Rounds half away from zero. An empty pattern gives the shortest
// general form (15 significant digits).
QString formatFloat(QStringView pattern, double value, const QLocale& locale = QLocale());

// Formats a date/time by a pattern: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, z zzz, ampm, '/' date and ':' time separator, quoted text.
QString formatDateTime(QStringView pattern, const QDateTime& value,
                       const QLocale& locale = QLocale());

// The workstation's date separator ('.' for Turkish).
QChar dateSeparator(const QLocale& locale = QLocale());

}  // namespace tavro::data
