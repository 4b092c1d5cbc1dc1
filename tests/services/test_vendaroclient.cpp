// The voucher service's protocol against the fake service: log-in with a quoted token, checks
// under both deals, the redeem, the sub-deal flag, the masked address line, and bad replies.
#include <QJsonDocument>
#include <QMap>

#include "services/vendaroclient.h"
#include "tests/services/fakeservices.h"

using namespace tavro;
using namespace Qt::StringLiterals;
using services::VendaroClient;
using services::VendaroSettings;
using sim::Endpoint;
using sim::Fault;

namespace {

const QString kTyped = u"a&b c+ğ=x%"_s;  // a code the cashier may type, to be sent as it is

sim::ServicesOptions voucherOptions() {
    sim::ServicesOptions o;
    o.https = true;
    o.orders = {{u"A1"_s, 119307, sim::OrderCode::State::Valid},
                {u"B2"_s, 120111, sim::OrderCode::State::Valid},
                {u"U3"_s, 119307, sim::OrderCode::State::Used},
                {u"C4"_s, 119307, sim::OrderCode::State::Cancelled},
                {u"N5"_s, 555, sim::OrderCode::State::Valid},
                {kTyped, 119307, sim::OrderCode::State::Valid}};
    o.noCreditDeals = {555};
    return o;
}

class Vendaro : public tavro::testing::FakeServices {
  protected:
    Vendaro() : FakeServices(voucherOptions()) {}

    VendaroSettings settings(bool tls = false) const {
        const sim::ServicesOptions o = voucherOptions();
        auto read = [](const QString&, const QString& def) { return def; };
        VendaroSettings s = VendaroSettings::read(read, services.baseUrl(tls));
        s.ServUser = o.servUser;
        s.ServPass = o.servPass;
        s.UserEmail = o.userEmail;
        s.UserPassword = o.userPassword;
        s.timeoutMs = 2000;
        return s;
    }
    // No text the client gives back may hold a secret of the account or the token.
    void expectNoSecret(const QString& text, const VendaroClient& c) const {
        for (const QString& secret : {voucherOptions().servPass, voucherOptions().userPassword})
            EXPECT_FALSE(text.contains(secret)) << qPrintable(text);
        if (!c.AuthKey().isEmpty()) {
            EXPECT_FALSE(text.contains(c.AuthKey())) << qPrintable(text);
        }
    }
};

TEST_F(Vendaro, LogInStoresTheTokenWithoutItsQuotes) {
    VendaroClient c(http, settings());
    const auto r = c.login();
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(c.AuthKey().size(), 32);
    EXPECT_FALSE(c.AuthKey().contains(u'"'));
    EXPECT_EQ(r.text, c.AuthKey());
    const auto login = entries(u"voucher-login"_s);
    ASSERT_EQ(login.size(), 1);
    EXPECT_EQ(fieldNames(login[0]), (QStringList{u"serviceID"_s, u"servUser"_s, u"servPass"_s,
                                                 u"userEmail"_s, u"password"_s}));

    // A failed log-in keeps the token it had.
    const QString token = c.AuthKey();
    services.setFault(Endpoint::VoucherLogin, {Fault::Kind::ServerError});
    const auto failed = c.login();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, u"Sunucu HTTP 500 durum koduyla yanıt verdi."_s);
    EXPECT_EQ(c.AuthKey(), token);

    VendaroSettings wrong = settings();
    wrong.UserPassword = u"yanlış"_s;
    VendaroClient refused(http, wrong);
    EXPECT_FALSE(refused.login().ok);
    EXPECT_TRUE(refused.AuthKey().isEmpty());
}

TEST_F(Vendaro, CheckAnswersAndTheirStatusTexts) {
    VendaroClient noSession(http, settings());
    EXPECT_EQ(noSession.check(u"A1"_s, 119307).text, u"-207"_s);

    VendaroClient c(http, settings());
    ASSERT_TRUE(c.login().ok);
    struct Case {
        QString code;
        int deal;
        QString answer;
        QString status;
    };
    const Case cases[] = {
        {u"A1"_s, 119307, u"1"_s, u""_s},
        {u"B2"_s, 119307, u"-204"_s, u"-204: Fırsata Ait Böyle Bir Order Code Bulunamadı"_s},
        {u"B2"_s, 120111, u"1"_s, u""_s},  // valid only for the second deal
        {u"U3"_s, 119307, u"-203"_s, u"-203: Order Code Daha Önce Kullanılmış"_s},
        {u"C4"_s, 119307, u"-202"_s, u"-202: İptal Edilmiş Kod "_s},
        {u"N5"_s, 555, u"-205"_s, u"-205: Yeterli Kredi Bulunmamaktadır. (Kuponları Tükenmiş)"_s},
        {kTyped, 119307, u"1"_s, u""_s},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(qPrintable(k.code));
        const auto r = c.check(k.code, k.deal);
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        EXPECT_EQ(r.text, k.answer);
        EXPECT_EQ(services::SipDurum(r.text.toInt()), k.status);
    }
    EXPECT_EQ(services::SipDurum(-207), u"-207: Fırsat için Tanımsız Kullanıcı"_s);
    // The typed code reached the service as it was typed.
    EXPECT_EQ(field(entries(u"voucher-check"_s).last(), u"orderCode"_s), kTyped);
}

TEST_F(Vendaro, RedeemUsesTheCodeUpAndSpellsTheSubDealFlagAsTheServiceDoes) {
    VendaroSettings s = settings();
    s.IsSubDeal = u"1"_s;
    VendaroClient c(http, s);
    ASSERT_TRUE(c.login().ok);
    EXPECT_EQ(c.check(u"A1"_s, 119307).text, u"1"_s);
    EXPECT_EQ(c.redeem(u"A1"_s, 119307).text, u"1"_s);
    EXPECT_EQ(services.orderState(u"A1"_s, 119307), u"used"_s);
    EXPECT_EQ(c.redeem(u"A1"_s, 119307).text, u"-203"_s);

    const QJsonObject check = entries(u"voucher-check"_s).last();
    const QJsonObject redeem = entries(u"voucher-redeem"_s).last();
    EXPECT_EQ(fieldNames(check),
              (QStringList{u"serviceID"_s, u"servUser"_s, u"servPass"_s, u"authKey"_s, u"dealID"_s,
                           u"orderCode"_s, u"isSubdeal"_s}));
    EXPECT_EQ(fieldNames(redeem).last(), u"isSubDeal"_s);
    EXPECT_EQ(field(check, u"isSubdeal"_s), u"True"_s);
    EXPECT_EQ(field(redeem, u"isSubDeal"_s), u"True"_s);
    EXPECT_EQ(field(redeem, u"dealID"_s), u"119307"_s);

    s.IsSubDeal = u"evet"_s;
    EXPECT_EQ(s.subDealValue(), u"False"_s);
}

TEST_F(Vendaro, AddressLineShowsStarsForTheSecrets) {
    VendaroClient c(http, settings());
    ASSERT_TRUE(c.login().ok);
    const QString line = VendaroClient::maskedAddress(c.checkRequest(u"A 1"_s, 119307));
    EXPECT_TRUE(
        line.startsWith(services.baseUrl() + u"/WCF/VendaroAPIServices.svc/CheckOrderCodeXml?"_s))
        << qPrintable(line);
    EXPECT_TRUE(
        line.contains(u"servPass=********&authKey=********&dealID=119307&orderCode=A%201"_s))
        << qPrintable(line);
    expectNoSecret(line, c);
    // The journal of the fake service keeps no secret either.
    for (const QJsonObject& e : services.journal()) {
        const QString text = QString::fromUtf8(QJsonDocument(e).toJson());
        expectNoSecret(text, c);
    }
}

TEST_F(Vendaro, BadRepliesGiveATurkishTextAndNoAnswer) {
    VendaroSettings s = settings();
    s.timeoutMs = 300;
    VendaroClient c(http, s);
    ASSERT_TRUE(c.login().ok);
    struct Case {
        Fault fault;
        const char* part;
    };
    const Case cases[] = {
        {{Fault::Kind::NotXml}, "XML"},
        {{Fault::Kind::Empty}, "boş"},
        {{Fault::Kind::Huge}, "çok büyük"},
        {{Fault::Kind::Truncated}, "eksik"},
        {{Fault::Kind::Slow, 3000}, "zaman aşımı"},
        {{Fault::Kind::RedirectOther}, "başka bir sunucuya"},
        {{Fault::Kind::Drop}, "yanıt vermeden"},
        {{Fault::Kind::ServerError}, "HTTP 500"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.part);
        services.setFault(Endpoint::VoucherCheck, k.fault);
        const auto r = c.check(u"A1"_s, 119307);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.text.isEmpty());
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(k.part))) << qPrintable(r.error);
        expectNoSecret(r.error, c);
    }
    // A well-formed answer that is not a number is the caller's to refuse.
    services.setFault(Endpoint::VoucherCheck, {Fault::Kind::NotANumber});
    const auto nan = c.check(u"A1"_s, 119307);
    EXPECT_TRUE(nan.ok);
    EXPECT_EQ(nan.text, u"Hata oluştu"_s);
}

TEST_F(Vendaro, HttpsNeedsTheServiceCertificateToBeTrusted) {
    VendaroClient c(http, settings(true));
    ASSERT_TRUE(c.login().ok);
    EXPECT_EQ(c.check(u"A1"_s, 119307).text, u"1"_s);

    net::HttpClient untrusting;
    VendaroClient refused(untrusting, settings(true));
    const auto r = refused.login();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(u"sertifikası doğrulanamadı"_s)) << qPrintable(r.error);
    EXPECT_TRUE(entries(u"voucher-login"_s).size() == 1);  // the refused one never arrived
}

TEST(VendaroSettingsRead, KeysAndDefaults) {
    QMap<QString, QString> asked;
    const QMap<QString, QString> stored{{u"Vendaro dealID"_s, u"500"_s},
                                        {u"Vendaro DealID:500 CampaignId"_s, u"44"_s},
                                        {u"Vendaro isSubDeal"_s, u"1"_s}};
    auto read = [&](const QString& key, const QString& def) {
        asked.insert(key, def);
        return stored.value(key, def);
    };
    const VendaroSettings s = VendaroSettings::read(read, u"https://kupon.example/"_s);
    EXPECT_EQ(s.LoginUrl, u"https://kupon.example/WCF/VendaroAPIServices.svc/LoginXML"_s);
    EXPECT_EQ(asked.value(u"Vendaro Kode Kontrol Url"_s),
              u"https://kupon.example/WCF/VendaroAPIServices.svc/CheckOrderCodeXml"_s);
    EXPECT_EQ(asked.value(u"Vendaro Kod Kullanimi Gonderim Url"_s),
              u"https://kupon.example/WCF/VendaroAPIServices.svc/RedeemOrderCode"_s);
    EXPECT_EQ(s.ServiceId, u"38069"_s);
    EXPECT_EQ(s.DealId1, 500);
    EXPECT_EQ(s.CampaignId1, 44);
    EXPECT_EQ(s.DealId2, 120111);
    EXPECT_EQ(asked.value(u"Vendaro DealID:120111 CampaignId"_s), u"37"_s);
    EXPECT_EQ(s.CampaignId2, 37);
    EXPECT_EQ(s.subDealValue(), u"True"_s);
    for (const char* key : {"Vendaro servUser", "Vendaro servPass", "Vendaro userEmail",
                            "Vendaro password", "Turk Telekom SecurityCode"})
        EXPECT_TRUE(asked.contains(QLatin1String(key)) && asked.value(QLatin1String(key)).isEmpty())
            << key;
}

}  // namespace
