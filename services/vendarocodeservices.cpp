#include "services/vendarocodeservices.h"

#include <QLineEdit>

#include "services/tfvendaro.h"

namespace tavro::services {

namespace {

// Failures raise while the code services call.
class Raising {
  public:
    explicit Raising(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~Raising() { m_flag = m_old; }

  private:
    bool& m_flag;
    bool m_old;
};

}  // namespace

QString VendaroCodeServices::SipKontrol2(const QString& code) {
    Raising raising(m_window.m_raise);
    m_window.teCode->setText(code);
    if (!m_window.SessionAl()) return {};
    return m_window.SipKontrol2(code);
}

int VendaroCodeServices::TelekomTamamla(const QString& number, const QString& key,
                                        const QString& mode) {
    Raising raising(m_window.m_raise);
    return m_window.TelekomTamamla(number, key, mode);
}

QString VendaroCodeServices::SipTamamla(const QString& code, int campaignId) {
    Raising raising(m_window.m_raise);
    const VendaroSettings& s = m_window.settings();
    // A code registered under the second deal's campaign is redeemed with that deal.
    const int deal =
        campaignId == s.CampaignId2 && campaignId != s.CampaignId1 ? s.DealId2 : s.DealId1;
    const QString result = m_window.SipTamamla(code, deal);
    if (result == u"1") return {};
    bool isNumber = false;
    const int number = result.toInt(&isNumber);
    const QString status = isNumber ? SipDurum(number) : QString();
    if (!status.isEmpty()) return status;
    return QStringLiteral("Vendaro kod kullanımı bildirilemedi (yanıt: %1).").arg(result.left(40));
}

QString VendaroCodeServices::PromosyonKodu(const QString& code) {
    PromotionClient client(m_window.m_http, m_window.hosts().promotion);
    return m_window.wait(
        [&](const std::atomic_bool& cancel) { return client.check(code, &cancel); });
}

}  // namespace tavro::services
