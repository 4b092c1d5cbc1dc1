#pragma once
// The SMS gateway: one form post per message, redirects followed (on the gateway's own host).
// The gateway's reply is only shown. GUI-free.
#include <QString>
#include <atomic>
#include <functional>

#include "kit/net/httpclient.h"
#include "services/secretmask.h"

namespace tavro::services {

namespace sms {
inline constexpr char kPath[] = "/xml/process.aspx";
inline constexpr int kMaxRedirects = 5;
}  // namespace sms

struct SmsSettings {
    QString SmsGatewayUrl;
    QString SmsUserName;
    QString SmsPassword;  // secret
    int timeoutMs = 60000;

    // Through `read`(key, default) — the portal configuration; the settings have no defaults.
    static SmsSettings read(const std::function<QString(const QString&, const QString&)>& read);
};

// The card-delivery notice for `name`.
QString smsCardDeliveredText(const QString& name);

struct SmsReply {
    bool ok = false;
    QString body;   // the gateway's reply (empty after a failure)
    QString error;  // Turkish, the password masked, when not ok
};

class SmsGateway {
  public:
    SmsGateway(net::HttpClient& http, SmsSettings settings);

    net::HttpRequest request(const QString& number, const QString& message) const;
    SmsReply send(const QString& number, const QString& message,
                  const std::atomic_bool* cancel = nullptr);

  private:
    net::HttpClient& m_http;
    SmsSettings m_settings;
    SecretMask m_mask;
};

}  // namespace tavro::services
