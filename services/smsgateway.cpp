#include "services/smsgateway.h"

namespace tavro::services {

SmsSettings SmsSettings::read(const std::function<QString(const QString&, const QString&)>& read) {
    SmsSettings s;
    s.SmsGatewayUrl = read(QStringLiteral("SMS Gateway Url"), QString());
    s.SmsUserName = read(QStringLiteral("SMS UserName"), QString());
    s.SmsPassword = read(QStringLiteral("SMS PassWord"), QString());
    return s;
}

QString smsCardDeliveredText(const QString& name) {
    return QStringLiteral("Sayin ") + name +
           QStringLiteral("; Vira Cardiniz Teslim Edildi. Iyi Gunlerde Kullaniniz");
}

SmsGateway::SmsGateway(net::HttpClient& http, SmsSettings settings)
    : m_http(http), m_settings(std::move(settings)) {
    m_mask.add(m_settings.SmsPassword);
}

net::HttpRequest SmsGateway::request(const QString& number, const QString& message) const {
    auto r = net::HttpRequest::postForm(
        m_settings.SmsGatewayUrl, {{QStringLiteral("Command"), QStringLiteral("0")},
                                   {QStringLiteral("PlatformID"), QStringLiteral("1")},
                                   {QStringLiteral("ChannelCode"), QStringLiteral("325")},
                                   {QStringLiteral("UserName"), m_settings.SmsUserName},
                                   {QStringLiteral("PassWord"), m_settings.SmsPassword},
                                   {QStringLiteral("Mesgbody"), message},
                                   {QStringLiteral("Numbers"), number},
                                   {QStringLiteral("Type"), QStringLiteral("1")},
                                   {QStringLiteral("Originator"), QStringLiteral("Olvaris")}});
    r.maxRedirects = sms::kMaxRedirects;
    r.timeoutMs = m_settings.timeoutMs;
    return r;
}

SmsReply SmsGateway::send(const QString& number, const QString& message,
                          const std::atomic_bool* cancel) {
    SmsReply out;
    const net::HttpReply reply = m_http.send(request(number, message), cancel);
    if (!reply.ok()) {
        out.error = m_mask.apply(reply.errorText);
        return out;
    }
    out.ok = true;
    out.body = m_mask.apply(QString::fromUtf8(reply.body));
    return out;
}

}  // namespace tavro::services
