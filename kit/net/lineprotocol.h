#pragma once
// The fiscal register's line protocol, as the booth and the register simulator speak it: one UTF-8 line per
// request ("OPERATION<TAB>arg...") and per reply ("OK|ERR<TAB>Mesaj"), with TAB, LF, CR and
// backslash escaped inside a field.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavro::net::line {

// `text` with backslash, TAB, LF and CR written as \\, \t, \n, \r.
QString escape(const QString& text);
// The inverse of escape(). An unknown or trailing escape keeps its characters as they are.
QString unescape(const QString& field);

// Fields of one line (no terminating LF), each unescaped. An empty line gives no fields.
QStringList split(const QByteArray& line);
// One line with its LF, fields escaped and joined by TAB.
QByteArray join(const QStringList& fields);

}  // namespace tavro::net::line
