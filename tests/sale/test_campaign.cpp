// Campaign codes: the platform's check with every refusal, sub-codes of two campaigns, the
// open-account question, the origin re-check, the outside services, person limits, coupons, and
// codes of any content going to the platform only as parameters.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include "kit/widgets/buttonedit.h"
#include "kit/widgets/imagecombo.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/panelgrid.h"
#include "kit/widgets/radiogroup.h"
#include "sale/campaigncodes.h"
#include "sale/catalogue.h"
#include "sale/saletables.h"
#include "tests/support/salefixture.h"
#include "tests/support/scriptedcodeservices.h"

namespace tavro::testing {
namespace {

using sale::Bebek;
using sale::Cocuk;
using sale::Yetiskin;

const QString kNotFound = QStringLiteral("Kampanya kodu bulunamadı!");
const QString kFull = QStringLiteral("Kampanya Kişi Sayısı Tamamlandı.");
const QString kOpenAccount = QStringLiteral(
    "Satış Kampanya Kodunun Bağlı Olduğu Cari Hesaba Açık Hesap Olarak İşlensin mi?");
const QString kSeveral =
    QStringLiteral("Kampanya Kodu Birden Fazla Kampanya da var. Lütfen Kampanyayı Seçiniz.");

void check(SaleDesk& d, const QString& code) {
    d.page->txtKampanya->setText(code);
    d.page->txtKampanyaPropertiesButtonClick();
}

TEST(CampaignCode, PlatformCodesSelectTheCampaignAndItsLimits) {
    struct Case {
        const char* code;
        QVariant campaign;  // null: refused
        int min, max;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        // A general code is accepted although one of its campaign's sub-codes is used.
        {"OKUL", 40, 10, 60, {}},
        {"OKUL-0002", 40, 10, 60, {}},
        {"OKUL-0004", QVariant(), 0, 0, {kNotFound}},  // a used sub-code
        {"YAZ2000", QVariant(), 0, 0, {kNotFound}},    // sale window over
        {"SILINDI", QVariant(), 0, 0, {kNotFound}},    // deleted campaign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SaleDesk d;
        check(d, QLatin1String(c.code));
        EXPECT_EQ(d.dialogs.messages, c.messages);
        EXPECT_EQ(d.page->cbKampanya->keyValue().toInt(), c.campaign.toInt());
        EXPECT_EQ(d.page->cbKampanya->hasKey(), !c.campaign.isNull());
        EXPECT_EQ(d.page->seKampanyaMinKisi->value(), c.min);
        EXPECT_EQ(d.page->seKampanyaMaxKisi->value(), c.max);
        EXPECT_EQ(d.page->seKampanyaMaxKisi->isHidden(), c.campaign.isNull());
        EXPECT_FALSE(d.page->cbKampanya->isEnabled());
        // A refused code is emptied, so it reaches neither a line nor a reservation.
        EXPECT_EQ(d.page->txtKampanya->text().isEmpty(), c.campaign.isNull());
    }
}

TEST(CampaignCode, CodesOfAnyContentAreRefusedNeverRunAsSql) {
    const QStringList codes = {
        QStringLiteral("' OR 1=1 --"), QStringLiteral("OKUL]]; DROP TABLE X"),
        QStringLiteral("--"),          QStringLiteral("İĞÜŞÖÇığüşöç"),
        QString(2000, u'K'),           QStringLiteral("OKUL' --")};
    for (const QString& code : codes) {
        SCOPED_TRACE(code.left(30).toStdString());
        SaleDesk d;
        check(d, code);
        EXPECT_EQ(d.dialogs.messages, QStringList{kNotFound});
        EXPECT_FALSE(d.page->cbKampanya->hasKey());
    }
    // The platform's tables are all still there.
    SaleDesk d;
    check(d, QStringLiteral("OKUL"));
    EXPECT_EQ(d.page->cbKampanya->keyValue().toInt(), 40);
}

TEST(CampaignCode, ASubCodeOfTwoCampaignsLetsTheCashierChoose) {
    SaleDesk d;
    RawDb(d.park.file())
        .exec(QStringLiteral(
            "INSERT INTO PACKAGETOUR_CAMPAIGN_CODE (PORTALID, CAMPAIGNID, CODE, ISUSED) "
            "VALUES (282, 41, 'OKUL-0001', 0)"));
    check(d, QStringLiteral("OKUL-0001"));
    EXPECT_EQ(d.dialogs.messages, QStringList{kSeveral});
    EXPECT_TRUE(d.page->cbKampanya->isEnabled());
    EXPECT_EQ(d.page->cbKampanya->keyValue().toInt(), 40);  // the first one found
}

TEST(CampaignCode, AnAgencysCampaignAsksForTheOpenAccount) {
    struct Case {
        const char* name;
        QVariant chosenAgency;
        bool answer;
        QVariant agency;
        bool openAccount;
    };
    const std::vector<Case> cases = {
        {"yes books it on the agency", QVariant(), true, 20, true},
        {"no leaves the sale as it was", QVariant(), false, QVariant(), false},
        {"an agency already chosen stays", 25, false, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleDesk d;
        d.page->cbAcente->setKeyValue(c.chosenAgency);
        d.dialogs.answerConfirm(c.answer);
        check(d, QStringLiteral("GUNES"));
        EXPECT_EQ(d.dialogs.shown, QStringList{kOpenAccount});
        EXPECT_EQ(d.page->cbKampanya->keyValue().toInt(), 41);
        EXPECT_EQ(d.page->cbAcente->keyValue(), c.agency);
        EXPECT_EQ(d.ctx.acikHesapmi, c.openAccount);
    }
}

TEST(CampaignCode, LeavingTheBoxChecksOnceTheOriginIsKnown) {
    SaleDesk d({.marketSec = -1});
    d.page->txtKampanya->setText(QStringLiteral("OKUL"));
    d.page->txtKampanyaExit();
    EXPECT_EQ(d.dialogs.messages,
              QStringList{QStringLiteral("Lütfen misafiniz yerli mi yabancı mı seçin.")});
    EXPECT_TRUE(d.ctx.PendingCampaignCheck);
    EXPECT_FALSE(d.page->cbKampanya->hasKey());

    d.page->tsMisafir->setValue(1);
    EXPECT_EQ(d.page->cbKampanya->keyValue().toInt(), 40);
    // Every later change of the origin checks the code again.
    EXPECT_TRUE(d.ctx.PendingCampaignCheck);
    RawDb(d.park.file())
        .exec(QStringLiteral("UPDATE PACKAGETOUR_CAMPAIGN SET ISDELETED = 1 WHERE ID = 40"));
    d.dialogs.messages.clear();
    d.page->tsMisafir->setValue(0);
    // A code that no longer holds is refused as loudly as at the first check.
    EXPECT_EQ(d.dialogs.messages, QStringList{kNotFound});
    EXPECT_FALSE(d.page->cbKampanya->hasKey());
    EXPECT_FALSE(d.ctx.PendingCampaignCheck);
    EXPECT_TRUE(d.page->txtKampanya->text().isEmpty());

    // Leaving an empty box clears the campaign.
    d.page->cbKampanya->setKeyValue(40);
    d.page->txtKampanyaExit();
    EXPECT_FALSE(d.page->cbKampanya->hasKey());
}

TEST(CampaignCode, OutsideServicesCheckTheirCodesFirst) {
    struct Case {
        const char* name;
        int service;
        const char* code;
        std::optional<ScriptedCodeServices::Answer> answer;
        QStringList calls;
        int serviceAfter;
        QVariant campaign;
    };
    const std::vector<Case> cases = {
        {"voucher accepted",
         sale::ServisVendaro,
         "VND1000001",
         QString(QStringLiteral("1")),
         {QStringLiteral("SipKontrol2(VND1000001)")},
         sale::ServisVendaro,
         31},
        {"voucher refused",
         sale::ServisVendaro,
         "VND1000001",
         QString(QStringLiteral("-203")),
         {QStringLiteral("SipKontrol2(VND1000001)")},
         sale::ServisYok,
         QVariant()},
        // The number is the first 10 characters and the key the 8 from the 11th on.
        {"operator accepted",
         sale::ServisTurkTelekom,
         "5321234567AB12CD34",
         16,
         {QStringLiteral("TelekomTamamla(5321234567,AB12CD34,1)")},
         sale::ServisTurkTelekom,
         75},
        {"operator unreachable",
         sale::ServisTurkTelekom,
         "5321234567AB12CD34",
         AppError(QStringLiteral("Operatör servisine ulaşılamadı.")),
         {QStringLiteral("TelekomTamamla(5321234567,AB12CD34,1)")},
         sale::ServisYok,
         QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleDesk d;
        ScriptedCodeServices services;
        d.ctx.codeServices = &services;
        if (c.answer) services.answer(*c.answer);
        d.page->cbWebServis->setValue(c.service);
        check(d, QLatin1String(c.code));
        EXPECT_EQ(services.calls, c.calls);
        EXPECT_EQ(d.page->cbWebServis->value().toInt(), c.serviceAfter);
        EXPECT_EQ(d.page->cbKampanya->keyValue(), c.campaign);
        d.ctx.codeServices = nullptr;
    }
}

TEST(CampaignCode, ABoothWithoutServicesSaysSoAndSellsOn) {
    SaleDesk d;
    d.page->cbWebServis->setValue(sale::ServisVendaro);
    ASSERT_EQ(d.dialogs.messages.size(), 1);
    EXPECT_TRUE(d.dialogs.messages[0].contains(QStringLiteral("kod servisi tanımlı değil")));
    EXPECT_EQ(d.page->cbWebServis->value().toInt(), sale::ServisYok);
    check(d, QStringLiteral("OKUL"));
    EXPECT_EQ(d.page->cbKampanya->keyValue().toInt(), 40);
}

TEST(CampaignCode, PromotionCodesShowTheAnswerAndStillGoToThePlatform) {
    SaleDesk d;
    ScriptedCodeServices services;
    d.ctx.codeServices = &services;
    services.answer(QString(QStringLiteral("Promosyon kodunuz: MS-7781")));
    check(d, QStringLiteral("TK12345"));
    EXPECT_EQ(services.calls, QStringList{QStringLiteral("PromosyonKodu(TK12345)")});
    EXPECT_EQ(d.dialogs.messages,
              (QStringList{QStringLiteral("Promosyon kodunuz: MS-7781"), kNotFound}));
    d.ctx.codeServices = nullptr;
}

TEST(CampaignLimits, PaidPersonsCountOnAddPlusMinusAndDelete) {
    SaleDesk d;
    check(d, QStringLiteral("TTELEKOM"));  // at most 2, at least 1
    ASSERT_EQ(d.page->seKampanyaMaxKisi->value(), 2);
    d.selectProduct(4920);
    d.add(Yetiskin);
    d.add(Cocuk);
    EXPECT_EQ(d.ctx.FUcretliAdet, 2);
    d.add(Yetiskin);
    EXPECT_EQ(d.dialogs.messages, QStringList{kFull});
    EXPECT_EQ(d.line(d.rowOf(4920, Yetiskin), QStringLiteral("MIKTAR")).toInt(), 1);
    EXPECT_EQ(d.ctx.FUcretliAdet, 2);
    // A free person is no paid person.
    d.add(Bebek);
    EXPECT_EQ(d.dialogs.messages.size(), 1);
    EXPECT_EQ(d.ctx.FUcretliAdet, 2);
    // Plus counts as the person buttons do.
    d.sepet().setRecNo(d.rowOf(4920, Yetiskin) + 1);
    d.page->Image2Click();
    EXPECT_EQ(d.dialogs.messages, (QStringList{kFull, kFull}));
    d.page->Image1Click();
    EXPECT_EQ(d.ctx.FUcretliAdet, 1);
    d.page->Image2Click();
    EXPECT_EQ(d.ctx.FUcretliAdet, 2);
    d.sepet().setRecNo(d.rowOf(4920, Cocuk) + 1);
    d.dialogs.answerConfirm(true);
    d.page->Image3Click();
    EXPECT_EQ(d.ctx.FUcretliAdet, 1);
    EXPECT_EQ(d.sepet().recordCount(), 2);
}

TEST(CampaignLimits, TheMinimumKeepsRefusingTheTicketingPage) {
    SaleDesk d;
    check(d, QStringLiteral("OKUL"));  // at least 10
    d.selectProduct(4920);
    d.add(Yetiskin, 3);
    for (int click = 0; click < 2; ++click) {
        EXPECT_FALSE(d.page->goToPage(1));
        EXPECT_EQ(d.ctx.FUcretliAdet, 3);
    }
    EXPECT_EQ(d.dialogs.messages,
              QStringList(2, QStringLiteral("Kişi Sayısı Kampanya Min Kişi Sayısından az.")));
    EXPECT_EQ(d.host.page, 0);
}

TEST(CampaignLimits, NoLimitsOrZeroLimitsNeverRefuse) {
    for (const bool zeroLimits : {false, true}) {
        SaleDesk d;
        if (zeroLimits) {
            RawDb(d.park.file())
                .exec(QStringLiteral(
                    "INSERT INTO PACKAGETOUR_CAMPAIGN (PORTALID, NAME, CODE, TYPE, MAXPAX, MINPAX, "
                    "ISDELETED) VALUES (282, 'Sınırsız', 'SINIRSIZ', 2, 0, 0, 0)"));
            check(d, QStringLiteral("SINIRSIZ"));
            ASSERT_TRUE(d.page->cbKampanya->hasKey());
        }
        d.selectProduct(4920);
        d.add(Yetiskin, 4);
        d.page->Image2Click();
        d.page->Image1Click();
        EXPECT_TRUE(d.dialogs.messages.isEmpty()) << d.dialogs.messages.join(u'\n').toStdString();
        EXPECT_EQ(d.line(0, QStringLiteral("MIKTAR")).toInt(), 4);
        EXPECT_EQ(d.ctx.FUcretliAdet, 0);
        EXPECT_TRUE(d.page->goToPage(1));
    }
}

TEST(Coupon, AUsedCouponIsRefusedAndAFreshOneGoesOnEveryLine) {
    SaleDesk d({.adminLevel = 5});
    RawDb db(d.park.file());
    const QVariant reservations =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION"));
    db.exec(
        QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET PROMOCODE = 'KULLANILMIS', "
                       "ISDELETED = 0, RESSTATEID = 0 WHERE ID = (SELECT MIN(ID) FROM "
                       "PACKAGETOUR_RESERVATION)"));
    ASSERT_GT(reservations.toInt(), 0);
    d.page->rgUrunGrup->setValue(sale::GrupKart);
    d.selectProduct(4930);
    d.add(Yetiskin);
    d.page->rgUrunGrup->setValue(sale::GrupBilet);
    d.selectProduct(4920);
    d.add(Yetiskin);
    ASSERT_EQ(d.sepet().recordCount(), 2);
    const QDate cardValidity = d.line(0, QStringLiteral("GECERLILIK")).toDate();

    auto customise = [&](const QString& coupon, bool wholeBasket) {
        d.modals.on(QStringLiteral("FOzellestir"), [=](QDialog& dlg) {
            dlg.findChild<QLineEdit*>(QStringLiteral("tePromoCode"))->setText(coupon);
            dlg.findChild<QLineEdit*>(QStringLiteral("txtUrunAdi"))
                ->setText(QStringLiteral("Özel Bilet"));
            dlg.findChild<QCheckBox*>(QStringLiteral("cbSepetUygula"))->setChecked(wholeBasket);
            dlg.accept();
        });
        d.page->cGrdSatis->clickItem(1, QStringLiteral("ACIKLAMA"));
    };
    customise(QStringLiteral("KULLANILMIS"), false);
    EXPECT_EQ(d.dialogs.messages,
              QStringList{QStringLiteral("KULLANILMIS Kupon daha Önce Kullanılmış.")});
    EXPECT_TRUE(d.line(1, QStringLiteral("PROMOCODE")).toString().isEmpty());
    EXPECT_TRUE(d.line(1, QStringLiteral("GORUNEN_URUNADI")).toString().isEmpty());

    // The coupon goes on every line; the printed name only on the line customised.
    customise(QStringLiteral("YENI-KUPON"), false);
    EXPECT_EQ(d.line(0, QStringLiteral("PROMOCODE")).toString(), QStringLiteral("YENI-KUPON"));
    EXPECT_EQ(d.line(1, QStringLiteral("PROMOCODE")).toString(), QStringLiteral("YENI-KUPON"));
    EXPECT_EQ(d.line(1, QStringLiteral("GORUNEN_URUNADI")).toString(),
              QStringLiteral("Özel Bilet"));
    EXPECT_TRUE(d.line(0, QStringLiteral("GORUNEN_URUNADI")).toString().isEmpty());
    EXPECT_EQ(d.line(0, QStringLiteral("GECERLILIK")).toDate(), cardValidity);
    EXPECT_EQ(d.line(0, QStringLiteral("GELIRLESTIRME_SEKLI")).toInt(), 0);

    // A coupon of any content is only a parameter of the check.
    customise(QStringLiteral("' OR ''='"), false);
    EXPECT_EQ(d.line(0, QStringLiteral("PROMOCODE")).toString(), QStringLiteral("' OR ''='"));
    EXPECT_EQ(d.dialogs.messages.size(), 1);

    // "Sepetin Tamamına Uygula" ticked by the administrator spreads every value.
    customise(QString(), true);
    EXPECT_EQ(d.line(0, QStringLiteral("GORUNEN_URUNADI")).toString(),
              QStringLiteral("Özel Bilet"));
    EXPECT_EQ(d.line(0, QStringLiteral("GELIRLESTIRME_SEKLI")).toInt(), 2);
}

TEST(OutsideCodeFollowUp, UsedCodesAreReportedToTheServiceTheyCameFrom) {
    SaleDesk d;
    ScriptedCodeServices services;
    d.ctx.codeServices = &services;
    RawDb db(d.park.file());
    // A deal-2 voucher and an operator code, both used by the committed sale.
    db.exec(
        QStringLiteral("UPDATE PACKAGETOUR_CAMPAIGN_CODE SET ISUSED = 1 "
                       "WHERE CODE IN ('VND2000001', '5321234567AB12CD34')"));
    sale::disKoduTamamla(d.ctx, sale::ServisVendaro, QStringLiteral("VND2000001"));
    sale::disKoduTamamla(d.ctx, sale::ServisTurkTelekom, QStringLiteral("5321234567AB12CD34"));
    // An unused code is not reported.
    sale::disKoduTamamla(d.ctx, sale::ServisVendaro, QStringLiteral("VND1000001"));
    EXPECT_EQ(services.calls,
              (QStringList{QStringLiteral("SipTamamla(VND2000001,37)"),
                           QStringLiteral("TelekomTamamla(5321234567,AB12CD34,2)")}));
    d.ctx.codeServices = nullptr;
    // Without services nothing is called and nothing fails.
    sale::disKoduTamamla(d.ctx, sale::ServisVendaro, QStringLiteral("VND2000001"));
}

}  // namespace
}  // namespace tavro::testing
