// The guest records of the ticketing page: built from the basket (positions, keys, fees, the
// renewal caption), kept in step with it without losing what was typed, and one card more or
// less with its basket line.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTabWidget>
#include <QUuid>

#include "kit/widgets/photo.h"
#include "kit/widgets/radiogroup.h"
#include "tests/sale/ticketdesk.h"

namespace tavro::testing {
namespace {

using sale::GrupBilet;
using sale::GrupKart;
namespace B = sale::TBiletAlani;
namespace K = sale::TKartAlani;

constexpr int kGunluk = 4920;
constexpr int kYillikKart = 4930;
constexpr int kKartYenileme = 4926;

QStringList texts(const std::vector<const char*>& v) {
    QStringList out;
    for (const char* s : v) out << QString::fromUtf8(s);
    return out;
}

struct Persons {
    int group, product, type, times, ticketType;
};

TEST(TicketRecords, BuiltFromTheBasket) {
    struct Case {
        const char* name;
        std::vector<Persons> basket;
        std::vector<const char*> tickets;  // "KISITIPI FIYATI BILETBEDELI HIZMETBEDELI SIRANO"
        std::vector<const char*> cards;    // "KISITIPI FIYATI GUNSAYISI SIRANO" per record
        bool renewal;
    };
    const std::vector<Case> cases = {
        {"three adults of a card",
         {{GrupKart, kYillikKart, sale::Yetiskin, 3, 0}},
         {},
         {"ADULT 2500 364 1/3", "ADULT 2500 364 2/3", "ADULT 2500 364 3/3"},
         false},
        {"two adults and a child of a day ticket",
         {{GrupBilet, kGunluk, sale::Yetiskin, 2, 0}, {GrupBilet, kGunluk, sale::Cocuk, 1, 0}},
         {"ADULT 750 8.5 741.5 1/3", "ADULT 750 8.5 741.5 2/3", "CHILD 500 8.5 491.5 3/3"},
         {},
         false},
        // A free ticket has no negative service fee.
        {"a free baby", {{GrupBilet, kGunluk, sale::Bebek, 1, 0}}, {"BABY 0 0 0 1/1"}, {}, false},
        {"a renewal card beside a day ticket",
         {{GrupBilet, kGunluk, sale::Yetiskin, 1, 0},
          {GrupKart, kKartYenileme, sale::Yetiskin, 1, 84}},
         {"ADULT 750 8.5 741.5 1/1"},
         {"ADULT 1800 364 1/1"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TicketDesk d;
        for (const Persons& p : c.basket)
            d.persons(p.group, p.product, p.type, p.times, p.ticketType);
        ASSERT_TRUE(d.dialogs.messages.isEmpty()) << d.dialogs.messages.join(u'|').toStdString();
        ASSERT_TRUE(d.enter());
        EXPECT_EQ(d.host.page, 1);

        QStringList tickets, cards;
        QSet<QString> keys;
        for (int r = 0; r < d.bilet().recordCount(); ++r) {
            tickets << QStringList{d.biletAlani(r, B::KISITIPI).toString(),
                                   QString::number(d.biletAlani(r, B::FIYATI).toDouble()),
                                   QString::number(d.biletAlani(r, B::BILETBEDELI).toDouble()),
                                   QString::number(d.biletAlani(r, B::HIZMETBEDELI).toDouble()),
                                   d.biletAlani(r, B::SIRANO).toString()}
                           .join(u' ');
            keys << d.biletAlani(r, B::GUID).toString();
            EXPECT_EQ(d.biletAlani(r, B::OPERATIONID).toInt(), 0);
            EXPECT_EQ(d.biletAlani(r, B::PLU).toInt(), 1);
            EXPECT_EQ(d.biletAlani(r, B::DUZENLEYEN).toString(), d.ctx.FUserName);
        }
        for (int r = 0; r < d.kart().recordCount(); ++r) {
            cards << QStringList{d.kartAlani(r, K::KISITIPI).toString(),
                                 QString::number(d.kartAlani(r, K::FIYATI).toDouble()),
                                 d.kartAlani(r, K::GUNSAYISI).toString(),
                                 d.kartAlani(r, K::SIRANO).toString()}
                         .join(u' ');
            keys << d.kartAlani(r, K::GUID).toString();
            // Each record carries its basket line's keys.
            const int line =
                d.sepet().findRow(QStringLiteral("ANAHTAR"), d.kartAlani(r, K::ANAHTAR));
            ASSERT_GE(line, 0);
            EXPECT_EQ(d.kartAlani(r, K::SEPETANAHTARI),
                      d.line(line, QStringLiteral("SEPETANAHTARI")));
        }
        EXPECT_EQ(tickets, texts(c.tickets));
        EXPECT_EQ(cards, texts(c.cards));
        // Every record has a key of its own: a GUID without braces.
        EXPECT_EQ(size_t(keys.size()), c.tickets.size() + c.cards.size());
        for (const QString& k : keys) {
            EXPECT_FALSE(QUuid::fromString(k).isNull()) << k.toStdString();
            EXPECT_FALSE(k.contains(u'{'));
        }
        EXPECT_EQ(d.ticket->kartYenilemeGorunur(), c.renewal);
        // The tabs of the tables that have records; the cards' when there are cards.
        QTabWidget* tabs = d.ticket->pcBiletKart;
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(d.ticket->shtBiletler)), !c.tickets.empty());
        EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(d.ticket->shtKartlar)), !c.cards.empty());
        EXPECT_EQ(tabs->currentWidget(),
                  c.cards.empty() ? d.ticket->shtBiletler : d.ticket->shtKartlar);
        EXPECT_FALSE(d.ctx.FSepetDegisti);
    }
}

TEST(TicketRecords, TypedDataOutlivesEveryBasketChange) {
    TicketDesk d;
    d.persons(GrupKart, kYillikKart, sale::Yetiskin, 2);
    ASSERT_TRUE(d.enter());
    d.fillCard(0, QStringLiteral("12345678901"));
    d.ticket->kayitYaz(true, 0, K::KARTID, QStringLiteral("04A1"));
    const QByteArray photo = widgets::photoJpeg(QImage(40, 50, QImage::Format_RGB32));
    d.ticket->resimYaz(true, 0, photo);
    const QString first = d.kartAlani(0, K::GUID).toString();
    const QString second = d.kartAlani(1, K::GUID).toString();

    auto kept = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(d.kartAlani(0, K::GUID).toString(), first);
        EXPECT_EQ(d.kartAlani(0, K::AD).toString(), QStringLiteral("Ali"));
        EXPECT_EQ(d.kartAlani(0, K::VATNO).toString(), QStringLiteral("12345678901"));
        EXPECT_EQ(d.kartAlani(0, K::KARTID).toString(), QStringLiteral("04A1"));
        EXPECT_EQ(d.kartAlani(0, K::DOGUMTARIHI).toDate(), QDate(1980, 1, 2));
        EXPECT_EQ(d.kartAlani(0, K::RESIM).toByteArray(), photo);
    };
    // Back and forth between the pages with the basket unchanged.
    d.ctx.navigation->goToPage(0);
    ASSERT_TRUE(d.enter());
    d.ctx.navigation->goToPage(2);
    ASSERT_TRUE(d.ctx.navigation->goToPage(1));
    kept("pages");
    EXPECT_EQ(d.kart().recordCount(), 2);

    // A child added on the sale page: a record more, the others stay.
    d.ctx.navigation->goToPage(0);
    d.add(sale::Cocuk);
    ASSERT_TRUE(d.enter());
    kept("a child more");
    ASSERT_EQ(d.kart().recordCount(), 3);
    EXPECT_EQ(d.kartAlani(1, K::GUID).toString(), second);
    EXPECT_EQ(d.kartAlani(2, K::KISITIPI).toString(), QStringLiteral("CHILD"));
    EXPECT_EQ(d.kartAlani(2, K::SIRANO).toString(), QStringLiteral("3/3"));

    // A line's own value changed (a coupon on every line): the records take it, nothing else.
    d.ctx.navigation->goToPage(0);
    for (int r = 1; r <= d.sepet().recordCount(); ++r) {
        d.sepet().setRecNo(r);
        d.sepet().edit();
        d.sepet().fieldByName(u"PROMOCODE")->setAsString(QStringLiteral("YAZ24"));
        d.sepet().post();
    }
    d.sepet().setRecNo(1);
    d.page->Image1Click();  // one adult less: the line's last record goes
    ASSERT_TRUE(d.enter());
    kept("an adult less");
    ASSERT_EQ(d.kart().recordCount(), 2);
    EXPECT_EQ(d.kartAlani(1, K::KISITIPI).toString(), QStringLiteral("CHILD"));
    EXPECT_EQ(d.kartAlani(0, K::SIRANO).toString(), QStringLiteral("1/2"));

    // Deleting the line drops its records only.
    d.ctx.navigation->goToPage(0);
    d.sepet().setRecNo(1);
    d.dialogs.answerConfirm(true);
    d.page->Image3Click();
    ASSERT_TRUE(d.enter());
    ASSERT_EQ(d.kart().recordCount(), 1);
    EXPECT_EQ(d.kartAlani(0, K::KISITIPI).toString(), QStringLiteral("CHILD"));

    // A cleared sale starts over.
    d.page->btnTemizleClick(false);
    EXPECT_EQ(d.kart().recordCount(), 0);
    EXPECT_FALSE(d.ticket->pcBiletKart->isVisibleTo(d.ticket.get()));
}

TEST(TicketRecords, LineValuesReachTheRecordsButNotOverTheCashiersChanges) {
    TicketDesk d;
    d.persons(GrupBilet, kGunluk, sale::Yetiskin, 2);
    ASSERT_TRUE(d.enter());
    d.ticket->kayitYaz(false, 1, B::AD, QStringLiteral("Zeynep"));
    d.ctx.navigation->goToPage(0);
    d.sepet().setRecNo(1);
    d.sepet().edit();
    d.sepet().fieldByName(u"BILETTIPISECENEK")->setAsString(QStringLiteral("Protokol"));
    d.sepet().fieldByName(u"BILETTIPIYETKILI")->setAsString(QStringLiteral("Müdür"));
    d.sepet().post();
    ASSERT_TRUE(d.enter());
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(d.biletAlani(r, B::BILETTIPISECENEK).toString(), QStringLiteral("Protokol"));
        EXPECT_EQ(d.biletAlani(r, B::BILETTIPIYETKILI).toString(), QStringLiteral("Müdür"));
    }
    EXPECT_EQ(d.biletAlani(1, B::AD).toString(), QStringLiteral("Zeynep"));
}

class CardMoreOrLess : public ::testing::Test {
  protected:
    void SetUp() override {
        d.persons(GrupKart, kYillikKart, sale::Yetiskin, 2);
        d.persons(GrupKart, kYillikKart, sale::Cocuk, 1);
        ASSERT_TRUE(d.enter());
        ASSERT_EQ(d.kart().recordCount(), 3);
    }
    int quantity(int line) { return d.line(line, QStringLiteral("MIKTAR")).toInt(); }
    TicketDesk d;
};

TEST_F(CardMoreOrLess, PlusAsksAndAddsACardBesideItsLine) {
    d.kart().setRecNo(1);
    d.ticket->imgKartArtiClick();  // "Hayır"
    EXPECT_EQ(d.dialogs.shown.last(), QStringLiteral("Kart Miktarı Arttırılsın mı?"));
    EXPECT_EQ(d.kart().recordCount(), 3);

    d.dialogs.answerConfirm(true);
    d.ticket->imgKartArtiClick();
    EXPECT_EQ(quantity(0), 3);
    ASSERT_EQ(d.kart().recordCount(), 4);
    // The new adult card comes after the line's last one, before the child's.
    EXPECT_EQ(d.kartAlani(2, K::KISITIPI).toString(), QStringLiteral("ADULT"));
    EXPECT_EQ(d.kartAlani(3, K::KISITIPI).toString(), QStringLiteral("CHILD"));
    EXPECT_DOUBLE_EQ(d.ctx.FSepetToplam, 3 * 2500 + 2000);
    // The records are in step: entering again changes nothing.
    const QString added = d.kartAlani(2, K::GUID).toString();
    d.ctx.navigation->goToPage(0);
    ASSERT_TRUE(d.enter());
    EXPECT_EQ(d.kartAlani(2, K::GUID).toString(), added);
}

TEST_F(CardMoreOrLess, MinusRemovesTheCardAndTheLastOneItsLine) {
    d.kart().setRecNo(3);  // the child
    d.dialogs.answerConfirm(true);
    d.ticket->imKarteksiClick();
    EXPECT_EQ(d.dialogs.shown.last(), QStringLiteral("Seçili Kart Silinsin mi?"));
    EXPECT_EQ(d.kart().recordCount(), 2);
    // The child's line reached 0 and went.
    EXPECT_EQ(d.sepet().recordCount(), 1);
    EXPECT_EQ(d.rowOf(kYillikKart, sale::Cocuk), -1);
    EXPECT_DOUBLE_EQ(d.ctx.FSepetToplam, 2 * 2500);

    d.kart().setRecNo(1);
    d.ticket->kartMiktari(-1);
    EXPECT_EQ(quantity(0), 1);
    EXPECT_EQ(d.kartAlani(0, K::SIRANO).toString(), QStringLiteral("1/1"));
}

TEST_F(CardMoreOrLess, PlusKeepsToTheCampaignsMaximumAndACompletedSaleKeepsItsCards) {
    // A campaign of at most three paid persons, which the basket has reached.
    d.page->seKampanyaMaxKisi->setValue(3);
    d.page->seKampanyaMaxKisi->setVisible(true);
    d.kart().setRecNo(1);
    EXPECT_FALSE(d.ticket->kartMiktari(+1));
    EXPECT_EQ(d.dialogs.lastMessage(), QStringLiteral("Kampanya Kişi Sayısı Tamamlandı."));
    EXPECT_EQ(quantity(0), 2);
    EXPECT_EQ(d.kart().recordCount(), 3);

    d.ctx.FRezOlusturudu = true;
    EXPECT_THROW(d.ticket->kartMiktari(-1), AppError);
    EXPECT_EQ(d.kart().recordCount(), 3);
    EXPECT_EQ(quantity(0), 2);
}

}  // namespace
}  // namespace tavro::testing
