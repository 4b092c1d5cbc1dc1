// The basket: line keys, what the platform's price function is asked, validity, the
// commission-free price, refusals and the platform going away.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include "kit/os/clock.h"
#include "kit/widgets/buttonedit.h"
#include "kit/widgets/datebox.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/radiogroup.h"
#include "sale/catalogue.h"
#include "sale/pricing.h"
#include "sale/saletables.h"
#include "tests/support/pricespy.h"
#include "tests/support/salefixture.h"

namespace tavro::testing {
namespace {

using sale::Bebek;
using sale::Cocuk;
using sale::Engelli;
using sale::Rehber;
using sale::Yetiskin;

constexpr int kGunluk = 4920;
constexpr int kAksam = 4921;
constexpr int kHaftalik = 4925;

QString field(SaleDesk& d, int row, const char* name) {
    return d.line(row, QLatin1String(name)).toString();
}

TEST(BasketKeys, SameChoicesShareALineAndAnyOtherChoiceOpensOne) {
    struct Step {
        int product;
        int type;
        QVariant agency;
        QString code;
        int origin;
        QVariant ticketType;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList keys;  // ANAHTAR of the lines, in order
        QList<int> quantities;
    };
    const QVariant none;
    const std::vector<Case> cases = {
        {"two adults of one product",
         {{kGunluk, Yetiskin, none, {}, 1, none}, {kGunluk, Yetiskin, none, {}, 1, none}},
         {QStringLiteral("4920__1____1_0")},
         {2}},
        {"an adult and a child",
         {{kGunluk, Yetiskin, none, {}, 1, none}, {kGunluk, Cocuk, none, {}, 1, none}},
         {QStringLiteral("4920__1____1_0"), QStringLiteral("4920__1____1_1")},
         {1, 1}},
        {"a typed code without a campaign is part of the key",
         {{kGunluk, Yetiskin, none, QStringLiteral("XYZ"), 1, none},
          {kGunluk, Yetiskin, none, {}, 1, none}},
         {QStringLiteral("4920__1_XYZ___1_0"), QStringLiteral("4920__1____1_0")},
         {1, 1}},
        {"agency, origin and ticket type",
         {{kGunluk, Yetiskin, 20, {}, 1, none}, {kAksam, Yetiskin, none, {}, 0, 1}},
         {QStringLiteral("4920_20_1____1_0"), QStringLiteral("4921__0___1_1_0")},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleDesk d;
        for (const Step& s : c.steps) {
            d.page->cbAcente->setKeyValue(s.agency);
            d.page->txtKampanya->setText(s.code);
            d.page->tsMisafir->setValue(s.origin);
            d.page->cbBiletTipi->setKeyValue(s.ticketType);
            ASSERT_TRUE(d.selectProduct(s.product));
            d.add(s.type);
        }
        EXPECT_TRUE(d.dialogs.messages.isEmpty()) << d.dialogs.messages.join(u'\n').toStdString();
        ASSERT_EQ(d.sepet().recordCount(), c.keys.size());
        for (int r = 0; r < c.keys.size(); ++r) {
            EXPECT_EQ(field(d, r, "ANAHTAR"), c.keys[r]);
            EXPECT_EQ(field(d, r, "ANAHTAR"),
                      field(d, r, "SEPETANAHTARI") + u'_' + field(d, r, "KISITIPI"));
            EXPECT_EQ(d.line(r, QStringLiteral("MIKTAR")).toInt(), c.quantities[r]);
        }
    }
}

TEST(BasketPrice, ThePlatformIsAskedForOnePersonOfTheLinesTypeAndMarket) {
    struct Case {
        int type;
        int origin;
        std::array<int, 5> flags;  // adult, child, baby, SP1, SP2 (arguments 6, 8, 9, 17, 18)
        double price;              // the demo park's price of that person
    };
    const std::vector<Case> cases = {
        {Yetiskin, 1, {1, 0, 0, 0, 0}, 750}, {Cocuk, 1, {0, 1, 0, 0, 0}, 500},
        {Bebek, 1, {0, 0, 1, 0, 0}, 0},      {Engelli, 1, {0, 0, 0, 1, 0}, 375},
        {Rehber, 1, {0, 0, 0, 0, 1}, 0},     {Yetiskin, 0, {1, 0, 0, 0, 0}, 1500},
        {Cocuk, 0, {0, 1, 0, 0, 0}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 origin %2").arg(c.type).arg(c.origin).toStdString());
        PriceSpy spy;
        SaleDesk d;
        d.page->tsMisafir->setValue(c.origin);
        ASSERT_TRUE(d.selectProduct(kGunluk));
        d.page->btnKisiSecClick(c.type);  // the disabled and guide types have no visible button
        ASSERT_EQ(spy.calls().size(), 1u);
        const QVariantList a = spy.last();
        ASSERT_EQ(a.size(), 21);
        EXPECT_EQ(a[0].toInt(), 282);
        EXPECT_EQ(a[1].toInt(), kGunluk);
        EXPECT_TRUE(a[2].isNull());
        EXPECT_EQ(a[3].toString(), os::Clock::today().toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(a[4].toString(), QStringLiteral("TRY"));
        EXPECT_EQ(a[5].toInt(), c.flags[0]);
        EXPECT_EQ(a[7].toInt(), c.flags[1]);
        EXPECT_EQ(a[8].toInt(), c.flags[2]);
        for (int zero : {6, 9, 10, 11, 12, 18}) EXPECT_EQ(a[zero].toInt(), 0) << zero;
        EXPECT_EQ(a[13].toString(), d.ctx.FSession);
        EXPECT_TRUE(a[14].isNull());
        EXPECT_EQ(a[15].toInt(), c.origin == 1 ? 1444 : 1453);
        EXPECT_EQ(a[16].toInt(), c.flags[3]);
        EXPECT_EQ(a[17].toInt(), c.flags[4]);
        EXPECT_TRUE(a[19].isNull());
        EXPECT_TRUE(a[20].isNull());
        ASSERT_EQ(d.sepet().recordCount(), 1);
        EXPECT_DOUBLE_EQ(d.line(0, QStringLiteral("FIYAT")).toDouble(), c.price);
        EXPECT_EQ(field(d, 0, "KISITIPIACIKLAMA"), sale::kisiTipiAciklama(c.type));
        EXPECT_EQ(field(d, 0, "MISAFIRTIPACIKLAMA"),
                  c.origin == 1 ? QStringLiteral("Yerli") : QStringLiteral("Yabancı"));
    }
}

TEST(BasketPrice, AgencyTicketTypeAndACampaignWithItsCodeTravel) {
    PriceSpy spy;
    SaleDesk d;
    d.page->cbAcente->setKeyValue(20);
    d.page->cbBiletTipi->setKeyValue(1);
    d.page->cbKampanya->setKeyValue(40);
    ASSERT_TRUE(d.selectProduct(kGunluk));
    d.add(Yetiskin);
    // A chosen campaign without a typed code prices without it.
    EXPECT_TRUE(spy.last()[20].isNull());
    EXPECT_EQ(spy.last()[14].toInt(), 20);
    EXPECT_EQ(spy.last()[19].toInt(), 1);
    d.page->txtKampanya->setText(QStringLiteral("OKUL"));
    d.add(Yetiskin);
    EXPECT_EQ(spy.last()[20].toInt(), 40);
    // The agency is stored on the platform session before the price is asked.
    RawDb db(d.park.file());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PORTALSELLERID FROM PORTAL_SESSION")).toInt(), 20);
    d.page->btnTemizleClick(false);
    d.selectProduct(kGunluk);
    d.add(Yetiskin);
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT PORTALSELLERID FROM PORTAL_SESSION")).isNull());
}

TEST(BasketPrice, EachRequestsParametersAreItsOwnEvenAfterTheSameOneBefore) {
    const QDate today = os::Clock::today();
    const sale::FiyatIstegi adult{
        QStringLiteral("282"),  kGunluk,    today,     Yetiskin, QStringLiteral("S1"), QVariant(),
        QStringLiteral("1444"), QVariant(), QVariant()};
    sale::FiyatIstegi child = adult;
    child.kisiTipi = Cocuk;
    sale::FiyatIstegi agency = adult;
    agency.acenteId = 20;
    sale::FiyatIstegi agencyAsText = adult;
    agencyAsText.acenteId = QStringLiteral("20");
    sale::FiyatIstegi emptySession = adult;
    emptySession.session = QStringLiteral("");
    sale::FiyatIstegi nullSession = adult;
    nullSession.session = QString();
    sale::FiyatIstegi tomorrow = adult;
    tomorrow.tarih = today.addDays(1);
    // Back and forth between requests, each one also right after itself.
    for (const sale::FiyatIstegi* r : std::initializer_list<const sale::FiyatIstegi*>{
             &adult, &adult, &child, &adult, &agency, &agencyAsText, &agency, &emptySession,
             &nullSession, &emptySession, &tomorrow, &adult}) {
        const QVariantMap p = sale::fiyatParametreleri(*r);
        const QVariantList a = sale::fiyatArgumanlari(*r);
        ASSERT_EQ(p.size(), 21);
        for (int i = 0; i < 21; ++i) {
            const QVariant v = p.value(QStringLiteral("P%1").arg(i + 1));
            EXPECT_EQ(v.typeId(), a[i].typeId()) << i;
            EXPECT_EQ(v.isNull(), a[i].isNull()) << i;
            EXPECT_EQ(v, a[i]) << i;
        }
        EXPECT_EQ(p.value(QStringLiteral("P14")).toString().isNull(), r->session.isNull());
    }
}

TEST(BasketValidity, WeeklyTicketTypeCountsSevenDaysWhateverTheProduct) {
    struct Case {
        int product;
        QVariant ticketType;
        int lastDay;         // days after the visit date
        QVariant gunSayisi;  // GUNSAYISI
    };
    const std::vector<Case> cases = {
        {kHaftalik, 89, 6, QVariant()},
        {kHaftalik, QVariant(), 6, 6},
        {kGunluk, QVariant(), 0, 0},
        {kGunluk, 89, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 / %2").arg(c.product).arg(c.ticketType.toString()).toStdString());
        SaleDesk d;
        const QDate visit = os::Clock::today().addDays(3);
        d.page->dtTarih->setDate(visit);
        d.page->cbBiletTipi->setKeyValue(c.ticketType);
        ASSERT_TRUE(d.selectProduct(c.product));
        d.add(Yetiskin);
        ASSERT_EQ(d.sepet().recordCount(), 1);
        EXPECT_EQ(d.line(0, QStringLiteral("GECERLILIK")).toDate(), visit.addDays(c.lastDay));
        EXPECT_EQ(d.line(0, QStringLiteral("GUNSAYISI")), c.gunSayisi);
        EXPECT_EQ(d.line(0, QStringLiteral("TARIH")).toDate(), visit);
    }
}

TEST(BasketPrice, CommissionFreePriceTakesTheCommissionOffOnlyWhenThereIsOne) {
    struct Case {
        int agency;
        bool commissionFree;
        double price;
    };
    // The agency template sells at 90 %; Güneş Turizm earns 10 % of it, the corporate client none.
    const std::vector<Case> cases = {{20, false, 675}, {20, true, 607.5}, {25, true, 675}};
    for (const Case& c : cases) {
        SaleDesk d;
        d.page->cbAcente->setKeyValue(c.agency);
        ASSERT_TRUE(d.page->cbKomisyonlu->isEnabled());
        d.page->cbKomisyonlu->setChecked(c.commissionFree);
        d.selectProduct(kGunluk);
        d.add(Yetiskin);
        ASSERT_EQ(d.sepet().recordCount(), 1);
        EXPECT_DOUBLE_EQ(d.line(0, QStringLiteral("FIYAT")).toDouble(), c.price) << c.agency;
        // The line priced again for one more person keeps the same price.
        d.add(Yetiskin);
        ASSERT_EQ(d.sepet().recordCount(), 1);
        EXPECT_EQ(d.line(0, QStringLiteral("MIKTAR")).toInt(), 2);
        EXPECT_DOUBLE_EQ(d.line(0, QStringLiteral("FIYAT")).toDouble(), c.price) << c.agency;
    }
    SaleDesk d;
    d.page->cbAcente->setKeyValue(20);
    d.page->cbAcente->clearKey();
    EXPECT_FALSE(d.page->cbKomisyonlu->isEnabled());
}

TEST(BasketRefusals, EachRefusalSaysItsTextAndAddsNothing) {
    struct Case {
        const char* name;
        std::function<void(SaleDesk&)> arrange;
        QString text;
    };
    const std::vector<Case> cases = {
        {"after the receipt", [](SaleDesk& d) { d.ctx.FFisKesildi = true; },
         QStringLiteral("Fiş kesildikten sonra aynı satışa yeni ürün ekleyemezsiniz!")},
        {"no origin", [](SaleDesk& d) { d.page->tsMisafir->setValue(QVariant()); },
         QStringLiteral("Lütfen misafiniz yerli mi yabancı mı seçin.")},
        {"no department",
         [](SaleDesk& d) {
             RawDb(d.park.file())
                 .exec(QStringLiteral("UPDATE PACKAGETOUR SET PLU = 0 WHERE ID = 4950"));
             d.page->rgUrunGrup->setValue(sale::GrupDiger);
             d.selectProduct(4950);
         },
         QStringLiteral(
             "PLU Tanımlı değil. Lütfen daha önce Tur Tanımları ekranından PLU tanımlayın.")},
        {"no price",
         [](SaleDesk& d) {
             RawDb(d.park.file())
                 .exec(QStringLiteral(
                     "DELETE FROM PACKAGETOUR_EXCURSIONRATES WHERE PACKAGETOURID = 4920"));
         },
         QStringLiteral("Ürün fiyatı tanımlı değil!")},
        {"an empty catalogue",
         [](SaleDesk& d) {
             RawDb(d.park.file()).exec(QStringLiteral("UPDATE PACKAGETOUR SET BOOTHENABLED = 0"));
             d.page->rgUrunGrup->setValue(sale::GrupKart);
             d.page->rgUrunGrup->setValue(sale::GrupBilet);
         },
         QStringLiteral("Lütfen önce satılacak ürünü seçin.")},
        {"a committed sale", [](SaleDesk& d) { d.ctx.FRezOlusturudu = true; },
         QStringLiteral("Rezervasyon oluşturulan satış değiştirilemez. Yeni satış için sepeti "
                        "temizleyin.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleDesk d;
        d.selectProduct(kGunluk);
        c.arrange(d);
        d.add(Yetiskin);
        EXPECT_EQ(d.dialogs.messages, QStringList{c.text});
        EXPECT_EQ(d.sepet().recordCount(), 0);
        EXPECT_FALSE(d.sepet().isEditing());
    }
}

TEST(BasketRefusals, APlatformThatIsGoneLeavesTheBasketAsItWas) {
    PriceSpy spy;
    SaleDesk d;
    d.selectProduct(kGunluk);
    d.add(Yetiskin);
    ASSERT_EQ(d.sepet().recordCount(), 1);

    // The price function fails: the query helpers' two messages, the line keeps its quantity.
    spy.failWith(QStringLiteral("Bağlantı koptu"));
    d.add(Yetiskin);
    EXPECT_EQ(d.dialogs.messages, QStringList{QStringLiteral("Bağlantı koptu")});
    EXPECT_EQ(d.line(0, QStringLiteral("MIKTAR")).toInt(), 1);
    spy.failWith({});

    // The session update fails: its text and the statement, nothing added.
    d.dialogs.messages.clear();
    RawDb(d.park.file())
        .exec(QStringLiteral("ALTER TABLE PORTAL_SESSION RENAME TO PORTAL_SESSION_GONE"));
    d.add(Cocuk);
    ASSERT_EQ(d.dialogs.messages.size(), 1);
    EXPECT_TRUE(d.dialogs.messages[0].contains(QStringLiteral("UPDATE PORTAL_SESSION")));
    EXPECT_EQ(d.sepet().recordCount(), 1);
    EXPECT_FALSE(d.sepet().isEditing());
}

TEST(BasketBulk, AdministratorsAddSeveralPersonsOrPnrsAtOnce) {
    const QString question =
        QStringLiteral("3 Adet PNR Satış İşlemi Tamamlandığında Oluşturulacak Devam Edilsin mi?");
    struct Case {
        const char* name;
        int pnr, tickets;
        bool kartPnr1;
        std::optional<bool> answer;  // the question is asked only when the counts agree
        int added;
    };
    const std::vector<Case> cases = {
        {"the ticket count", 1, 4, false, std::nullopt, 4},
        {"one per click", 1, 4, true, std::nullopt, 1},
        {"as many PNRs, yes", 3, 3, false, true, 3},
        {"as many PNRs, no", 3, 3, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleDesk d({.adminLevel = 10});
        ASSERT_TRUE(d.page->gbAdet->isVisibleTo(d.page.get()));
        d.page->sbAdet->setValue(c.pnr);
        d.page->biletAdet->setValue(c.tickets);
        d.page->cbKartPNR1->setChecked(c.kartPnr1);
        if (c.answer) d.dialogs.answerConfirm(*c.answer);
        d.selectProduct(kGunluk);
        d.add(Yetiskin);
        EXPECT_EQ(d.dialogs.shown, c.answer ? QStringList{question} : QStringList{});
        ASSERT_EQ(d.sepet().recordCount(), 1);
        EXPECT_EQ(d.line(0, QStringLiteral("MIKTAR")).toInt(), c.added);
    }
    // A card is sold once per PNR: one line for each, told apart by the repetition counter.
    SaleDesk d({.adminLevel = 10});
    d.page->sbAdet->setValue(2);
    d.page->biletAdet->setValue(2);
    d.page->rgUrunGrup->setValue(sale::GrupKart);
    d.selectProduct(4930);
    d.add(Yetiskin);
    EXPECT_TRUE(d.dialogs.shown.isEmpty());
    ASSERT_EQ(d.sepet().recordCount(), 2);
    EXPECT_EQ(field(d, 0, "SEPETANAHTARI"), QStringLiteral("4930__1____1"));
    EXPECT_EQ(field(d, 1, "SEPETANAHTARI"), QStringLiteral("4930__1____2"));
    EXPECT_EQ(d.line(1, QStringLiteral("MIKTAR")).toInt(), 2);
    EXPECT_EQ(d.line(1, QStringLiteral("GELIRLESTIRME_SEKLI")).toInt(), 0);
}

TEST(BasketTotals, AmountsSplitIntoWholeAndFractionAndTheTilesCountPersons) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(sale::tutarNet(1234.5), QStringLiteral("1.234"));
    EXPECT_EQ(sale::tutarKusur(1234.5), QStringLiteral(",50"));
    EXPECT_EQ(sale::tutarNet(0.99), QStringLiteral("0"));
    EXPECT_EQ(sale::tutarKusur(0.99), QStringLiteral(",99"));
    EXPECT_EQ(sale::tutarNet(1000000), QStringLiteral("1.000.000"));
    EXPECT_EQ(sale::tutarKusur(1000000), QStringLiteral(",00"));

    SaleDesk d;
    d.selectProduct(kGunluk);
    d.add(Yetiskin, 2);
    d.add(Cocuk);
    d.selectProduct(kAksam);
    d.add(Yetiskin);
    EXPECT_DOUBLE_EQ(d.ctx.FSepetToplam, 2 * 750 + 500 + 450);
    EXPECT_EQ(d.page->lblToplam->text(), QStringLiteral("2.450,00"));
    EXPECT_EQ(d.page->lblTotal2->text(), QStringLiteral("2.450,00"));
    const auto& tiles = *d.page->tcTasksState;
    EXPECT_EQ(tiles.tile(tiles.indexOfTag(kGunluk)).texts[1], QStringLiteral("3"));
    EXPECT_EQ(tiles.tile(tiles.indexOfTag(kAksam)).texts[1], QStringLiteral("1"));
    EXPECT_EQ(tiles.tile(tiles.indexOfTag(kHaftalik)).texts[1], QStringLiteral("0"));
    EXPECT_EQ(field(d, 0, "TUTARNET"), QStringLiteral("1.500"));
    EXPECT_EQ(field(d, 0, "ACIKLAMA"), QStringLiteral("Günlük Giriş Bileti (Yetişkin)"));
    EXPECT_TRUE(d.ctx.FSepetDegisti);

    // Minus on a line of one leaves a line of none.
    d.sepet().setRecNo(d.rowOf(kAksam, Yetiskin) + 1);
    d.page->Image1Click();
    EXPECT_EQ(d.sepet().recordCount(), 3);
    EXPECT_EQ(d.line(d.rowOf(kAksam, Yetiskin), QStringLiteral("TUTAR")).toDouble(), 0.0);
    EXPECT_EQ(tiles.tile(tiles.indexOfTag(kAksam)).texts[1], QStringLiteral("0"));
    QLocale::setDefault(previous);
}

TEST(BasketClear, TemizleAsksAndResetsEveryChoiceAndMark) {
    SaleDesk d;
    d.page->cbAcente->setKeyValue(20);
    d.page->cbKomisyonlu->setChecked(true);
    d.page->cbBiletTipi->setKeyValue(1);
    d.page->tsMisafir->setValue(0);
    d.page->txtKampanya->setText(QStringLiteral("OKUL"));
    d.page->txtKampanyaPropertiesButtonClick();
    d.page->dtTarih->setDate(os::Clock::today().addDays(2));
    d.selectProduct(kGunluk);
    d.add(Yetiskin);
    d.ctx.acikHesapmi = true;
    d.ctx.PendingCampaignCheck = true;
    d.ctx.FFisKesildi = true;
    d.ctx.FRezOlusturudu = true;
    d.dialogs.messages.clear();

    d.page->btnTemizleClick(true);  // "Hayır": nothing changes
    EXPECT_EQ(d.dialogs.shown.last(), QStringLiteral("Temizlemek istediğinizden emin misiniz?"));
    EXPECT_EQ(d.sepet().recordCount(), 1);

    d.dialogs.answerConfirm(true);
    d.page->btnTemizleClick(true);
    EXPECT_EQ(d.sepet().recordCount(), 0);
    EXPECT_FALSE(d.page->cbAcente->hasKey());
    EXPECT_FALSE(d.page->cbBiletTipi->hasKey());
    EXPECT_FALSE(d.page->cbKampanya->hasKey());
    EXPECT_FALSE(d.page->cbKampanya->isEnabled());
    EXPECT_TRUE(d.page->txtKampanya->text().isEmpty());
    EXPECT_EQ(d.page->tsMisafir->value(), QVariant(1));
    EXPECT_EQ(d.page->dtTarih->date(), os::Clock::today());
    EXPECT_FALSE(d.page->cbKomisyonlu->isChecked());
    EXPECT_FALSE(d.page->cbKomisyonlu->isEnabled());
    EXPECT_TRUE(d.page->seKampanyaMaxKisi->isHidden());
    EXPECT_EQ(d.page->seKampanyaMaxKisi->value(), 0);
    EXPECT_TRUE(d.page->lblToplam->text().isEmpty());
    EXPECT_FALSE(d.ctx.acikHesapmi || d.ctx.PendingCampaignCheck || d.ctx.FFisKesildi ||
                 d.ctx.FRezOlusturudu);
    EXPECT_EQ(d.ctx.FUcretliAdet, 0);
    EXPECT_EQ(d.ctx.FSepetToplam, 0.0);
}

}  // namespace
}  // namespace tavro::testing
