// The voucher window on a demo park against the fake services: the console, both deals, the
// registration, the redeem with the right deal, the operator codes, failures, the developer
// panel, cancelling, and secrets that never show.
#include <QCheckBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "kit/os/apperror.h"
#include "services/tfvendaro.h"
#include "shell/codeservices.h"
#include "tests/services/servicesbooth.h"

using namespace tavro;
using namespace Qt::StringLiterals;
using services::TFVendaro;
using sim::Endpoint;
using sim::Fault;
using tavro::testing::RawDb;

namespace {

class Vendaro : public tavro::testing::ServicesBooth {
  protected:
    void SetUp() override {
        ServicesBooth::SetUp();
        w = std::make_unique<TFVendaro>(ctx, nullptr);
    }
    shell::CodeServices& cs() { return w->codeServices(); }
    QList<QJsonObject> entries(const QString& endpoint) const {
        QList<QJsonObject> out;
        for (const QJsonObject& e : services.journal())
            if (e.value(u"endpoint"_s).toString() == endpoint) out << e;
        return out;
    }
    static QString field(const QJsonObject& e, const QString& name) {
        for (const auto& f : e.value(u"fields"_s).toArray())
            if (f.toArray().at(0).toString() == name) return f.toArray().at(1).toString();
        return {};
    }
    // Everything the window has shown: messages, its log, the address line and the reply view.
    QString everythingShown() const {
        return dialogs.shown.join(u'\n') + w->mmLog->toPlainText() + w->teUrl->text() +
               w->web->toPlainText();
    }
    void expectNoSecretShown() const {
        const QString all = everythingShown();
        for (const QString& secret :
             {options().servPass, options().userPassword, options().securityCode, w->AuthKey()})
            if (!secret.isEmpty()) {
                EXPECT_FALSE(all.contains(secret)) << qPrintable(secret);
            }
    }
    QString failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const AppError& e) {
            return e.text();
        }
        return {};
    }

    std::unique_ptr<TFVendaro> w;
};

TEST_F(Vendaro, ConsoleLogsInChecksRegistersAndRedeems) {
    EXPECT_EQ(w->teDealId->text(), u"119307"_s);
    EXPECT_FALSE(w->cbIsSubDeal->isChecked());
    EXPECT_FALSE(w->btnKontrol->isEnabled());
    w->btnVendaro->click();
    ASSERT_TRUE(w->btnKontrol->isEnabled()) << qPrintable(dialogs.lastMessage());
    EXPECT_TRUE(w->teUrl->text().contains(u"servPass=********"_s));

    w->teCode->setText(u"VND1000003"_s);
    w->btnKontrol->click();
    EXPECT_TRUE(w->btnTamamla->isEnabled());
    EXPECT_EQ(codeRows(u"VND1000003"_s), QStringList{u"31:0"_s});
    EXPECT_TRUE(w->mmLog->toPlainText().contains(u"Code:VND1000003 1"_s));
    EXPECT_TRUE(
        w->teUrl->text().contains(u"authKey=********&dealID=119307&orderCode=VND1000003"_s));

    w->btnTamamla->click();
    EXPECT_EQ(services.orderState(u"VND1000003"_s, 119307), u"used"_s);
    w->btnKontrol->click();
    EXPECT_FALSE(w->btnTamamla->isEnabled());
    EXPECT_EQ(dialogs.lastMessage(), u"-203: Order Code Daha Önce Kullanılmış"_s);

    w->teDealId->setText(u"12a"_s);
    const int before = int(services.journal().size());
    w->btnKontrol->click();  // the guard shows the conversion error; no request goes out
    EXPECT_EQ(dialogs.lastMessage(), u"'12a' geçerli bir tamsayı değil."_s);
    EXPECT_EQ(services.journal().size(), before);
    expectNoSecretShown();
}

TEST_F(Vendaro, ACodeOfTheSecondDealIsRegisteredUnderItsCampaignAndRedeemedWithItsDeal) {
    EXPECT_EQ(cs().SipKontrol2(u"VND2000003"_s), u"1"_s);
    EXPECT_EQ(w->teCode->text(), u"VND2000003"_s);
    EXPECT_EQ(dialogs.messages,
              QStringList{u"-204: Fırsata Ait Böyle Bir Order Code Bulunamadı"_s});
    EXPECT_TRUE(
        w->mmLog->toPlainText().contains(u"-204: Fırsata Ait Böyle Bir Order Code Bulunamadı"_s));
    EXPECT_EQ(codeRows(u"VND2000003"_s), QStringList{u"37:0"_s});

    // After the sale: the deal of the campaign it was registered under.
    EXPECT_EQ(cs().SipTamamla(u"VND2000003"_s, 37), QString());
    EXPECT_EQ(field(entries(u"voucher-redeem"_s).last(), u"dealID"_s), u"120111"_s);
    EXPECT_EQ(services.orderState(u"VND2000003"_s, 120111), u"used"_s);
    // A refused redeem comes back as its status text for the caller to show.
    EXPECT_EQ(cs().SipTamamla(u"VND2000003"_s, 37), u"-203: Order Code Daha Önce Kullanılmış"_s);
    EXPECT_EQ(cs().SipTamamla(u"VND1000004"_s, 31), QString());
    EXPECT_EQ(field(entries(u"voucher-redeem"_s).last(), u"dealID"_s), u"119307"_s);
    expectNoSecretShown();
}

TEST_F(Vendaro, RefusedAndUnreadableAnswersRegisterNothing) {
    EXPECT_EQ(cs().SipKontrol2(u"YOKBOYLE"_s), u"-204"_s);
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(codeRows(u"YOKBOYLE"_s).isEmpty());

    services.setFault(Endpoint::VoucherCheck, {Fault::Kind::NotANumber});
    EXPECT_TRUE(failure([&] { cs().SipKontrol2(u"VND1000004"_s); }).contains(u"bir sayı değil"_s));
    for (const auto& f : {Fault{Fault::Kind::NotXml}, Fault{Fault::Kind::Empty},
                          Fault{Fault::Kind::Truncated}, Fault{Fault::Kind::RedirectOther}}) {
        services.setFault(Endpoint::VoucherCheck, f);
        EXPECT_TRUE(failure([&] {
                        cs().SipKontrol2(u"VND1000004"_s);
                    }).startsWith(u"Bağlantı Kurulamadı. Hata: "_s));
    }
    EXPECT_TRUE(codeRows(u"VND1000004"_s).isEmpty());

    // A log-in that fails ends the check before it starts; the console shows it instead.
    services.setFault(Endpoint::VoucherLogin, {Fault::Kind::ServerError});
    EXPECT_EQ(failure([&] { cs().SipKontrol2(u"VND1000004"_s); }),
              u"Bağlantı Kurulamadı. Hata: Sunucu HTTP 500 durum koduyla yanıt verdi."_s);
    dialogs.messages.clear();
    w->btnVendaro->click();
    EXPECT_EQ(dialogs.lastMessage(),
              u"Bağlantı Kurulamadı. Hata: Sunucu HTTP 500 durum koduyla yanıt verdi."_s);
    EXPECT_FALSE(w->btnKontrol->isEnabled());
    expectNoSecretShown();
}

TEST_F(Vendaro, OperatorCodesAreRegisteredOnceAndOnlyWhenThereIsACampaign) {
    EXPECT_EQ(cs().TelekomTamamla(u"5329876543"_s, u"ZX98YU76"_s, u"1"_s), 16);
    EXPECT_EQ(dialogs.lastMessage(), u"5329876543ZX98YU76 eklendi"_s);
    EXPECT_EQ(codeRows(u"5329876543ZX98YU76"_s), QStringList{u"75:0"_s});
    // Entered again: the row exists already; nothing is added and the code is still accepted.
    EXPECT_EQ(cs().TelekomTamamla(u"5329876543"_s, u"ZX98YU76"_s, u"1"_s), 16);
    EXPECT_EQ(dialogs.lastMessage(), u"5329876543ZX98YU76 eklendi"_s);
    EXPECT_EQ(codeRows(u"5329876543ZX98YU76"_s).size(), 1);
    // After the sale, the confirmation registers nothing.
    EXPECT_EQ(cs().TelekomTamamla(u"5329876543"_s, u"ZX98YU76"_s, u"2"_s), 16);
    EXPECT_EQ(cs().TelekomTamamla(u"5329876543"_s, u"ZX98YU76"_s, u"1"_s), 14);
    EXPECT_EQ(dialogs.lastMessage().left(3), u"14:"_s);
    EXPECT_EQ(cs().TelekomTamamla(u"5320000011"_s, u"KAMPANYA"_s, u"1"_s), 11);
    EXPECT_EQ(dialogs.lastMessage(), u"11 : Kampanya sona erdi."_s);
    EXPECT_TRUE(codeRows(u"5320000011KAMPANYA"_s).isEmpty());

    RawDb(park.file()).exec(u"UPDATE PACKAGETOUR_CAMPAIGN SET CODE = 'TT-ESKI' WHERE ID = 75"_s);
    EXPECT_EQ(cs().TelekomTamamla(u"5321234567"_s, u"AB12CD34"_s, u"1"_s), 16);
    EXPECT_EQ(dialogs.lastMessage(),
              u"5321234567AB12CD34 kaydedilemedi: \"TTELEKOM\" kodlu kampanya tanımlı değil."_s);

    const auto calls = entries(u"operator"_s);
    EXPECT_EQ(field(calls[0], u"Msisdn"_s), u"5329876543"_s);
    EXPECT_EQ(calls[0].value(u"service"_s).toString(), u"prod"_s);
    services.setFault(Endpoint::Operator, {Fault::Kind::Drop});
    EXPECT_TRUE(failure([&] {
                    cs().TelekomTamamla(u"5329876543"_s, u"ZX98YU76"_s, u"1"_s);
                }).contains(u"yanıt vermeden"_s));
    expectNoSecretShown();
}

TEST_F(Vendaro, ManualOperatorCheckUsesTheTestAddressWhenTicked) {
    w->teCepTel->setText(u"5329876543"_s);
    w->teSMSKodu->setText(u"ZX98YU76"_s);
    w->teSecurityCode->setText(options().securityCode);
    w->cbTest->setChecked(true);
    w->btnSorgula->click();
    EXPECT_EQ(dialogs.lastMessage(), u"5329876543ZX98YU76 eklendi"_s);
    EXPECT_EQ(entries(u"operator"_s).last().value(u"service"_s).toString(), u"test"_s);
    w->teSecurityCode->setText(u"0000-0000-0000-0000"_s);
    w->btnSorgula->click();
    EXPECT_EQ(dialogs.lastMessage(), u"5: Yetkilendirme yapılamadı. Geçersiz yetki kodu girişi."_s);
    expectNoSecretShown();
}

TEST_F(Vendaro, PromotionAnswerOrErrorText) {
    EXPECT_EQ(cs().PromosyonKodu(u"TK1234567"_s), u"Promosyon kodunuz: MS-4821-PARK"_s);
    services.setFault(Endpoint::Promotion, {Fault::Kind::ServerError});
    EXPECT_EQ(cs().PromosyonKodu(u"TK1234567"_s),
              u"Error\nHttpStatus\nSunucu HTTP 500 durum koduyla yanıt verdi."_s);
}

TEST_F(Vendaro, DeveloperPanelOnlyOnTheDeveloperWorkstation) {
    shell::appGlobals().ComputerName = u"GISE-7"_s;
    modals.on(u"FVendaro"_s, [](QDialog& d) {
        EXPECT_FALSE(d.findChild<QGroupBox*>(u"gbBrowser"_s)->isVisible());
    });
    widgets::ModalRunner::exec(*w);
    os::IniFile(shell::configIniPath()).writeString(u"Sistem"_s, u"GelistiriciPC"_s, u"GISE-7"_s);
    modals.on(u"FVendaro"_s, [](QDialog& d) {
        EXPECT_TRUE(d.findChild<QGroupBox*>(u"gbBrowser"_s)->isVisible());
    });
    widgets::ModalRunner::exec(*w);
    EXPECT_EQ(modals.shown, (QStringList{u"FVendaro"_s, u"FVendaro"_s}));
}

TEST_F(Vendaro, CancellingTheWaitEndsTheCheckWithoutTheSecondDeal) {
    ASSERT_EQ(cs().SipKontrol2(u"VND1000004"_s), u"1"_s);  // logged in
    widgets::WaitDialog::setShowDelay(0);
    services.setFault(Endpoint::VoucherCheck, {Fault::Kind::Slow, 5000});
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == u"dlgBaglaniyor" && top->isVisible()) {
                top->findChild<QPushButton*>(u"btnIptal"_s)->click();
                probe.stop();
            }
    });
    probe.start(5);
    const int checksBefore = int(entries(u"voucher-check"_s).size());
    dialogs.messages.clear();
    EXPECT_EQ(w->SipKontrol2(u"VND1000003"_s), QString());
    EXPECT_EQ(dialogs.messages, QStringList{u"Bağlantı Kurulamadı. Hata: İşlem iptal edildi."_s});
    EXPECT_EQ(entries(u"voucher-check"_s).size(), checksBefore + 1);
    EXPECT_TRUE(codeRows(u"VND1000003"_s).isEmpty());
}

}  // namespace
