// The sale page's campaign-code check against the fake outside services, as the cashier drives
// it: the service chosen in its box, the code typed and checked with the box's button, a person
// added afterwards, and the follow-up once the sale is committed. Each case checks what the
// cashier was shown, what the platform's campaign-code table holds and what the services
// received.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "kit/os/apperror.h"
#include "kit/widgets/buttonedit.h"
#include "kit/widgets/imagecombo.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/waitdialog.h"
#include "sale/campaigncodes.h"
#include "sale/saletables.h"
#include "services/tfvendaro.h"
#include "shell/appglobals.h"
#include "tests/support/fakeservicesconfig.h"
#include "tests/support/salefixture.h"

// Readable failures: texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;
using sim::Endpoint;
using sim::Fault;

const QString kNotFound = QStringLiteral("Kampanya kodu bulunamadı!");
const QString kNoOrder = QStringLiteral("-204: Fırsata Ait Böyle Bir Order Code Bulunamadı");
constexpr int kShortTimeoutMs = 300;

// Config.ini in a folder of its own, set before anything reads it.
class ConfigFolder {
  public:
    ConfigFolder() {
        qputenv("TAVRO_CONFIG_DIR", m_dir.path().toUtf8());
        shell::resetAppGlobals();
    }
    ~ConfigFolder() { qunsetenv("TAVRO_CONFIG_DIR"); }

  private:
    QTemporaryDir m_dir;
};

// A sale page whose code services are the voucher window's, talking to the fake services.
class ServiceDesk {
  public:
    ServiceDesk() {
        if (!services.start()) throw AppError(services.errorString());
        if (!configureFakeServices(desk.park, services, options))
            throw AppError(QStringLiteral("Config.ini yazılamadı."));
        vendaro = std::make_unique<services::TFVendaro>(desk.ctx, nullptr);
        desk.ctx.codeServices = &vendaro->codeServices();
    }
    ~ServiceDesk() { desk.ctx.codeServices = nullptr; }

    // Every call of the voucher and operator services gives up after a short wait.
    void shortTimeouts() {
        services::VendaroSettings s = vendaro->settings();
        services::OutsideServiceHosts h = vendaro->hosts();
        s.timeoutMs = kShortTimeoutMs;
        h.avantaj.timeoutMs = kShortTimeoutMs;
        vendaro->setSettings(s, h);
    }
    // The voucher service's addresses on a port where nothing listens.
    void voucherUnreachable() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const QString dead = QStringLiteral("https://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        services::VendaroSettings s = vendaro->settings();
        s.LoginUrl = dead + QLatin1String(services::vendaro::kLoginPath);
        s.CheckUrl = dead + QLatin1String(services::vendaro::kCheckPath);
        s.RedeemUrl = dead + QLatin1String(services::vendaro::kRedeemPath);
        vendaro->setSettings(s, vendaro->hosts());
    }

    // The requests the services have read since `from`, one line each.
    QStringList received(qsizetype from = 0) const {
        QStringList out;
        const QList<QJsonObject> journal = services.journal();
        for (qsizetype i = from; i < journal.size(); ++i) out << summary(journal[i]);
        return out;
    }

    // The platform's sub-codes equal to `code`, as "campaign:used".
    QStringList codeRows(const QString& code) const {
        const auto rs = RawDb(desk.park.file())
                            .query(QStringLiteral("SELECT CAMPAIGNID, IFNULL(ISUSED, 0) FROM "
                                                  "PACKAGETOUR_CAMPAIGN_CODE WHERE CODE = ?1 "
                                                  "ORDER BY ID"),
                                   {code});
        QStringList out;
        for (int i = 0; i < rs.rowCount(); ++i)
            out << rs.value(i, 0).toString() + u':' + rs.value(i, 1).toString();
        return out;
    }

    // As the completion leaves a committed sale: the sub-code of the basket's campaign code is
    // marked used (the first unused one of the line's campaign), and the sale counts as made.
    void commitSale() {
        RawDb(desk.park.file())
            .exec(QStringLiteral(
                      "UPDATE PACKAGETOUR_CAMPAIGN_CODE SET ISUSED = 1 WHERE ID = (SELECT ID FROM "
                      "PACKAGETOUR_CAMPAIGN_CODE WHERE CODE = ?1 AND IFNULL(ISUSED, 0) = 0 AND "
                      "(?2 IS NULL OR CAMPAIGNID = ?2) ORDER BY ID LIMIT 1)"),
                  {desk.line(0, QStringLiteral("KAMPANYAKODU")),
                   desk.line(0, QStringLiteral("KAMPANYAID"))});
        desk.ctx.FRezOlusturudu = true;
    }

    ConfigFolder config;  // first: the desk and the window read Config.ini
    SaleDesk desk;
    sim::ServicesOptions options = sim::ServicesOptions::demo();
    sim::InProcessServices services{options};
    std::unique_ptr<services::TFVendaro> vendaro;

  private:
    static QString field(const QJsonObject& e, const char* name) {
        for (const auto& f : e.value(QStringLiteral("fields")).toArray())
            if (f.toArray().at(0).toString() == QLatin1String(name))
                return f.toArray().at(1).toString();
        return QStringLiteral("(yok)");
    }
    static QString summary(const QJsonObject& e) {
        const QString endpoint = e.value(QStringLiteral("endpoint")).toString();
        const QString result = e.value(QStringLiteral("result")).toString();
        QStringList parts{endpoint};
        if (endpoint.startsWith(QLatin1String("voucher-")) && endpoint != u"voucher-login")
            parts << field(e, "dealID") << field(e, "orderCode") << result;
        else if (endpoint == u"operator")
            parts << e.value(QStringLiteral("service")).toString() << field(e, "Msisdn")
                  << field(e, "KeyText") << field(e, "ConfirmSale") << result;
        else if (endpoint == u"promotion")
            parts << field(e, "portalid") << field(e, "tk");
        return parts.join(u' ');
    }
};

struct Case {
    const char* name;
    const char* service;  // as the cashier picks it in cbWebServis
    const char* code;
    std::function<void(ServiceDesk&)> arrange;
    QStringList shown;          // messages, in order
    const char* serviceAfter;   // cbWebServis after the check
    QVariant campaign;          // the campaign chosen (and put on the basket line); null: none
    QStringList rows;           // the platform's sub-codes of the code after the check
    QStringList received;       // what the services read during the check
    QStringList followUp = {};  // … and during the follow-up of the committed sale
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void timeoutFault(ServiceDesk& s, Endpoint endpoint) {
    s.shortTimeouts();
    s.services.setFault(endpoint, {Fault::Kind::Slow, 3000});
}

const QString kTimeout = QStringLiteral("Sunucu 300 ms içinde yanıt vermedi (zaman aşımı).");

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"VoucherOfTheFirstDeal",
         "Vendaro",
         "VND1000003",
         {},
         {},
         "Vendaro",
         31,
         {u"31:0"_s},
         {u"voucher-login"_s, u"voucher-check 119307 VND1000003 1"_s},
         {u"voucher-redeem 119307 VND1000003 1"_s}},
        // The first deal's refusal is shown; the code is registered and redeemed under deal 2.
        {"VoucherOfTheSecondDealOnly",
         "Vendaro",
         "VND2000003",
         {},
         {kNoOrder},
         "Vendaro",
         37,
         {u"37:0"_s},
         {u"voucher-login"_s, u"voucher-check 119307 VND2000003 -204"_s,
          u"voucher-check 120111 VND2000003 1"_s},
         {u"voucher-redeem 120111 VND2000003 1"_s}},
        {"VoucherRefused",
         "Vendaro",
         "VND1000009",
         {},
         {QStringLiteral("-203: Order Code Daha Önce Kullanılmış"), kNoOrder},
         "Servis Seçiniz",
         QVariant(),
         {},
         {u"voucher-login"_s, u"voucher-check 119307 VND1000009 -203"_s,
          u"voucher-check 120111 VND1000009 -204"_s}},
        // Number: the first 10 characters; key: the 8 from the 11th on.
        {"OperatorAccepted",
         "Turk Telekom",
         "5329876543ZX98YU76",
         {},
         {QStringLiteral("5329876543ZX98YU76 eklendi")},
         "Turk Telekom",
         75,
         {u"75:0"_s},
         {u"operator prod 5329876543 ZX98YU76 1 16"_s},
         {u"operator prod 5329876543 ZX98YU76 2 16"_s}},
        {"OperatorRefused",
         "Turk Telekom",
         "5320000011KAMPANYA",
         {},
         {QStringLiteral("11 : Kampanya sona erdi.")},
         "Servis Seçiniz",
         QVariant(),
         {},
         {u"operator prod 5320000011 KAMPANYA 1 11"_s}},
        // The answer is shown, and the platform still decides: here the code is a sub-code.
        {"PromotionCodeAnsweredAndCheckedByThePlatform",
         "Servis Seçiniz",
         "TK1234567",
         [](ServiceDesk& s) {
             RawDb(s.desk.park.file())
                 .exec(
                     QStringLiteral("INSERT INTO PACKAGETOUR_CAMPAIGN_CODE (PORTALID, "
                                    "CAMPAIGNID, CODE, ISUSED) VALUES (282, 40, 'TK1234567', 0)"));
         },
         {QStringLiteral("Promosyon kodunuz: MS-4821-PARK")},
         "Servis Seçiniz",
         40,
         {u"40:0"_s},
         {u"promotion 282 TK1234567"_s}},
        {"PromotionServiceFailingAndThePlatformStillChecking",
         "Servis Seçiniz",
         "TK7654321",
         [](ServiceDesk& s) {
             s.services.setFault(Endpoint::Promotion, {Fault::Kind::ServerError});
         },
         {QStringLiteral("Error\nHttpStatus\nSunucu HTTP 500 durum koduyla yanıt verdi."),
          kNotFound},
         "Servis Seçiniz",
         QVariant(),
         {},
         {u"promotion 282 TK7654321"_s}},
        {"VoucherServiceUnreachable",
         "Vendaro",
         "VND1000004",
         [](ServiceDesk& s) { s.voucherUnreachable(); },
         {QStringLiteral("Bağlantı Kurulamadı. Hata: Sunucuya bağlanılamadı: 127.0.0.1")},
         "Servis Seçiniz",
         QVariant(),
         {},
         {}},
        // The service accepts the code too late: nothing is registered.
        {"VoucherCheckTimingOut",
         "Vendaro",
         "VND1000004",
         [](ServiceDesk& s) { timeoutFault(s, Endpoint::VoucherCheck); },
         {QStringLiteral("Bağlantı Kurulamadı. Hata: ") + kTimeout},
         "Servis Seçiniz",
         QVariant(),
         {},
         {u"voucher-login"_s, u"voucher-check 119307 VND1000004 1"_s}},
        {"OperatorTimingOut",
         "Turk Telekom",
         "5329876543ZX98YU76",
         [](ServiceDesk& s) { timeoutFault(s, Endpoint::Operator); },
         {kTimeout},
         "Servis Seçiniz",
         QVariant(),
         {},
         {u"operator prod 5329876543 ZX98YU76 1 16"_s}},
    };
    return all;
}

class CampaignServices : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override { widgets::WaitDialog::setShowDelay(10000); }
    void TearDown() override { widgets::WaitDialog::setShowDelay(250); }
};

TEST_P(CampaignServices, CheckThenSaleThenFollowUp) {
    const Case& c = GetParam();
    ServiceDesk s;
    sale::SalePage& page = *s.desk.page;
    const QStringList& shown = s.desk.dialogs.messages;
    if (c.arrange) c.arrange(s);

    page.cbWebServis->setCurrentIndex(page.cbWebServis->findText(QString::fromUtf8(c.service)));
    ASSERT_TRUE(shown.isEmpty()) << qPrintable(shown.join(u'\n'));
    QTest::keyClicks(page.txtKampanya, QLatin1String(c.code));
    page.txtKampanya->findChild<QToolButton*>()->click();

    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(page.cbWebServis->currentText(), QString::fromUtf8(c.serviceAfter));
    EXPECT_EQ(page.cbKampanya->keyValue(), c.campaign);
    EXPECT_EQ(s.codeRows(QLatin1String(c.code)), c.rows);
    EXPECT_EQ(s.received(), c.received);

    // The sale goes on, with the campaign when the code was accepted.
    ASSERT_TRUE(s.desk.selectProduct(4920));
    s.desk.add(sale::Yetiskin);
    ASSERT_EQ(s.desk.sepet().recordCount(), 1);
    EXPECT_EQ(s.desk.line(0, QStringLiteral("KAMPANYAID")), c.campaign);
    EXPECT_EQ(shown, c.shown);

    const qsizetype before = s.services.journal().size();
    s.commitSale();
    sale::disKoduTamamla(s.desk.ctx, page.cbWebServis->value().toInt(), page.txtKampanya->text());
    EXPECT_EQ(s.received(before), c.followUp);
    EXPECT_EQ(shown, c.shown);  // a redeem that went through is not announced

    for (const QString& secret :
         {s.options.servPass, s.options.userPassword, s.options.securityCode, s.vendaro->AuthKey()})
        if (!secret.isEmpty()) {
            EXPECT_FALSE(shown.join(u'\n').contains(secret));
        }
}

INSTANTIATE_TEST_SUITE_P(Services, CampaignServices, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tavro::testing
