#pragma once
// The voucher service's protocol: log-in, order-code check and redeem as HTTP GETs whose query
// carries the account (the service requires its secrets there), each answered by an XML document
// whose root text is the answer. GUI-free; the voucher window adds the console, the wait and the
// registration in the platform.
#include <QString>
#include <atomic>
#include <functional>

#include "kit/net/httpclient.h"
#include "services/secretmask.h"

namespace tavro::services {

namespace vendaro {
inline constexpr char kLoginPath[] = "/WCF/VendaroAPIServices.svc/LoginXML";
inline constexpr char kCheckPath[] = "/WCF/VendaroAPIServices.svc/CheckOrderCodeXml";
inline constexpr char kRedeemPath[] = "/WCF/VendaroAPIServices.svc/RedeemOrderCode";
}  // namespace vendaro

struct VendaroSettings {
    QString LoginUrl;
    QString CheckUrl;
    QString RedeemUrl;
    QString ServiceId = QStringLiteral("38069");
    QString ServUser;
    QString ServPass;  // secret
    QString UserEmail;
    QString UserPassword;  // secret
    int DealId1 = 119307;
    int DealId2 = 120111;
    int CampaignId1 = 31;
    int CampaignId2 = 37;
    QString IsSubDeal = QStringLiteral("0");
    QString TelekomSecurityCode;  // secret
    int timeoutMs = 60000;

    // "True" when IsSubDeal is "1", else "False".
    QString subDealValue() const;

    // Reads every setting through `read`(key, default) — the portal configuration. `host` is the
    // service's address ("https://host"), the default of the three addresses.
    static VendaroSettings read(const std::function<QString(const QString&, const QString&)>& read,
                                const QString& host);
};

// The status text of a result number of the service; empty for other numbers.
QString SipDurum(int sonuc);

struct VendaroReply {
    bool ok = false;
    bool cancelled = false;  // the cashier gave the call up
    QString text;            // the root element's text
    QString error;           // Turkish, secrets masked, when not ok
};

class VendaroClient {
  public:
    VendaroClient(net::HttpClient& http, VendaroSettings settings);

    const VendaroSettings& settings() const { return m_settings; }
    // The token of the last log-in; empty before it.
    const QString& AuthKey() const { return m_authKey; }
    void setAuthKey(const QString& key) { m_authKey = key; }

    net::HttpRequest loginRequest() const;
    net::HttpRequest checkRequest(const QString& code, int dealId) const;
    net::HttpRequest redeemRequest(const QString& code, int dealId) const;

    // The request's address with its query as sent, servPass, password and authKey as stars.
    static QString maskedAddress(const net::HttpRequest& request);

    // Log-in: on success the reply's text without double quotes becomes AuthKey (and the reply's
    // text); on failure AuthKey stays as it was.
    VendaroReply login(const std::atomic_bool* cancel = nullptr);
    VendaroReply check(const QString& code, int dealId, const std::atomic_bool* cancel = nullptr);
    VendaroReply redeem(const QString& code, int dealId, const std::atomic_bool* cancel = nullptr);

    // Masks every secret of the settings and the current token.
    QString masked(const QString& text) const;

  private:
    // A check or a redemption of `code`: the service spells the sub-deal field differently in
    // the two, so the caller names it.
    net::HttpRequest orderRequest(const QString& url, const QString& code, int dealId,
                                  const QString& subDealField) const;
    VendaroReply send(const net::HttpRequest& request, const std::atomic_bool* cancel);

    net::HttpClient& m_http;
    VendaroSettings m_settings;
    QString m_authKey;
    SecretMask m_mask;
};

}  // namespace tavro::services
