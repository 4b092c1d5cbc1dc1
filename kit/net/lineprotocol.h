#pragma once
// The fiscal register's line protocol, as the booth and the register simulator speak it: one UTF-8
// line per request ("N<TAB>OPERATION<TAB>arg...") and per reply ("N<TAB>OK|ERR<TAB>Mesaj"), N
// being the request's number, with TAB, LF, CR and backslash escaped inside a field.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace tavro::net::line {

// `text` with backslash, TAB, LF and CR written as \\, \t, \n, \r.
QString escape(const QString& text);
// The inverse of escape(). An unknown or trailing escape keeps its characters as they are.
QString unescape(const QString& field);

// Fields of one line (no terminating LF), each unescaped. An empty line gives no fields.
QStringList split(const QByteArray& line);
// One line with its LF, fields escaped and joined by TAB.
QByteArray join(const QStringList& fields);

// Longest line either side accepts, in bytes before its LF. A longer line is refused whole.
constexpr qsizetype kMaxLine = 64 * 1024;

// Request numbers run from 1 to kMaxNumber; 0 numbers the reply to a request whose own number
// could not be read.
constexpr quint32 kMaxNumber = 2147483647;
// What a register prints: every amount (unit price, line amount, payment, receipt total, amount
// paid) at most 99.999,99 TL, so that a 32-bit float still carries it to the kuruş; quantities
// above 0 and at most 9999.
constexpr qint64 kMaxAmountKurus = 9'999'999;
constexpr double kMaxQuantity = 9999;

// The number a field holds: plain decimal digits, no sign or blank, 0..kMaxNumber.
std::optional<quint32> number(const QString& field);

}  // namespace tavro::net::line
