#include "kit/net/xmlreply.h"

#include <QXmlStreamReader>

namespace tavro::net::xml {

namespace {

QString readerError(const QXmlStreamReader& r) {
    if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("Sunucunun yanıtı eksik: XML belgesi yarıda kesilmiş.");
    return QStringLiteral("Sunucunun yanıtı geçerli bir XML belgesi değil (satır %1, sütun %2).")
        .arg(r.lineNumber())
        .arg(r.columnNumber());
}

QString emptyText() { return QStringLiteral("Sunucunun yanıtı boş."); }
QString dtdText() { return QStringLiteral("Sunucunun yanıtı kabul edilmedi: DTD içeriyor."); }

}  // namespace

QString checkDocument(const QByteArray& body) {
    if (body.trimmed().isEmpty()) return emptyText();
    QXmlStreamReader r(body);
    bool root = false;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD) return dtdText();
        if (t == QXmlStreamReader::StartElement) root = true;
    }
    if (r.hasError()) return readerError(r);
    return root ? QString() : emptyText();
}

RootText rootText(const QByteArray& body) {
    RootText out;
    if (body.trimmed().isEmpty()) {
        out.error = emptyText();
        return out;
    }
    QXmlStreamReader r(body);
    int depth = 0;
    bool seenRoot = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
            case QXmlStreamReader::DTD:
                out.error = dtdText();
                return out;
            case QXmlStreamReader::StartElement:
                if (depth++ == 0) {
                    seenRoot = true;
                    out.name = r.name().toString();
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (depth > 0) out.text += r.text();
                break;
            default:
                break;
        }
    }
    if (r.hasError()) {
        out.error = readerError(r);
        out.text.clear();
        return out;
    }
    if (!seenRoot) {
        out.error = emptyText();
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace tavro::net::xml
