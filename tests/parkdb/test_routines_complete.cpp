// Completion of reservations, the receipt list of a sale and refunds.
#include <QSet>

#include "kit/os/clock.h"
#include "parkdb/routines_people.h"
#include "tests/parkdb/test_routines_fixture.h"

using namespace routines_test;

namespace {

class Completion : public SessionTest {
  protected:
    // Rows that a completion writes, to show that a refusal wrote none of them.
    struct Snapshot {
        qint64 reservations, guests, hotelGuests, rescount, usedCodes;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot(qint64 tour) {
        return {count(QStringLiteral("PACKAGETOUR_RESERVATION")),
                count(QStringLiteral("PACKAGETOUR_RESERVATION_GUEST")),
                count(QStringLiteral("HOTEL_GUEST")),
                scalar(QStringLiteral("SELECT IFNULL(RESCOUNT, 0) FROM PACKAGETOUR WHERE ID = ?1"),
                       {tour})
                    .toLongLong(),
                count(QStringLiteral("PACKAGETOUR_CAMPAIGN_CODE"), QStringLiteral("ISUSED = 1"))};
    }
};

}  // namespace

TEST_F(Completion, WritesReservationAndOneGuestPerPerson) {
    const qint64 tour = addProduct(QStringLiteral("Gündüz"), 1, false, 10, 3);
    addRate(tour, {});  // 100 an adult, 50 a child
    const QString adultUid = newUid(), childUid = newUid().toUpper();
    const ResultSet rs = complete(session, tour,
                                  people({ticketPerson(adultUid, QStringLiteral("ADULT"), 100, 1,
                                                       QStringLiteral("O'Neil & Co")),
                                          ticketPerson(childUid, QStringLiteral("CHILD"), 50, 2)}),
                                  1, 1, 150,
                                  {{QStringLiteral("@PRINTEDNAME"), QStringLiteral("Özel Ad")},
                                   {QStringLiteral("@PRINTEDPRICE"), 120.0},
                                   {QStringLiteral("@INCOMETYPE"), 1}});
    ASSERT_EQ(rs.rowCount(), 1);
    const qint64 resId = rs.value(0, QStringLiteral("RESID")).toLongLong();
    ASSERT_GE(resId, 1) << rs.value(0, QStringLiteral("MESSAGE")).toString().toStdString();
    EXPECT_EQ(rs.value(0, QStringLiteral("ID")).toLongLong(), resId);
    const QString pnr = rs.value(0, QStringLiteral("PNR")).toString();
    ASSERT_EQ(pnr.size(), 6);
    for (QChar c : pnr)
        EXPECT_TRUE(QString::fromLatin1(tavro::parkdb::detail::kPnrAlphabet).contains(c));

    const ResultSet r = lite::query(
        h,
        QStringLiteral(
            "SELECT PNR, PACKAGETOURID, ADULT, CHILD, TOTAL, OPERATIONID, CREATORID, TOURSTART, "
            "PRINTEDNAME, PRINTEDPRICE, INCOMETYPE, BASKETPROFILEID, UID FROM "
            "PACKAGETOUR_RESERVATION "
            "WHERE ID = ?1"),
        {resId});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toString(), pnr);
    EXPECT_EQ(r.value(0, 1).toLongLong(), tour);
    EXPECT_EQ(r.value(0, 2).toInt(), 1);
    EXPECT_EQ(r.value(0, 3).toInt(), 1);
    EXPECT_DOUBLE_EQ(r.value(0, 4).toDouble(), 150.0);
    EXPECT_EQ(r.value(0, 5).toLongLong(), resId);
    EXPECT_EQ(r.value(0, 6).toLongLong(), user);
    EXPECT_EQ(r.value(0, 7).toDate(), visitDate);
    EXPECT_EQ(r.value(0, 8).toString(), QStringLiteral("Özel Ad"));
    EXPECT_DOUBLE_EQ(r.value(0, 9).toDouble(), 120.0);
    EXPECT_EQ(r.value(0, 10).toInt(), 1);
    EXPECT_FALSE(r.value(0, 11).isNull());
    EXPECT_EQ(r.value(0, 12).toString(), rs.value(0, QStringLiteral("UID")).toString());

    // Guests are found by the booth's brace-less UID; validity is the visit date plus 3 days - 1.
    const ResultSet g = lite::query(
        h,
        QStringLiteral("SELECT TYPE, NAME, PERSON_AMOUNT, SORTORDER, VALIDEND, RESID FROM "
                       "PACKAGETOUR_RESERVATION_GUEST WHERE UID = ?1"),
        {adultUid});
    ASSERT_EQ(g.rowCount(), 1);
    EXPECT_EQ(g.value(0, 0).toString(), QStringLiteral("ADULT"));
    EXPECT_EQ(g.value(0, 1).toString(), QStringLiteral("O'Neil & Co"));
    EXPECT_DOUBLE_EQ(g.value(0, 2).toDouble(), 100.0);
    EXPECT_EQ(g.value(0, 3).toInt(), 1);
    EXPECT_EQ(g.value(0, 4).toDateTime().date(), visitDate.addDays(2));
    EXPECT_EQ(g.value(0, 5).toLongLong(), resId);
    EXPECT_EQ(count(QStringLiteral("PACKAGETOUR_RESERVATION_GUEST"),
                    QStringLiteral("UID = ?1 AND TYPE = 'CHILD'"), {childUid.toLower()}),
              1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT RESCOUNT FROM PACKAGETOUR WHERE ID = ?1"), {tour}).toInt(),
        2);
    // The sale is visible where the booth looks for it.
    EXPECT_EQ(count(QStringLiteral("VW_TOURTICKETLIST"), QStringLiteral("PNR = ?1"), {pnr}), 2);
}

TEST_F(Completion, CardHoldersGetOneGuestRecordPerIdentityNumber) {
    const qint64 card = addProduct(QStringLiteral("Yıllık Kart"), 2, true, 10, 365);
    addRate(card, {.adult = 500.0});
    const ResultSet first = complete(
        session, card,
        people({cardPerson(newUid(), QStringLiteral("11111111110"), QStringLiteral("K-1"), 500)}),
        1, 0, 500);
    const ResultSet second = complete(
        session, card,
        people({cardPerson(newUid(), QStringLiteral("11111111110"), QStringLiteral("K-2"), 500)}),
        1, 0, 500);
    ASSERT_GE(first.value(0, QStringLiteral("RESID")).toLongLong(), 1);
    ASSERT_GE(second.value(0, QStringLiteral("RESID")).toLongLong(), 1);
    EXPECT_EQ(count(QStringLiteral("HOTEL_GUEST"), QStringLiteral("NATIONALIDNO = '11111111110'")),
              1);
    const qint64 master =
        scalar(QStringLiteral("SELECT ID FROM HOTEL_GUEST WHERE NATIONALIDNO = '11111111110'"))
            .toLongLong();
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT CARDNO FROM HOTEL_GUEST WHERE ID = ?1"), {master}).toString(),
        QStringLiteral("K-2"));
    EXPECT_EQ(count(QStringLiteral("PACKAGETOUR_RESERVATION_GUEST"), QStringLiteral("GUESTID = ?1"),
                    {master}),
              2);
    // The booth's empty birth date is no birth date.
    EXPECT_EQ(count(QStringLiteral("PACKAGETOUR_RESERVATION_GUEST"),
                    QStringLiteral("IDNO = '11111111110' AND BIRTHDATE IS NOT NULL")),
              0);
    EXPECT_EQ(count(QStringLiteral("VW_TOURCARDLIST"),
                    QStringLiteral("CARDNO = 'K-2' AND GUESTID = ?1"), {master}),
              1);
}

TEST_F(Completion, UsedSubCodeIsSpentAndPnrsAreUnique) {
    const qint64 tour = addProduct(QStringLiteral("Bilet"), 1, false, 1000);
    addRate(tour, {.adult = 80.0});
    const qint64 campaign = addCampaign(QStringLiteral("GENEL"));
    const qint64 code = addSubCode(campaign, QStringLiteral("TEK-9"));
    const ResultSet rs = complete(session, tour, QString(), 1, 0, 80,
                                  {{QStringLiteral("@CAMPAIGNID"), campaign},
                                   {QStringLiteral("@CAMPAIGNCODE"), QStringLiteral("TEK-9")}});
    const qint64 resId = rs.value(0, QStringLiteral("RESID")).toLongLong();
    ASSERT_GE(resId, 1);
    EXPECT_EQ(count(QStringLiteral("PACKAGETOUR_CAMPAIGN_CODE"),
                    QStringLiteral("ID = ?1 AND ISUSED = 1 AND USEDRESID = ?2"), {code, resId}),
              1);

    QSet<QString> pnrs{rs.value(0, QStringLiteral("PNR")).toString()};
    for (int i = 0; i < 40; ++i)
        pnrs.insert(complete(session, tour, QString(), 1, 0, 80)
                        .value(0, QStringLiteral("PNR"))
                        .toString());
    EXPECT_EQ(pnrs.size(), 41);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT PNR) FROM PACKAGETOUR_RESERVATION"))
                  .toLongLong(),
              count(QStringLiteral("PACKAGETOUR_RESERVATION")));
}

TEST_F(Completion, RefusalsNameTheReasonAndWriteNothing) {
    const qint64 tour = addProduct(QStringLiteral("Az Kontenjan"), 1, false, 2);
    addRate(tour, {.adult = 10.0});
    const qint64 off = addProduct(QStringLiteral("Kapalı"));
    lite::exec(h, QStringLiteral("UPDATE PACKAGETOUR SET ISDISABLED = 1 WHERE ID = ?1"), {off});
    const qint64 webOnly = addProduct(QStringLiteral("Yalnız Web"));
    addRate(webOnly, {.adult = 10.0});
    lite::exec(h, QStringLiteral("UPDATE PACKAGETOUR SET BOOTHENABLED = 0 WHERE ID = ?1"),
               {webOnly});
    const qint64 unpriced = addProduct(QStringLiteral("Fiyatsız"));
    const qint64 tmpl = addTemplate(QStringLiteral("Şablon"));
    addRate(tour, {.seller = tmpl, .adult = 10.0});
    const qint64 closed = addAgency(QStringLiteral("Kapanan Acente"), tmpl, 0);
    lite::exec(h, QStringLiteral("UPDATE PORTAL_SELLER SET ISDELETED = 1 WHERE ID = ?1"), {closed});
    const qint64 campaign = addCampaign(QStringLiteral("K"));
    addSubCode(campaign, QStringLiteral("TEK-1"));
    const QString sold = newUid();
    ASSERT_GE(complete(session, tour, people({ticketPerson(sold, QStringLiteral("ADULT"), 10, 1)}),
                       1, 0, 10)
                  .value(0, QStringLiteral("RESID"))
                  .toLongLong(),
              1);
    const QString two = people({ticketPerson(newUid(), QStringLiteral("ADULT"), 10, 1),
                                ticketPerson(newUid(), QStringLiteral("ADULT"), 10, 2)});
    const QString one = people({ticketPerson(newUid(), QStringLiteral("ADULT"), 10, 1)});
    const QList<ProcParam> withCode = {{QStringLiteral("@CAMPAIGNID"), campaign},
                                       {QStringLiteral("@CAMPAIGNCODE"), QStringLiteral("TEK-1")}};
    struct Case {
        const char* what;
        QString session;
        qint64 tour;
        QString xml;
        int adults;
        QList<ProcParam> extra;
        const char* message;  // start of the expected text
    } cases[] = {
        {"quota exhausted", session, tour, two, 2, withCode, "Kontenjan yetersiz"},
        {"unknown session", newUid(), tour, one, 1, withCode, "Oturum bulunamadı"},
        {"garbled session",
         QStringLiteral("'; DROP TABLE PACKAGETOUR; --"),
         tour,
         one,
         1,
         {},
         "Oturum bulunamadı"},
        {"unknown product", session, 987654, one, 1, {}, "Ürün bulunamadı"},
        {"disabled product", session, off, one, 1, {}, "Ürün satışa kapalı"},
        {"malformed xml", session, tour, QStringLiteral("<PEOPLE><PERSON UID='x'"), 1, withCode,
         "Kişi bilgileri okunamadı"},
        {"guest already sold",
         session,
         tour,
         people({ticketPerson(sold, QStringLiteral("ADULT"), 10, 1)}),
         1,
         {},
         "Bu misafir kaydı zaten var"},
        {"nobody", session, tour, QString(), 0, {}, "Rezervasyonda kişi bulunmuyor"},
        {"negative count", session, tour, QString(), -1, {}, "Kişi sayıları geçersiz"},
        {"unknown basket",
         session,
         tour,
         one,
         1,
         {{QStringLiteral("@BASKETPROFILEID"), newUid()}},
         "Sepet profili bulunamadı"},
        {"negative amount",
         session,
         tour,
         one,
         1,
         {{QStringLiteral("@CHARGED_AMOUNT"), -5.0}},
         "Rezervasyon tutarı geçersiz"},
        {"unknown agency",
         session,
         tour,
         one,
         1,
         {{QStringLiteral("@PORTALSELLERID"), 424242}},
         "Acente bulunamadı"},
        {"bad visit date",
         session,
         tour,
         one,
         1,
         {{QStringLiteral("@FORDATE"), QStringLiteral("yarın")}},
         "Ziyaret tarihi geçersiz"},
        {"visit date in the past",
         session,
         tour,
         one,
         1,
         {{QStringLiteral("@FORDATE"),
           QDateTime(tavro::os::Clock::today().addDays(-1), QTime(10, 0))}},
         "Ziyaret tarihi geçmiş bir gün olamaz"},
        {"product not sold at booths", session, webOnly, one, 1, {}, "Ürün gişede satılamaz"},
        {"product without a price", session, unpriced, one, 1, {}, "Ürün fiyatı tanımlı değil"},
        {"deleted agency",
         session,
         tour,
         one,
         1,
         {{QStringLiteral("@PORTALSELLERID"), closed}},
         "Acente silinmiş veya pasif"},
        {"1 TRY for a 10 TRY ticket",
         session,
         tour,
         one,
         1,
         {{QStringLiteral("@CHARGED_AMOUNT"), 1.0}, {QStringLiteral("@SALETOTAL"), 1.0}},
         "Satış tutarı ürün fiyatının altında"},
        {"two persons charged as one",
         session,
         tour,
         QString(),
         2,
         {{QStringLiteral("@CHARGED_AMOUNT"), 10.0}, {QStringLiteral("@SALETOTAL"), 10.0}},
         "Satış tutarı ürün fiyatının altında"},
    };
    for (const Case& c : cases) {
        const Snapshot before = snapshot(tour);
        const ResultSet rs = complete(c.session, c.tour, c.xml, c.adults, 0, 20, c.extra);
        ASSERT_EQ(rs.rowCount(), 1) << c.what;
        EXPECT_LT(rs.value(0, QStringLiteral("RESID")).toLongLong(), 1) << c.what;
        EXPECT_TRUE(rs.value(0, QStringLiteral("MESSAGE"))
                        .toString()
                        .startsWith(QString::fromUtf8(c.message)))
            << c.what << ": " << rs.value(0, QStringLiteral("MESSAGE")).toString().toStdString();
        EXPECT_TRUE(snapshot(tour) == before) << c.what;
    }
    // The last seat can still be sold.
    EXPECT_GE(complete(session, tour, one, 1, 0, 10).value(0, QStringLiteral("RESID")).toLongLong(),
              1);
}

TEST_F(Completion, RefusalInsideTheBoothsTransactionUndoesOnlyItself) {
    const qint64 tour = addProduct(QStringLiteral("Tek Kişilik"), 1, false, 1);
    addRate(tour, {.adult = 10.0});
    const Snapshot before = snapshot(tour);
    db.beginTransaction();
    const ResultSet ok = complete(session, tour, QString(), 1, 0, 10);
    ASSERT_GE(ok.value(0, QStringLiteral("RESID")).toLongLong(), 1);
    const ResultSet refused = complete(session, tour, QString(), 1, 0, 10);
    EXPECT_LT(refused.value(0, QStringLiteral("RESID")).toLongLong(), 1);
    EXPECT_EQ(count(QStringLiteral("PACKAGETOUR_RESERVATION"), QStringLiteral("ID = ?1"),
                    {ok.value(0, QStringLiteral("RESID"))}),
              1);
    // The booth rolls the whole sale back when any group is refused.
    db.rollback();
    EXPECT_TRUE(snapshot(tour) == before);
}
