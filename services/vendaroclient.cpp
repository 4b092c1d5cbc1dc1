#include "services/vendaroclient.h"

#include <QUrl>

#include "kit/net/xmlreply.h"

namespace tavro::services {

namespace {

int toInt(const QString& text, int def) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

bool isSecretName(const QString& name) {
    return name == u"servPass" || name == u"password" || name == u"authKey";
}

}  // namespace

QString VendaroSettings::subDealValue() const {
    return IsSubDeal == u"1" ? QStringLiteral("True") : QStringLiteral("False");
}

VendaroSettings VendaroSettings::read(
    const std::function<QString(const QString&, const QString&)>& read, const QString& host) {
    VendaroSettings s;
    QString base = host.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    s.LoginUrl =
        read(QStringLiteral("Vendaro Login Url"), base + QLatin1String(vendaro::kLoginPath));
    s.CheckUrl =
        read(QStringLiteral("Vendaro Kode Kontrol Url"), base + QLatin1String(vendaro::kCheckPath));
    s.RedeemUrl = read(QStringLiteral("Vendaro Kod Kullanimi Gonderim Url"),
                       base + QLatin1String(vendaro::kRedeemPath));
    s.ServiceId = read(QStringLiteral("Vendaro serviceID"), QStringLiteral("38069"));
    s.ServUser = read(QStringLiteral("Vendaro servUser"), QString());
    s.ServPass = read(QStringLiteral("Vendaro servPass"), QString());
    s.UserEmail = read(QStringLiteral("Vendaro userEmail"), QString());
    s.UserPassword = read(QStringLiteral("Vendaro password"), QString());
    s.DealId1 = toInt(read(QStringLiteral("Vendaro dealID"), QStringLiteral("119307")), 119307);
    s.DealId2 = toInt(read(QStringLiteral("Vendaro dealID2"), QStringLiteral("120111")), 120111);
    s.CampaignId1 = toInt(
        read(QStringLiteral("Vendaro DealID:%1 CampaignId").arg(s.DealId1), QStringLiteral("31")),
        31);
    s.CampaignId2 = toInt(
        read(QStringLiteral("Vendaro DealID:%1 CampaignId").arg(s.DealId2), QStringLiteral("37")),
        37);
    s.IsSubDeal = read(QStringLiteral("Vendaro isSubDeal"), QStringLiteral("0"));
    s.TelekomSecurityCode = read(QStringLiteral("Turk Telekom SecurityCode"), QString());
    return s;
}

QString SipDurum(int sonuc) {
    switch (sonuc) {
        case -207:
            return QStringLiteral("-207: Fırsat için Tanımsız Kullanıcı");
        case -205:
            return QStringLiteral("-205: Yeterli Kredi Bulunmamaktadır. (Kuponları Tükenmiş)");
        case -204:
            return QStringLiteral("-204: Fırsata Ait Böyle Bir Order Code Bulunamadı");
        case -203:
            return QStringLiteral("-203: Order Code Daha Önce Kullanılmış");
        case -202:
            return QStringLiteral("-202: İptal Edilmiş Kod ");
        default:
            return {};
    }
}

VendaroClient::VendaroClient(net::HttpClient& http, VendaroSettings settings)
    : m_http(http), m_settings(std::move(settings)) {
    m_mask.add(m_settings.ServPass);
    m_mask.add(m_settings.UserPassword);
    m_mask.add(m_settings.TelekomSecurityCode);
}

net::HttpRequest VendaroClient::loginRequest() const {
    auto r = net::HttpRequest::get(m_settings.LoginUrl,
                                   {{QStringLiteral("serviceID"), m_settings.ServiceId},
                                    {QStringLiteral("servUser"), m_settings.ServUser},
                                    {QStringLiteral("servPass"), m_settings.ServPass},
                                    {QStringLiteral("userEmail"), m_settings.UserEmail},
                                    {QStringLiteral("password"), m_settings.UserPassword}});
    r.timeoutMs = m_settings.timeoutMs;
    return r;
}

net::HttpRequest VendaroClient::checkRequest(const QString& code, int dealId) const {
    return orderRequest(m_settings.CheckUrl, code, dealId, QStringLiteral("isSubdeal"));
}

net::HttpRequest VendaroClient::redeemRequest(const QString& code, int dealId) const {
    return orderRequest(m_settings.RedeemUrl, code, dealId, QStringLiteral("isSubDeal"));
}

net::HttpRequest VendaroClient::orderRequest(const QString& url, const QString& code, int dealId,
                                             const QString& subDealField) const {
    auto r = net::HttpRequest::get(url, {{QStringLiteral("serviceID"), m_settings.ServiceId},
                                         {QStringLiteral("servUser"), m_settings.ServUser},
                                         {QStringLiteral("servPass"), m_settings.ServPass},
                                         {QStringLiteral("authKey"), m_authKey},
                                         {QStringLiteral("dealID"), QString::number(dealId)},
                                         {QStringLiteral("orderCode"), code},
                                         {subDealField, m_settings.subDealValue()}});
    r.timeoutMs = m_settings.timeoutMs;
    return r;
}

QString VendaroClient::maskedAddress(const net::HttpRequest& request) {
    net::HttpRequest bare = request;
    bare.query.clear();
    QByteArray out = bare.fullUrl();
    char sep = out.contains('?') ? '&' : '?';
    for (const auto& [name, value] : request.query) {
        out +=
            sep + QUrl::toPercentEncoding(name) + '=' +
            (isSecretName(name) ? SecretMask::stars().toLatin1() : QUrl::toPercentEncoding(value));
        sep = '&';
    }
    return QString::fromUtf8(out);
}

QString VendaroClient::masked(const QString& text) const {
    SecretMask m = m_mask;
    m.add(m_authKey);
    return m.apply(text);
}

VendaroReply VendaroClient::send(const net::HttpRequest& request, const std::atomic_bool* cancel) {
    VendaroReply out;
    const net::HttpReply reply = m_http.send(request, cancel);
    if (!reply.ok()) {
        out.cancelled = reply.error == net::HttpReply::Error::Cancelled;
        out.error = masked(reply.errorText);
        return out;
    }
    const net::xml::RootText root = net::xml::rootText(reply.body);
    if (!root.ok) {
        out.error = masked(root.error);
        return out;
    }
    out.ok = true;
    out.text = root.text;
    return out;
}

VendaroReply VendaroClient::login(const std::atomic_bool* cancel) {
    VendaroReply r = send(loginRequest(), cancel);
    if (!r.ok) return r;
    r.text.remove(u'"');
    m_authKey = r.text;
    return r;
}

VendaroReply VendaroClient::check(const QString& code, int dealId, const std::atomic_bool* cancel) {
    return send(checkRequest(code, dealId), cancel);
}

VendaroReply VendaroClient::redeem(const QString& code, int dealId,
                                   const std::atomic_bool* cancel) {
    return send(redeemRequest(code, dealId), cancel);
}

}  // namespace tavro::services
