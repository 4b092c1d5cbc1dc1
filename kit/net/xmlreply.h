#pragma once
// Reading the XML replies of web services: the whole document is read and checked before its
// text is used, so an empty, truncated or foreign reply is refused with a Turkish text instead of
// giving half an answer. Documents with a DTD are refused (no entity tricks from a peer).
#include <QByteArray>
#include <QString>

namespace tavro::net::xml {

struct RootText {
    bool ok = false;
    QString name;   // local name of the root element
    QString text;   // all text inside the root element, in document order
    QString error;  // Turkish, when not ok
};

// The root element's text of `body`.
RootText rootText(const QByteArray& body);

// Empty when `body` is a well-formed XML document without a DTD; else the Turkish reason.
QString checkDocument(const QByteArray& body);

}  // namespace tavro::net::xml
