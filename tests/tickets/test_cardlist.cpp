// The card list by identity number, the own-sales restriction it keeps to, the loading of a
// found card's guest record, and the binding of a new card to that guest.
#include <gtest/gtest.h>

#include <QDialog>

#include "kit/widgets/buttonedit.h"
#include "kit/widgets/modalrunner.h"
#include "tests/support/salefixture.h"
#include "tests/support/temppark.h"
#include "tickets/cardlist.h"
#include "tickets/cardsearchservice.h"

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;

const QString kCan = u"10000000146"_s;  // his card was sold by user 3

TEST(CardList, FindsByIdentityNumberWithinTheUsersOwnSalesWhereTheBoothSaysSo) {
    struct Case {
        const char* name;
        QString urunFarkli;
        int userId;
        int found;
    };
    const Case cases[] = {{"sale panel shown", u"0"_s, 4, 1},
                          {"own sales, another user", u"1"_s, 4, 0},
                          {"own sales, the seller", u"1"_s, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempPark park;
        shell::Context ctx;
        ctx.DB.setConnectionString(park.platformConnectionString());
        ctx.FTavroUrunFarkli = c.urunFarkli;
        ctx.FUserId = c.userId;
        tickets::CardSearchService search(ctx);
        const auto found = search.kartBulTCKNo(kCan);
        EXPECT_EQ(search.tKart2.recordCount(), c.found);
        ASSERT_EQ(found.has_value(), c.found > 0);
        if (found) {
            EXPECT_EQ(found->NAME, u"Can"_s);
            EXPECT_EQ(found->CARDNO, u"9000000001"_s);
            EXPECT_EQ(found->UID, u"6F1C2A10-1003-4A00-8000-000000000001"_s);
        }
        // A number of any content is only a parameter.
        EXPECT_FALSE(search.kartBulTCKNo(u"' OR 1=1 --"_s).has_value());
    }
}

TEST(CardList, LoadingAGuestMakesItsPhotographRecordOnce) {
    TempPark park;
    shell::Context ctx;
    ctx.DB.setConnectionString(park.platformConnectionString());
    RawDb db(park.file());
    const qint64 id =
        db.scalar(u"SELECT ID FROM PACKAGETOUR_RESERVATION_GUEST WHERE IDNO = ?1"_s, {kCan})
            .toLongLong();
    const QString count =
        u"SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_TEMPDATA WHERE GUESTUID = "
        "'{6F1C2A10-1003-4A00-8000-000000000001}'"_s;
    ASSERT_EQ(db.scalar(count).toInt(), 0);
    for (int i = 0; i < 2; ++i) {
        const auto k =
            tickets::kartDetayiYukle(ctx, id, u"{6F1C2A10-1003-4A00-8000-000000000001}"_s);
        EXPECT_EQ(k.BIRTHDATE, QDate(1985, 4, 12));
        EXPECT_EQ(db.scalar(count).toInt(), 1);
    }
    EXPECT_THROW(tickets::kartDetayiYukle(ctx, 987654321, u"x"_s), AppError);
}

TEST(CardList, ANewCardIsRefusedOnlyWhileAnActiveGuestHoldsIt) {
    SaleDesk d;
    d.ctx.dbLog.setConnectionString(d.park.logConnectionString());
    const QString uid = u"6F1C2A10-1003-4A00-8000-000000000001"_s;
    RawDb db(d.park.file());
    db.exec(
        u"UPDATE PACKAGETOUR_RESERVATION_GUEST SET CARDNO = '7000', ISDISABLED = 1 "
        "WHERE UID = '{6F1C2A10-1001-4A00-8000-000000000001}'"_s);
    db.exec(
        u"UPDATE PACKAGETOUR_RESERVATION_GUEST SET CARDNO = '7001', ISDISABLED = NULL "
        "WHERE UID = '{6F1C2A10-1001-4A00-8000-000000000002}'"_s);
    auto read = [&](std::optional<QString> number) {
        d.modals.on(u"FKartOkut"_s, [number](QDialog& dlg) {
            if (!number) return;  // cancelled
            dlg.findChild<widgets::ButtonEdit*>(u"txtKartNo"_s)->setText(*number);
            dlg.accept();
        });
        return tickets::yeniKartTanimla(d.ctx, uid, u"9000000001"_s);
    };
    auto cardNo = [&] {
        return db
            .scalar(u"SELECT CARDNO FROM PACKAGETOUR_RESERVATION_GUEST WHERE IDNO = ?1"_s, {kCan})
            .toString();
    };
    RawDb log(d.park.file(parkdb::kLogFile));
    const QString logged = u"SELECT COUNT(*) FROM STDLOGATTEMPT"_s;

    EXPECT_FALSE(read(std::nullopt));
    EXPECT_FALSE(read(u"   "_s));
    EXPECT_FALSE(read(u"9000000002"_s));  // Deniz's card, active
    EXPECT_EQ(d.dialogs.lastMessage(), u"Bu kartı zaten tanımladınız! Kart No :9000000002"_s);
    EXPECT_EQ(log.scalar(logged).toInt(), 0);
    EXPECT_EQ(cardNo(), u"9000000001"_s);

    // Held by a disabled guest, or by one whose flag is empty: taken.
    EXPECT_TRUE(read(u"7000"_s));
    EXPECT_EQ(cardNo(), u"7000"_s);
    EXPECT_TRUE(read(u"7001"_s));
    EXPECT_EQ(cardNo(), u"7001"_s);
    EXPECT_EQ(log.scalar(logged).toInt(), 2);
}

}  // namespace
}  // namespace tavro::testing
