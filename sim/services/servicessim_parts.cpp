#include "sim/services/servicessim_parts.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace tavro::sim::parts {

namespace {
const QString kEnvNs = u"http://schemas.xmlsoap.org/soap/envelope/"_s;
const QByteArray kSerializationNs = "http://schemas.microsoft.com/2003/10/Serialization/";

QByteArray escaped(const QString& s) { return s.toHtmlEscaped().toUtf8(); }

QByteArray envelope(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
           body + "</soap:Body></soap:Envelope>";
}
}  // namespace

QByteArray wcfString(const QString& text) {
    return "<string xmlns=\"" + kSerializationNs + "\">" + escaped(text) + "</string>";
}

QByteArray wcfInt(int value) {
    return "<int xmlns=\"" + kSerializationNs + "\">" + QByteArray::number(value) + "</int>";
}

QByteArray soapResult(const QString& ns, const QString& result) {
    return envelope("<CheckParticipationResponse xmlns=\"" + escaped(ns) +
                    "\"><CheckParticipationResult>" + escaped(result) +
                    "</CheckParticipationResult></CheckParticipationResponse>");
}

HttpServerResponse soapFault(const QString& text) {
    return HttpServerResponse::xml(
        envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>" + escaped(text) +
                 "</faultstring><detail /></soap:Fault>"),
        500);
}

HttpServerResponse wsdlResponse(const QString& ns, const HttpServerRequest& req) {
    const QByteArray location =
        (req.tls ? "https://" : "http://") + req.header("host") + req.path.toUtf8();
    const QByteArray n = escaped(ns);
    QByteArray params;
    for (const char* p : {"SecurityCode", "Msisdn", "KeyText", "ConfirmSale"})
        params += QByteArray("<s:element minOccurs=\"0\" maxOccurs=\"1\" name=\"") + p +
                  "\" type=\"s:string\"/>";
    QByteArray w =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<wsdl:definitions xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
        "xmlns:s=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:tns=\"" +
        n + "\" targetNamespace=\"" + n +
        "\">"
        "<wsdl:types><s:schema elementFormDefault=\"qualified\" targetNamespace=\"" +
        n +
        "\">"
        "<s:element name=\"CheckParticipation\"><s:complexType><s:sequence>" +
        params +
        "</s:sequence></s:complexType></s:element>"
        "<s:element name=\"CheckParticipationResponse\"><s:complexType><s:sequence>"
        "<s:element minOccurs=\"1\" maxOccurs=\"1\" name=\"CheckParticipationResult\" "
        "type=\"s:int\"/></s:sequence></s:complexType></s:element></s:schema></wsdl:types>"
        "<wsdl:message name=\"CheckParticipationSoapIn\"><wsdl:part name=\"parameters\" "
        "element=\"tns:CheckParticipation\"/></wsdl:message>"
        "<wsdl:message name=\"CheckParticipationSoapOut\"><wsdl:part name=\"parameters\" "
        "element=\"tns:CheckParticipationResponse\"/></wsdl:message>"
        "<wsdl:portType name=\"AvantajSoap\"><wsdl:operation name=\"CheckParticipation\">"
        "<wsdl:input message=\"tns:CheckParticipationSoapIn\"/>"
        "<wsdl:output message=\"tns:CheckParticipationSoapOut\"/></wsdl:operation>"
        "</wsdl:portType>"
        "<wsdl:binding name=\"AvantajSoap\" type=\"tns:AvantajSoap\">"
        "<soap:binding transport=\"http://schemas.xmlsoap.org/soap/http\"/>"
        "<wsdl:operation name=\"CheckParticipation\"><soap:operation soapAction=\"" +
        n +
        "CheckParticipation\" style=\"document\"/><wsdl:input><soap:body use=\"literal\"/>"
        "</wsdl:input><wsdl:output><soap:body use=\"literal\"/></wsdl:output>"
        "</wsdl:operation></wsdl:binding>"
        "<wsdl:service name=\"Avantaj\"><wsdl:port name=\"AvantajSoap\" "
        "binding=\"tns:AvantajSoap\"><soap:address location=\"" +
        location +
        "\"/>"
        "</wsdl:port></wsdl:service></wsdl:definitions>";
    return HttpServerResponse::xml(w);
}

QHash<QString, QString> soapParams(const QByteArray& body, const QString& ns, bool& ok,
                                   QList<std::pair<QString, QString>>* ordered) {
    QHash<QString, QString> out;
    ok = false;
    QXmlStreamReader r(body);
    int depth = 0;
    bool inOperation = false;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD) return {};
        if (t == QXmlStreamReader::EndElement) {
            if (--depth == 2) inOperation = false;
            continue;
        }
        if (t != QXmlStreamReader::StartElement) continue;
        ++depth;
        if (depth == 1 && !(r.name() == u"Envelope" && r.namespaceUri() == kEnvNs)) return {};
        if (depth == 2 && !(r.name() == u"Body" && r.namespaceUri() == kEnvNs)) return {};
        if (depth == 3) {
            if (r.name() != u"CheckParticipation" || r.namespaceUri() != ns) return {};
            inOperation = true;
            ok = true;
        }
        if (depth == 4 && inOperation) {
            const QString name = r.name().toString();
            const QString value = r.readElementText(QXmlStreamReader::IncludeChildElements);
            --depth;
            out.insert(name, value);
            if (ordered) ordered->append({name, value});
        }
    }
    if (r.hasError()) ok = false;
    return ok ? out : QHash<QString, QString>();
}

bool isSecretField(const QString& name) {
    return ServicesSim::secretFields().contains(name, Qt::CaseInsensitive);
}

QJsonArray maskedFields(const QList<std::pair<QString, QString>>& fields) {
    QJsonArray out;
    for (const auto& [name, value] : fields)
        out.append(QJsonArray{name, isSecretField(name) ? u"***"_s : value});
    return out;
}

QJsonArray journalFields(Endpoint ep, const HttpServerRequest& req, const QString& ns) {
    if (ep == Endpoint::Operator) {
        bool ok = false;
        QList<std::pair<QString, QString>> ordered;
        soapParams(req.body, ns, ok, &ordered);
        return maskedFields(ordered);
    }
    if (req.method == "POST") return maskedFields(req.form());
    return maskedFields(req.query);
}

}  // namespace tavro::sim::parts
