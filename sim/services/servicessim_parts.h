#pragma once
// Pieces the fake services share: the answer formats and the journal's view of a request.
#include <QHash>
#include <QJsonArray>
#include <QString>

#include "sim/services/minihttpserver.h"
#include "sim/services/servicessim.h"

namespace tavro::sim::parts {

// A WCF XML answer: <string xmlns="…/Serialization/">text</string>.
QByteArray wcfString(const QString& text);
// A WCF XML number: <int xmlns="…/Serialization/">n</int>.
QByteArray wcfInt(int value);

// The SOAP answer of CheckParticipation with `result` as its text.
QByteArray soapResult(const QString& ns, const QString& result);
// A SOAP 1.1 fault with `text`, status 500.
HttpServerResponse soapFault(const QString& text);
// The service description, its address taken from the request's Host header.
HttpServerResponse wsdlResponse(const QString& ns, const HttpServerRequest& req);

// The parameters of a CheckParticipation envelope (element name → text); ok false when the body
// is not such an envelope.
QHash<QString, QString> soapParams(const QByteArray& body, const QString& ns, bool& ok,
                                   QList<std::pair<QString, QString>>* ordered = nullptr);

// The fields of a request as the journal keeps them: [[name, value], …] in order, secrets as
// "***".
QJsonArray journalFields(Endpoint ep, const HttpServerRequest& req, const QString& ns);
QJsonArray maskedFields(const QList<std::pair<QString, QString>>& fields);
bool isSecretField(const QString& name);

}  // namespace tavro::sim::parts
