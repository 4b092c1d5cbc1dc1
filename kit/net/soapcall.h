#pragma once
// SOAP 1.1 calls in document/literal style: the request envelope, the HTTP request with its
// SOAPAction header, the reading of the result element or of a fault, and the reading of a
// service description (WSDL) for its namespace and endpoint address.
//
// Parameter values are written by an XML writer, so text typed by a cashier can never change
// the shape of the message.
#include <QByteArray>
#include <QString>

#include "kit/net/httpclient.h"

namespace tavro::net::soap {

inline constexpr char16_t kEnvelopeNs[] = u"http://schemas.xmlsoap.org/soap/envelope/";

// <Envelope><Body><operation xmlns="ns"><name>value</name>…</operation></Body></Envelope>,
// UTF-8 with its XML declaration.
QByteArray envelope(const QString& ns, const QString& operation, const HttpFields& params);

// A POST of the envelope to `endpoint`: Content-Type "text/xml; charset=utf-8" and
// SOAPAction "<ns><operation>" (quoted, as SOAP 1.1 writes it).
HttpRequest request(const QString& endpoint, const QString& ns, const QString& operation,
                    const HttpFields& params);

struct Result {
    bool ok = false;
    bool fault = false;  // the service answered with a SOAP fault
    QString value;       // text of <operation>Result
    QString error;       // Turkish, when not ok
};

// The result of `reply` to a call of `operation`: the text of <operation>Result inside
// <operation>Response of namespace `ns`; a fault's faultstring; or the transport's error text.
Result readResult(const HttpReply& reply, const QString& ns, const QString& operation);

struct Binding {
    bool ok = false;
    QString ns;        // targetNamespace of the description
    QString location;  // soap:address of the port
    QString error;     // Turkish, when not ok
};

// The namespace and the address of port `port` of service `service` in a WSDL 1.1 document.
Binding readWsdl(const QByteArray& wsdl, const QString& service, const QString& port);

}  // namespace tavro::net::soap
