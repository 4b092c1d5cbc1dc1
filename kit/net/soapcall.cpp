#include "kit/net/soapcall.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "kit/net/xmlreply.h"

namespace tavro::net::soap {

namespace {

const QString kEnvNs = QString::fromUtf16(kEnvelopeNs);
const QString kWsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kWsdlSoapNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

Result failed(QString text, bool fault = false) {
    Result r;
    r.fault = fault;
    r.error = std::move(text);
    return r;
}

}  // namespace

QByteArray envelope(const QString& ns, const QString& operation, const HttpFields& params) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kEnvNs, QStringLiteral("soap"));
    w.writeStartElement(kEnvNs, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvNs, QStringLiteral("Body"));
    w.writeStartElement(operation);
    w.writeDefaultNamespace(ns);
    for (const auto& [name, value] : params) w.writeTextElement(name, value);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

HttpRequest request(const QString& endpoint, const QString& ns, const QString& operation,
                    const HttpFields& params) {
    HttpRequest r;
    r.method = HttpRequest::Method::Post;
    r.url = endpoint;
    r.body = envelope(ns, operation, params);
    r.contentType = "text/xml; charset=utf-8";
    r.headers.append({"SOAPAction", '"' + (ns + operation).toUtf8() + '"'});
    return r;
}

Result readResult(const HttpReply& reply, const QString& ns, const QString& operation) {
    // A fault comes with status 500; any other failure of the transport is the answer.
    const bool faultStatus = reply.error == HttpReply::Error::Status && reply.status == 500;
    if (!reply.ok() && !faultStatus) return failed(reply.errorText);
    // A 500 without a fault in it is reported by its status.
    auto notSoap = [&](QString text) { return failed(faultStatus ? reply.errorText : text); };
    if (const QString bad = xml::checkDocument(reply.body); !bad.isEmpty()) return notSoap(bad);

    QXmlStreamReader r(reply.body);
    const QString responseName = operation + QStringLiteral("Response");
    const QString resultName = operation + QStringLiteral("Result");
    // Path: Envelope / Body / (Fault | operationResponse) / …
    int depth = 0;
    bool inBody = false, inFault = false, inResponse = false;
    int bodyDepth = -1;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (t != QXmlStreamReader::StartElement) continue;
        ++depth;
        const auto name = r.name();
        const auto elementNs = r.namespaceUri();
        if (depth == 1 && !(name == u"Envelope" && elementNs == kEnvNs))
            return notSoap(QStringLiteral("Servisin yanıtı bir SOAP zarfı değil."));
        if (depth == 2 && name == u"Body" && elementNs == kEnvNs) {
            inBody = true;
            bodyDepth = depth;
            continue;
        }
        if (!inBody) continue;
        if (depth == bodyDepth + 1) {
            inFault = name == u"Fault" && elementNs == kEnvNs;
            inResponse = name == responseName && elementNs == ns;
            if (!inFault && !inResponse)
                return notSoap(
                    QStringLiteral("Servisin yanıtında %1 bulunamadı.").arg(responseName));
            continue;
        }
        if (inFault && depth == bodyDepth + 2 && name == u"faultstring") {
            const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            --depth;
            return failed(QStringLiteral("Servis hata bildirdi: %1").arg(text.trimmed()), true);
        }
        if (inResponse && depth == bodyDepth + 2 && name == resultName) {
            Result ok;
            ok.ok = true;
            ok.value = r.readElementText(QXmlStreamReader::IncludeChildElements);
            return ok;
        }
    }
    if (inFault) return failed(QStringLiteral("Servis hata bildirdi."), true);
    return notSoap(QStringLiteral("Servisin yanıtında %1 bulunamadı.").arg(resultName));
}

Binding readWsdl(const QByteArray& wsdl, const QString& service, const QString& port) {
    Binding b;
    if (const QString bad = xml::checkDocument(wsdl); !bad.isEmpty()) {
        b.error = QStringLiteral("Servis tanımı okunamadı: ") + bad;
        return b;
    }
    QXmlStreamReader r(wsdl);
    bool inService = false, inPort = false;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::EndElement) {
            if (r.namespaceUri() == kWsdlNs && r.name() == u"service") inService = false;
            if (r.namespaceUri() == kWsdlNs && r.name() == u"port") inPort = false;
            continue;
        }
        if (t != QXmlStreamReader::StartElement) continue;
        const auto attrs = r.attributes();
        if (r.namespaceUri() == kWsdlNs && r.name() == u"definitions")
            b.ns = attrs.value(QStringLiteral("targetNamespace")).toString();
        else if (r.namespaceUri() == kWsdlNs && r.name() == u"service")
            inService = attrs.value(QStringLiteral("name")) == service;
        else if (inService && r.namespaceUri() == kWsdlNs && r.name() == u"port")
            inPort = attrs.value(QStringLiteral("name")) == port;
        else if (inPort && r.namespaceUri() == kWsdlSoapNs && r.name() == u"address")
            b.location = attrs.value(QStringLiteral("location")).toString();
    }
    if (b.ns.isEmpty()) {
        b.error = QStringLiteral("Servis tanımında hedef ad alanı yok.");
    } else if (b.location.isEmpty()) {
        b.error = QStringLiteral("Servis tanımında %1 servisinin %2 kapısı bulunamadı.")
                      .arg(service, port);
    } else {
        b.ok = true;
    }
    return b;
}

}  // namespace tavro::net::soap
