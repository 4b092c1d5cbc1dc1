#include "services/promotionclient.h"

#include <QXmlStreamReader>

namespace tavro::services {

namespace {

// Entities decoded the way an XML reader would (the five named ones and character references).
QString decodeEntities(const QString& text) {
    if (!text.contains(u'&')) return text;
    QXmlStreamReader r(QStringLiteral("<t>") + text + QStringLiteral("</t>"));
    r.readNextStartElement();
    const QString decoded = r.readElementText();
    return r.hasError() ? text : decoded;
}

}  // namespace

QString httpErrorName(net::HttpReply::Error error) {
    using E = net::HttpReply::Error;
    switch (error) {
        case E::None:
            return QStringLiteral("None");
        case E::BadUrl:
            return QStringLiteral("BadUrl");
        case E::Connect:
            return QStringLiteral("ConnectError");
        case E::Tls:
            return QStringLiteral("TlsError");
        case E::Timeout:
            return QStringLiteral("Timeout");
        case E::Cancelled:
            return QStringLiteral("Cancelled");
        case E::TooLarge:
            return QStringLiteral("ReplyTooLarge");
        case E::Truncated:
            return QStringLiteral("ReplyTruncated");
        case E::Redirect:
            return QStringLiteral("Redirect");
        case E::Status:
            return QStringLiteral("HttpStatus");
        case E::Other:
            break;
    }
    return QStringLiteral("HttpError");
}

QString promotionShownText(const QString& answer) {
    const qsizetype start = answer.indexOf(u'>');
    const qsizetype end = start < 0 ? -1 : answer.indexOf(QStringLiteral("</"), start + 1);
    const QString part = end < 0 ? answer.trimmed() : answer.mid(start + 1, end - start - 1);
    return decodeEntities(part).left(promotion::kMaxShown);
}

PromotionClient::PromotionClient(net::HttpClient& http, QString host, int timeoutMs)
    : m_http(http), m_host(std::move(host)), m_timeoutMs(timeoutMs) {
    while (m_host.endsWith(u'/')) m_host.chop(1);
}

net::HttpRequest PromotionClient::request(const QString& code) const {
    auto r = net::HttpRequest::get(
        m_host + QLatin1String(promotion::kPath),
        {{QStringLiteral("portalid"), QStringLiteral("282")}, {QStringLiteral("tk"), code}});
    r.contentType = "application/x-www-form-urlencoded";
    r.timeoutMs = m_timeoutMs;
    return r;
}

QString PromotionClient::check(const QString& code, const std::atomic_bool* cancel) {
    const net::HttpReply reply = m_http.send(request(code), cancel);
    if (!reply.ok())
        return QStringLiteral("Error\n") + httpErrorName(reply.error) + u'\n' + reply.errorText;
    return promotionShownText(QString::fromUtf8(reply.body));
}

}  // namespace tavro::services
