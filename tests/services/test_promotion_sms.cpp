// The promotion request for "TK…" codes and the SMS gateway's form post, against the fakes.
#include "services/promotionclient.h"
#include "services/smsgateway.h"
#include "tests/services/fakeservices.h"

using namespace tavro;
using namespace Qt::StringLiterals;
using sim::Endpoint;
using sim::Fault;

namespace {

sim::ServicesOptions options() {
    sim::ServicesOptions o;
    o.promotions = {{u"TK1234567"_s, u"Promosyon kodunuz: MS-4821 & hoş geldiniz"_s}};
    return o;
}

class Promotion : public tavro::testing::FakeServices {
  protected:
    Promotion() : FakeServices(options()) {}
};

TEST(PromotionText, ThePartBetweenTheFirstTagAndTheNextClosingTag) {
    struct Case {
        QString answer, shown;
    };
    const Case cases[] = {
        {u"<string xmlns=\"x\">Kodunuz: A1</string>"_s, u"Kodunuz: A1"_s},
        {u"<string>A &amp; B &#x11F;</string>"_s, u"A & B ğ"_s},
        {u"<a><b>iç</b></a>"_s, u"<b>iç"_s},
        {u"  düz metin  "_s, u"düz metin"_s},
        {u"<string>kapanmamış"_s, u"<string>kapanmamış"_s},
        {u"<string>"_s + QString(900, u'x') + u"</string>"_s, QString(500, u'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(services::promotionShownText(c.answer), c.shown);
}

TEST_F(Promotion, AnswerOrTheErrorText) {
    services::PromotionClient client(http, services.baseUrl(true), 300);
    EXPECT_EQ(client.check(u"TK1234567"_s), u"Promosyon kodunuz: MS-4821 & hoş geldiniz"_s);
    const QString typed = u"TK&portalid=1 ğ"_s;
    EXPECT_EQ(client.check(typed), u"Kod bulunamadı: "_s + typed);

    const auto sent = entries(u"promotion"_s);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(fieldNames(sent[1]), (QStringList{u"portalid"_s, u"tk"_s}));
    EXPECT_EQ(field(sent[1], u"portalid"_s), u"282"_s);
    EXPECT_EQ(field(sent[1], u"tk"_s), typed);
    EXPECT_EQ(sent[1].value(u"contentType"_s).toString(), u"application/x-www-form-urlencoded"_s);
    EXPECT_TRUE(sent[1].value(u"tls"_s).toBool());

    services.setFault(Endpoint::Promotion, {Fault::Kind::Slow, 3000});
    EXPECT_EQ(client.check(u"TK1234567"_s),
              u"Error\nTimeout\nSunucu 300 ms içinde yanıt vermedi (zaman aşımı)."_s);
    net::HttpClient untrusting;
    services::PromotionClient refused(untrusting, services.baseUrl(true));
    EXPECT_TRUE(refused.check(u"TK1234567"_s).startsWith(u"Error\nTlsError\n"_s));
}

class Sms : public tavro::testing::FakeServices {
  protected:
    services::SmsSettings settings() const {
        services::SmsSettings s;
        s.SmsGatewayUrl = url("/xml/process.aspx");
        s.SmsUserName = u"olvaris"_s;
        s.SmsPassword = u"sms-pass"_s;
        s.timeoutMs = 2000;
        return s;
    }
};

TEST_F(Sms, FormInOrderAndTheGatewaysReply) {
    services::SmsGateway gw(http, settings());
    const QString text = services::smsCardDeliveredText(u"Ayşe Yılmaz"_s);
    EXPECT_EQ(text, u"Sayin Ayşe Yılmaz; Vira Cardiniz Teslim Edildi. Iyi Gunlerde Kullaniniz"_s);
    const auto r = gw.send(u"5321234567"_s, text);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.body, u"00 1001"_s);

    const QJsonObject sent = entries(u"sms"_s).last();
    EXPECT_EQ(sent.value(u"method"_s).toString(), u"POST"_s);
    EXPECT_EQ(fieldNames(sent), (QStringList{u"Command"_s, u"PlatformID"_s, u"ChannelCode"_s,
                                             u"UserName"_s, u"PassWord"_s, u"Mesgbody"_s,
                                             u"Numbers"_s, u"Type"_s, u"Originator"_s}));
    EXPECT_EQ(field(sent, u"PassWord"_s), u"***"_s);
    EXPECT_EQ(field(sent, u"Mesgbody"_s), text);
    EXPECT_EQ(field(sent, u"ChannelCode"_s), u"325"_s);
    EXPECT_EQ(field(sent, u"Originator"_s), u"Olvaris"_s);

    // The gateway's refusals are replies like any other.
    EXPECT_EQ(gw.send(QString(), text).body, u"05 Numara hatalı"_s);
    services::SmsSettings wrong = settings();
    wrong.SmsPassword = u"yanlis"_s;
    EXPECT_EQ(services::SmsGateway(http, wrong).send(u"5321234567"_s, text).body,
              u"01 Kullanıcı adı veya şifre hatalı"_s);
}

TEST_F(Sms, RedirectsOnTheGatewayHostOnly) {
    services::SmsGateway gw(http, settings());
    services.setFault(Endpoint::Sms, {Fault::Kind::RedirectSame});
    auto r = gw.send(u"5321234567"_s, u"x"_s);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.body, u"00 1001"_s);
    const auto sent = entries(u"sms"_s);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(field(sent[1], u"Numbers"_s), u"5321234567"_s);  // the post was repeated whole

    services.setFault(Endpoint::Sms, {Fault::Kind::RedirectOther});
    r = gw.send(u"5321234567"_s, u"x"_s);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_TRUE(r.error.contains(u"127.0.0.2"_s)) << qPrintable(r.error);
    EXPECT_FALSE(r.error.contains(u"sms-pass"_s));
}

TEST(SmsSettingsRead, KeysWithoutDefaults) {
    QStringList keys;
    const auto s = services::SmsSettings::read([&](const QString& key, const QString& def) {
        keys << key;
        EXPECT_TRUE(def.isEmpty());
        return key;
    });
    EXPECT_EQ(keys, (QStringList{u"SMS Gateway Url"_s, u"SMS UserName"_s, u"SMS PassWord"_s}));
    EXPECT_EQ(s.SmsPassword, u"SMS PassWord"_s);
}

}  // namespace
