// The operator's campaign service over SOAP against the fake one: every result number and its
// text, the participation flow, WSDL and direct binding, and failures that must not leak the
// security code.
#include "kit/os/apperror.h"
#include "services/avantajsoap.h"
#include "tests/services/fakeservices.h"

using namespace tavro;
using namespace Qt::StringLiterals;
using services::AvantajConfig;
using services::OpenAvantajService;
using sim::Endpoint;
using sim::Fault;

namespace {

const QString kCode = u"1A2B-3C4D-5E6F-7A8B"_s;

QString forcedMsisdn(int n) { return u"55500000%1"_s.arg(n, 2, 10, QChar(u'0')); }

sim::ServicesOptions operatorOptions() {
    sim::ServicesOptions o;
    o.securityCode = kCode;
    o.participants = {{u"5321234567"_s, u"AB12CD34"_s, -1}};
    for (int n = 0; n <= 17; ++n) o.participants.append({forcedMsisdn(n), u"ZORLA001"_s, n});
    return o;
}

class Avantaj : public tavro::testing::FakeServices {
  protected:
    Avantaj() : FakeServices(operatorOptions()) {}

    AvantajConfig config(bool tls = false) const {
        AvantajConfig c;
        c.host = services.baseUrl(tls);
        c.timeoutMs = 2000;
        c.contact = u"0850 000 00 00"_s;
        return c;
    }
    int call(const QString& msisdn, const QString& key, const QString& confirm,
             const QString& code = kCode, bool test = true) {
        auto proxy = OpenAvantajService(false, config().address(test), &http, config());
        return proxy->CheckParticipation(code, msisdn, key, confirm);
    }
    // The AppError text of a call, empty when it succeeds.
    QString failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const AppError& e) {
            EXPECT_FALSE(e.text().contains(kCode)) << qPrintable(e.text());
            return e.text();
        }
        return {};
    }
};

TEST_F(Avantaj, EveryResultNumberArrivesWithItsText) {
    const QString contact = u"0850 000 00 00"_s;
    const QMap<int, QString> texts{
        {0,
         u"0: Sistem hatası oluştu. (Lütfen servis sağlayıcının teknik ekibiyle iletişime "
         u"geçiniz: 0850 000 00 00)"_s},
        {1, u"1: Sistemde çalışma var. Daha sonra tekrar deneyiniz."_s},
        {2, u"2: Zorunlu parametrelerden en az biri eksik."_s},
        {3, u"3: Geçersiz cep telefonu numarası (10 haneli  olmalı)"_s},
        {4, u"4: Şifre kriterlere uygun değil. (Sadece harf ve rakamlardan oluşabilir)"_s},
        {5, u"5: Yetkilendirme yapılamadı. Geçersiz yetki kodu girişi."_s},
        {6,
         u"6: Firma , cep telefonu ve şifre bilgileri eşleşmiyor. Bu cep telefonuna bu "
         u"firmanın indiriminden yararlanması için bu şifre verilmemiş."_s},
        {7, u"7: Kampanya için toplam katılım limiti dolmuştur."_s},
        {8, u"8"_s},
        {9, u"9"_s},
        {10, u"10"_s},
        {11, u"11 : Kampanya sona erdi."_s},
        {12, u"12"_s},
        {13, u"13"_s},
        {14,
         u"14: Şifre kullanılmış, aynı şifre bilgisi ile daha önce indirim işlemi "
         u"gerçekleştirilmiş."_s},
        {15, u"15"_s},
        {16,
         u"16: Firma , cep telefonu ve şifre bilgileri eşleşiyor. Bu cep telefonuna bu "
         u"firmanın indiriminden yararlanması için bu şifre verilmiş."_s},
        {17, u"17: Operatör servisinden tanımsız bir sonuç geldi."_s},
    };
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        SCOPED_TRACE(it.key());
        const int result = call(forcedMsisdn(it.key()), u"ZORLA001"_s, u"1"_s);
        EXPECT_EQ(result, it.key());
        EXPECT_EQ(services::avantajResultText(result, contact), it.value());
    }
}

TEST_F(Avantaj, ParticipationIsCheckedThenConfirmedOnce) {
    EXPECT_EQ(call(u"5321234567"_s, u"AB12CD34"_s, u"1"_s), 16);
    EXPECT_EQ(call(u"5321234567"_s, u"AB12CD34"_s, u"1"_s), 16);
    EXPECT_EQ(call(u"5321234567"_s, u"AB12CD34"_s, u"2"_s, kCode, false), 16);
    EXPECT_EQ(call(u"5321234567"_s, u"AB12CD34"_s, u"1"_s), 14);

    EXPECT_EQ(call(u"5321234567"_s, u"AB12CD99"_s, u"1"_s), 6);
    EXPECT_EQ(call(u"532123456"_s, u"AB12CD34"_s, u"1"_s), 3);
    EXPECT_EQ(call(u"5321234567"_s, u""_s, u"1"_s), 2);
    EXPECT_EQ(call(u"5321234567"_s, u"AB12CD34"_s, u"1"_s, u"0000-0000-0000-0000"_s), 5);
    // A key with markup in it travels as text and is refused as a key.
    const QString nasty = u"<a>&\"'"_s;
    EXPECT_EQ(call(u"5321234567"_s, nasty, u"1"_s), 4);

    const auto calls = entries(u"operator"_s);
    ASSERT_EQ(calls.size(), 9);
    EXPECT_EQ(fieldNames(calls[0]),
              (QStringList{u"SecurityCode"_s, u"Msisdn"_s, u"KeyText"_s, u"ConfirmSale"_s}));
    EXPECT_EQ(field(calls[0], u"SecurityCode"_s), u"***"_s);
    EXPECT_EQ(calls[0].value(u"soapAction"_s).toString(),
              u"http://tempuri.org/CheckParticipation"_s);
    EXPECT_EQ(calls[0].value(u"contentType"_s).toString(), u"text/xml; charset=utf-8"_s);
    EXPECT_EQ(calls[0].value(u"service"_s).toString(), u"test"_s);
    EXPECT_EQ(calls[2].value(u"service"_s).toString(), u"prod"_s);
    EXPECT_EQ(field(calls.last(), u"KeyText"_s), nasty);
}

TEST_F(Avantaj, BindsThroughTheDescriptionOrDirectly) {
    AvantajConfig c = config();
    c.ns = u"urn:bilinmeyen:"_s;  // the description's namespace wins
    auto viaWsdl = OpenAvantajService(true, QString(), &http, c);
    EXPECT_EQ(viaWsdl->ns(), u"http://tempuri.org/"_s);
    EXPECT_EQ(viaWsdl->endpoint(), services.baseUrl() + u"/AveaAvantaj/WS/Avantaj.asmx"_s);
    EXPECT_EQ(viaWsdl->CheckParticipation(kCode, u"5321234567"_s, u"AB12CD34"_s, u"1"_s), 16);
    EXPECT_TRUE(entries(u"operator"_s).first().value(u"wsdl"_s).toBool());

    // Directly, the configured namespace is used; a wrong one is a SOAP fault.
    auto direct = OpenAvantajService(false, QString(), nullptr, c);
    EXPECT_EQ(direct->endpoint(), services.baseUrl() + u"/AveaAvantaj/WS/Avantaj.asmx"_s);
    const QString fault =
        failure([&] { direct->CheckParticipation(kCode, u"5321234567"_s, u"AB12CD34"_s, u"1"_s); });
    EXPECT_TRUE(fault.startsWith(u"Servis hata bildirdi: "_s)) << qPrintable(fault);

    services.setFault(Endpoint::Operator, {Fault::Kind::ServerError});
    EXPECT_TRUE(failure([&] {
                    OpenAvantajService(true, QString(), &http, config());
                }).startsWith(u"Servis tanımı okunamadı"_s));
}

TEST_F(Avantaj, FailuresRaiseTurkishErrorsWithoutTheSecurityCode) {
    AvantajConfig c = config();
    c.timeoutMs = 300;
    auto proxy = OpenAvantajService(false, QString(), &http, c);
    const struct {
        Fault fault;
        const char* part;
    } cases[] = {
        {{Fault::Kind::NotXml}, "XML"},
        {{Fault::Kind::Empty}, "boş"},
        {{Fault::Kind::Huge}, "çok büyük"},
        {{Fault::Kind::Truncated}, "eksik"},
        {{Fault::Kind::Slow, 3000}, "zaman aşımı"},
        {{Fault::Kind::Drop}, "yanıt vermeden"},
        {{Fault::Kind::ServerError}, "HTTP 500"},
        {{Fault::Kind::RedirectOther}, "başka bir sunucuya"},
        {{Fault::Kind::NotANumber}, "bir sayı değil"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.part);
        services.setFault(Endpoint::Operator, k.fault);
        const QString text = failure(
            [&] { proxy->CheckParticipation(kCode, u"5321234567"_s, u"AB12CD34"_s, u"1"_s); });
        EXPECT_TRUE(text.contains(QString::fromUtf8(k.part))) << qPrintable(text);
    }
}

TEST_F(Avantaj, TlsWithTheServiceCertificateOnly) {
    auto proxy = OpenAvantajService(false, config(true).address(true), &http, config(true));
    EXPECT_EQ(proxy->CheckParticipation(kCode, u"5321234567"_s, u"AB12CD34"_s, u"1"_s), 16);
    auto untrusting = OpenAvantajService(false, config(true).address(true), nullptr, config(true));
    EXPECT_TRUE(failure([&] {
                    untrusting->CheckParticipation(kCode, u"5321234567"_s, u"AB12CD34"_s, u"1"_s);
                }).contains(u"sertifikası doğrulanamadı"_s));
}

}  // namespace
