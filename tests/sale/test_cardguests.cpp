// Card guests on the ticketing page: the blacklist through both of the platform's ways, the
// completeness check before payment, the copy of the first card's data, and renewal and
// extension of earlier cards.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "kit/os/clock.h"
#include "kit/widgets/buttonedit.h"
#include "kit/widgets/modalrunner.h"
#include "kit/widgets/photo.h"
#include "parkdb/generator.h"
#include "tests/sale/ticketdesk.h"
#include "tests/support/temppark.h"
#include "tickets/tfkartokut.h"

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;
using sale::GrupKart;
namespace K = sale::TKartAlani;

constexpr int kYillikKart = 4930;
constexpr int kKartYenileme = 4926;
constexpr int kKartUzatma = 4927;

// Demo park: Can Demir's card (valid for a year) and Deniz Kara, who is blacklisted.
const QString kCan = u"10000000146"_s;
const QString kDeniz = u"10000000278"_s;
const QString kCanUid = u"6F1C2A10-1003-4A00-8000-000000000001"_s;

QString blacklisted(const QString& n) { return n + u" Nolu TC BLackList dedir. Kart Verilemez."_s; }

TEST(CardGuests, TheBlacklistByIdentityNumberOrByTheGuestsReservations) {
    TicketDesk d;
    {
        // A blacklisted guest known only through a reservation guest's identity number.
        RawDb db(d.park.file());
        db.exec(
            u"INSERT INTO HOTEL_GUEST (ID, PORTALID, NAME, BLACKLIST) VALUES (900, 282, 'X', 1)"_s);
        db.exec(
            u"UPDATE PACKAGETOUR_RESERVATION_GUEST SET IDNO = '20000000011', GUESTID = 900 "
            "WHERE UID = '{6F1C2A10-1001-4A00-8000-000000000001}'"_s);
    }
    struct Case {
        QString number;
        bool black;
    };
    const Case cases[] = {
        {kDeniz, true},     {u"20000000011"_s, true},   {kCan, false},
        {QString(), false}, {u"1' OR '1'='1"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        EXPECT_EQ(d.ticket->KaraListe(c.number), c.black);
    }
}

TEST(CardGuests, ABlacklistedIdentityNumberRemovesTheCard) {
    TicketDesk d;
    d.persons(GrupKart, kYillikKart, sale::Yetiskin, 2);
    ASSERT_TRUE(d.enter());
    d.ticket->kayitYaz(true, 0, K::AD, u"Deniz"_s);
    const QString kept = d.kartAlani(1, K::GUID).toString();
    EXPECT_THROW(
        {
            try {
                d.ticket->kayitYaz(true, 0, K::VATNO, kDeniz);
            } catch (const AppError& e) {
                EXPECT_EQ(e.text(), blacklisted(kDeniz));
                throw;
            }
        },
        AppError);
    ASSERT_EQ(d.kart().recordCount(), 1);
    EXPECT_EQ(d.kartAlani(0, K::GUID).toString(), kept);
    EXPECT_EQ(d.line(0, u"MIKTAR"_s).toInt(), 1);

    // A number that is not blacklisted is written.
    d.ticket->kayitYaz(true, 0, K::VATNO, kCan);
    EXPECT_EQ(d.kartAlani(0, K::VATNO).toString(), kCan);
}

TEST(CardGuests, CompleteGuestData) {
    struct Case {
        const char* name;
        int type;                                 // person type of the card
        std::function<void(TicketDesk&)> change;  // after the card was filled completely
        bool required;                            // CardGuestFieldsRequired
        bool complete;
    };
    auto set = [](int field, QVariant v) {
        return [field, v](TicketDesk& d) { d.ticket->kayitYaz(true, 0, field, v); };
    };
    const Case cases[] = {
        {"complete", sale::Yetiskin, [](TicketDesk&) {}, true, true},
        {"identity number of 10", sale::Yetiskin, set(K::VATNO, u"1234567890"_s), true, false},
        {"the same with the setting off", sale::Yetiskin, set(K::VATNO, u"1234567890"_s), false,
         true},
        {"no surname", sale::Yetiskin, set(K::SOYAD, u"  "_s), true, false},
        {"no birth date", sale::Yetiskin, set(K::DOGUMTARIHI, QVariant()), true, false},
        {"adult with a phone of 9", sale::Yetiskin, set(K::PHONE, u"532123456"_s), true, false},
        {"child with a phone of 9", sale::Cocuk, set(K::PHONE, u"532123456"_s), true, true},
        {"adult with an e-mail of 6", sale::Yetiskin, set(K::EMAIL, u"a@b.tr"_s), true, false},
        {"adult with an e-mail of 7", sale::Yetiskin, set(K::EMAIL, u"ab@c.tr"_s), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TicketDesk d;
        shell::appGlobals().CardGuestFieldsRequired = c.required;
        d.persons(GrupKart, kYillikKart, c.type, 1);
        ASSERT_TRUE(d.enter());
        d.fillCard(0, u"12345678901"_s);
        c.change(d);
        EXPECT_EQ(d.ticket->KartBilgiTamam(), c.complete);
        // The payment page waits for complete data.
        d.dialogs.messages.clear();
        EXPECT_EQ(d.ctx.navigation->goToPage(2), c.complete);
        EXPECT_EQ(d.host.page, c.complete ? 2 : 1);
        if (!c.complete) {
            EXPECT_EQ(d.dialogs.lastMessage(), u"Lütfen kişi bilgilerini eksiksiz doldurun!"_s);
        }
    }
}

TEST(CardGuests, TheFirstCardsDataGoToEveryCard) {
    TicketDesk d;
    d.persons(GrupKart, kYillikKart, sale::Yetiskin, 2);
    d.persons(GrupKart, kYillikKart, sale::Cocuk, 1);
    ASSERT_TRUE(d.enter());
    d.fillCard(0, kCan);

    d.dialogs.answerConfirm(true);  // "Vazgeçilsin mi?" Yes: nothing is copied
    d.ticket->ilkKartBilgileriniKopyala();
    EXPECT_EQ(d.dialogs.shown.last(),
              u"Tüm Kartlara ilk karttaki bilgi aktarılacak, Vazgeçilsin mi?"_s);
    EXPECT_TRUE(d.kartAlani(1, K::AD).toString().isEmpty());

    d.ticket->ilkKartBilgileriniKopyala();  // "Hayır": copied
    for (int r = 1; r < 3; ++r) {
        for (int f : {K::AD, K::SOYAD, K::VATNO, K::EMAIL, K::DOGUMTARIHI, K::PHONE})
            EXPECT_EQ(d.kartAlani(r, f), d.kartAlani(0, f)) << r << ' ' << f;
        EXPECT_NE(d.kartAlani(r, K::GUID), d.kartAlani(0, K::GUID));
    }
}

TEST(CardGuests, CopyingABlacklistedNumberRemovesTheCardItReaches) {
    TicketDesk d;
    d.persons(GrupKart, kYillikKart, sale::Yetiskin, 3);
    ASSERT_TRUE(d.enter());
    // The number came before its guest was blacklisted.
    d.fillCard(0, kCan);
    RawDb(d.park.file())
        .exec(u"UPDATE HOTEL_GUEST SET BLACKLIST = 1 WHERE NATIONALIDNO = ?1"_s, {kCan});
    const QString third = d.kartAlani(2, K::GUID).toString();
    EXPECT_THROW(d.ticket->ilkKartBilgileriniKopyala(), AppError);
    ASSERT_EQ(d.kart().recordCount(), 2);
    EXPECT_EQ(d.kartAlani(1, K::GUID).toString(), third);
    EXPECT_TRUE(d.kartAlani(1, K::VATNO).toString().isEmpty());
    EXPECT_EQ(d.line(0, u"MIKTAR"_s).toInt(), 2);
}

class RenewAndExtend : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::appGlobals().PictureFolder = pictures.path();
        // Ece's card ran out ten days ago.
        RawDb db(d.park.file());
        parkdb::gen::SalesWriter w(db.get());
        parkdb::gen::Reservation r;
        r.uid = u"{6F1C2A10-0009-4A00-8000-000000000001}"_s;
        r.tourId = kYillikKart;
        r.creatorId = 3;
        r.created = QDateTime(today.addDays(-375), QTime(10, 0));
        r.tourStart = r.created.date();
        parkdb::gen::Guest g;
        g.uid = u"{6F1C2A10-1009-4A00-8000-000000000001}"_s;
        g.name = u"Ece"_s;
        g.surname = u"Şahin"_s;
        g.idNo = u"10000000390"_s;
        g.cardNo = u"9000000009"_s;
        g.phone = u"05329998877"_s;
        g.email = u"ece@sahin.tr"_s;
        g.birthDate = QDate(1992, 6, 30);
        g.validEnd = today.addDays(-10);
        r.guests = {g};
        w.write(r);
    }
    // One card of `product` with ticket type `ticketType`, with the identity number typed.
    void card(int product, int ticketType, const QString& vatno) {
        d.persons(GrupKart, product, sale::Yetiskin, 1, ticketType);
        ASSERT_TRUE(d.enter());
        d.ticket->kayitYaz(true, 0, K::VATNO, vatno);
    }

    TicketDesk d;
    QTemporaryDir pictures;
    const QDate today = os::Clock::today();
};

TEST_F(RenewAndExtend, ExtensionTakesTheEarlierCardWithItsPhotoAndValidity) {
    const QByteArray photo = widgets::photoJpeg(QImage(30, 40, QImage::Format_RGB32));
    QFile f(QDir(pictures.path()).filePath(kCanUid + u".jpg"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(photo);
    f.close();
    card(kKartUzatma, 97, kCan);
    d.ticket->kartYenileUzat(2);
    EXPECT_TRUE(d.dialogs.messages.isEmpty()) << d.dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(d.kartAlani(0, K::AD).toString(), u"Can"_s);
    EXPECT_EQ(d.kartAlani(0, K::SOYAD).toString(), u"Demir"_s);
    EXPECT_EQ(d.kartAlani(0, K::DOGUMTARIHI).toDate(), QDate(1985, 4, 12));
    EXPECT_EQ(d.kartAlani(0, K::PHONE).toString(), u"05321112233"_s);
    EXPECT_EQ(d.kartAlani(0, K::KARTID).toString(), u"9000000001"_s);
    // Still valid: the days of the extension are added to its end.
    EXPECT_EQ(d.kartAlani(0, K::GECERLILIK).toDate(), today.addDays(-1 + 364 + 29));
    EXPECT_FALSE(d.kartAlani(0, K::RESIM).toByteArray().isEmpty());
    EXPECT_EQ(d.searchShown, 0);
    // The found guest got a photograph record.
    EXPECT_EQ(
        RawDb(d.park.file())
            .scalar(u"SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_TEMPDATA WHERE GUESTUID = ?1"_s,
                    {u'{' + kCanUid + u'}'})
            .toInt(),
        1);
}

TEST_F(RenewAndExtend, AnExpiredCardIsExtendedFromToday) {
    card(kKartUzatma, 97, u"10000000390"_s);
    d.ticket->kartYenileUzat(2);
    EXPECT_EQ(d.kartAlani(0, K::AD).toString(), u"Ece"_s);
    EXPECT_EQ(d.kartAlani(0, K::GECERLILIK).toDate(), today.addDays(29));
    EXPECT_TRUE(d.kartAlani(0, K::RESIM).isNull());  // no photo file
}

TEST_F(RenewAndExtend, RenewalBindsANewCardToTheEarlierGuest) {
    card(kKartYenileme, 84, u"10000000390"_s);
    ASSERT_TRUE(d.ticket->kartYenilemeGorunur());
    d.modals.on(u"FKartOkut"_s, [](QDialog& dlg) {
        dlg.findChild<widgets::ButtonEdit*>(u"txtKartNo"_s)->setText(u"9000000777"_s);
        dlg.accept();
    });
    d.ticket->kartYenileUzat(1);
    EXPECT_EQ(d.kartAlani(0, K::AD).toString(), u"Ece"_s);
    EXPECT_EQ(d.kartAlani(0, K::GECERLILIK).toDate(), d.line(0, u"GECERLILIK"_s).toDate());
    EXPECT_EQ(d.searchShown, 1);
    RawDb db(d.park.file());
    EXPECT_EQ(
        db.scalar(u"SELECT CARDNO FROM PACKAGETOUR_RESERVATION_GUEST WHERE IDNO = '10000000390'"_s)
            .toString(),
        u"9000000777"_s);
    RawDb log(d.park.file(parkdb::kLogFile));
    const auto row = log.query(u"SELECT ACTION, BEFOREDATA, AFTERDATA, RECID FROM STDLOGATTEMPT"_s);
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, 0).toString(), u"KartTanimla"_s);
    EXPECT_EQ(row.value(0, 1).toString(), u"9000000009"_s);
    EXPECT_EQ(row.value(0, 2).toString(), u"9000000777"_s);
    EXPECT_EQ(row.value(0, 3).toString(), u"6F1C2A10-1009-4A00-8000-000000000001"_s);
}

TEST_F(RenewAndExtend, RefusalsChangeNothing) {
    // Not a renewal or extension card: the captions do nothing.
    card(kYillikKart, 0, kCan);
    d.ticket->kartYenileUzat(2);
    EXPECT_TRUE(d.kartAlani(0, K::AD).toString().isEmpty());
    EXPECT_TRUE(d.dialogs.messages.isEmpty());

    TicketDesk e;
    e.persons(GrupKart, kKartUzatma, sale::Yetiskin, 1, 97);
    ASSERT_TRUE(e.enter());
    e.ticket->kayitYaz(true, 0, K::VATNO, u"1000000014"_s);  // 10 characters
    e.ticket->kartYenileUzat(2);
    EXPECT_EQ(e.dialogs.lastMessage(), u"Lütfen TC Kimlik No Bilgisi Giriniz"_s);
    e.ticket->kayitYaz(true, 0, K::VATNO, u"99999999999"_s);  // no card of this guest
    e.ticket->kartYenileUzat(2);
    EXPECT_EQ(e.dialogs.lastMessage(), u"99999999999 TC Kimlik No ile kayıtlı kart bulunamadı."_s);
    EXPECT_TRUE(e.kartAlani(0, K::AD).toString().isEmpty());

    // A new card number that an active guest holds is refused at the renewal.
    TicketDesk r;
    r.persons(GrupKart, kKartYenileme, sale::Yetiskin, 1, 84);
    ASSERT_TRUE(r.enter());
    r.ticket->kayitYaz(true, 0, K::VATNO, kCan);
    r.modals.on(u"FKartOkut"_s, [](QDialog& dlg) {
        dlg.findChild<widgets::ButtonEdit*>(u"txtKartNo"_s)->setText(u"9000000002"_s);
        dlg.accept();
    });
    r.ticket->kartYenileUzat(1);
    EXPECT_EQ(r.dialogs.lastMessage(), u"Bu kartı zaten tanımladınız! Kart No :9000000002"_s);
    EXPECT_EQ(
        RawDb(r.park.file())
            .scalar(u"SELECT CARDNO FROM PACKAGETOUR_RESERVATION_GUEST WHERE IDNO = ?1"_s, {kCan})
            .toString(),
        u"9000000001"_s);
}

}  // namespace
}  // namespace tavro::testing
