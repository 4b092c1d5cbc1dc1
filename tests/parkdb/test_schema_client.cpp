// The booth's own statement texts against the demo park, through the client's Connection (with
// its T-SQL adaptation): the views and tables answer them as the platform would.
#include <gtest/gtest.h>

#include "kit/os/clock.h"
#include "kit/sql/connection.h"
#include "tests/support/temppark.h"

using namespace tavro;
using tavro::testing::TempPark;

namespace {

// Sends fixed T-SQL texts through three client connections to a temporary demo park and checks row
// counts, column counts and chosen values. The fixture owns the park and points db, log and erp at
// its connection strings before the test body runs, so a test only picks the connection it needs.
// Expected numbers come from the demo data, and dates are derived from the current day because the
// demo sales move with it. gtest builds a new fixture for each test, so what one test writes stays
// out of the next.
class ClientStatements : public ::testing::Test {
  protected:
    TempPark park;
    sql::Connection db;
    sql::Connection log;
    sql::Connection erp;
    // Read once at construction and declared before yesterday, which is computed from it, so the
    // dates bound within one test agree.
    const QDate today = os::Clock::today();
    const QString yesterday = today.addDays(-1).toString(u"yyyy-MM-dd");

    void SetUp() override {
        db.setConnectionString(park.platformConnectionString());
        log.setConnectionString(park.logConnectionString());
        erp.setConnectionString(park.erpConnectionString());
    }
};

}  // namespace

TEST_F(ClientStatements, EmptyInsertTargetsGiveTheFullColumnSet) {
    struct Case {
        sql::Connection* con;
        const char* text;
        int columns;
    };
    // These texts ask for no rows, by a false WHERE or by TOP 0, yet the result must still carry
    // its columns. The uneven spacing, such as *FROM, is part of the case, since the statement has
    // to run as written.
    const Case cases[] = {
        {&log, "SELECT *FROM STDLOGATTEMPT WHERE 1=0", 14},
        {&erp, "select * FROM EBT_KASATONETSIS WHERE 1=0", 19},
        {&db, "SELECT TOP 0  * FROM [PORTAL_EXPENSERECEIPT] WITH(NOLOCK ) ", 16},
        {&db, "SELECT TOP 0 * FROM PACKAGETOUR_CAMPAIGN_CODE", 8},
    };
    for (const Case& c : cases) {
        const auto rs = c.con->execute(QString::fromLatin1(c.text));
        EXPECT_EQ(rs.rowCount(), 0) << c.text;
        EXPECT_EQ(rs.columnCount(), c.columns) << c.text;
    }
}

TEST_F(ClientStatements, TicketListAndItsFilters) {
    const auto top = db.execute(QStringLiteral(
        "SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  ORDER BY RESID DESC, SERINO "));
    // Seven is the whole demo ticket list, well under the TOP 100 limit. ASSERT stops the test on
    // a mismatch, so the first and last rows read below exist.
    ASSERT_EQ(top.rowCount(), 7);
    EXPECT_GE(top.value(0, QStringLiteral("RESID")).toLongLong(),
              top.value(top.rowCount() - 1, QStringLiteral("RESID")).toLongLong());

    // Six days ahead, the last day of a seven-day span that starts today; two unused demo tickets
    // carry it as VALIDEND.
    const QString weekEnd = today.addDays(6).toString(u"yyyy-MM-dd");
    struct Case {
        QString filter;
        int rows;
    };
    // Counts are out of the seven listed tickets. The lower-case 'demo01' has to find a PNR held
    // in capitals, quoted digits have to match numbers, and the NOT case leaves four because three
    // tickets match one of the two name prefixes.
    const Case cases[] = {
        // never-used search of an agency's weekly tickets
        {QStringLiteral("PORTALSELLERID = 20 AND VALIDEND = '%1' AND KULLANILDI=0  AND "
                        "PACKAGETOURID =4925 AND 1=1")
             .arg(weekEnd),
         2},
        {QStringLiteral(" (PNR  LIKE  'DEMO0%')"), 7},
        {QStringLiteral(" (PNR = 'demo01') AND  (KULLANILDI = '1')"), 1},
        {QStringLiteral(" (TURNIKE = '7')"), 1},
        {QStringLiteral(" (ISDISABLED = '0') AND  (SALECHANNEL <> 4 )"), 7},
        {QStringLiteral(" (CREATION_DATE>= '%1')").arg(yesterday), 7},
        {QStringLiteral(" (CREATION_DATE IS NULL)"), 0},
        {QStringLiteral("NOT ( ([NAME] LIKE 'Ay%') OR  (SURNAME  LIKE  'smi%'))"), 4},
        {QStringLiteral("CREATORID=4"), 4},
    };
    for (const Case& c : cases) {
        // A single arg call inserts the filter, so the percent sign of a LIKE pattern stays as it
        // is. The parentheses hold a filter with OR or NOT together as one condition.
        const auto rs = db.execute(QStringLiteral("SELECT  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK "
                                                  ")  WHERE ( (%1) ) ORDER BY RESID DESC, SERINO ")
                                       .arg(c.filter));
        EXPECT_EQ(rs.rowCount(), c.rows) << c.filter.toStdString();
    }
}

TEST_F(ClientStatements, CardSearchesAndGuidUpdates) {
    // The map key is the parameter's name without its colon.
    const auto byCard = db.execute(
        QStringLiteral(
            "SELECT TOP 100  * FROM [VW_TOURCARDLIST] WITH(NOLOCK )  WHERE ( (CARDNO = :CARDNO) ) "
            "ORDER BY RESID DESC "),
        {{QStringLiteral("CARDNO"), QStringLiteral("9000000001")}});
    ASSERT_EQ(byCard.rowCount(), 1);
    EXPECT_EQ(byCard.value(0, QStringLiteral("IDNO")).toString(), QStringLiteral("10000000146"));
    const auto byId = db.execute(
        QStringLiteral(
            "SELECT TOP 100  * FROM [VW_TOURCARDLIST] WITH(NOLOCK )  WHERE ( (IDNO = :IDNO) ) "
            "ORDER BY RESID DESC "),
        {{QStringLiteral("IDNO"), QStringLiteral("10000000278")}});
    ASSERT_EQ(byId.rowCount(), 1);
    EXPECT_EQ(byId.value(0, QStringLiteral("BLACKLIST")).toInt(), 1);

    // The client holds guest keys without braces and in any case.
    const QString uid = byCard.value(0, QStringLiteral("UID")).toString().mid(1, 36).toLower();
    const auto upd = db.execute(
        QStringLiteral(
            "UPDATE PACKAGETOUR_RESERVATION_GUEST SET CARDNO = :CARDNO WHERE UID = :UID"),
        {{QStringLiteral("CARDNO"), QStringLiteral("9000000099")}, {QStringLiteral("UID"), uid}});
    EXPECT_EQ(upd.rowsAffected, 1);
    // The update went to the guest table and this read goes through the card view, both with the
    // bare lower-case key, so table and view must each accept that form.
    const auto after =
        db.execute(QStringLiteral("SELECT CARDNO FROM VW_TOURCARDLIST WHERE UID = :UID"),
                   {{QStringLiteral("UID"), uid}});
    EXPECT_EQ(after.value(0, 0).toString(), QStringLiteral("9000000099"));
}

TEST_F(ClientStatements, TodaysExchangeRatesAndErpViews) {
    // No date is bound: GETDATE() has to resolve to the current day inside the statement and leave
    // exactly one rate row for the portal.
    const auto rates = db.execute(QStringLiteral(
        "SELECT  * FROM [STDEXCHANGERATES] WITH(NOLOCK )  WHERE ( (PORTALID = 282 AND DATE = "
        "CONVERT(DATE,GETDATE())) )"));
    ASSERT_EQ(rates.rowCount(), 1);
    EXPECT_DOUBLE_EQ(rates.value(0, QStringLiteral("TRY")).toDouble(), 1.0);

    // These two views are read through db, not erp, and take the day as yyyy-MM-dd text.
    const auto booth = db.execute(
        QStringLiteral(
            "SELECT  * FROM [VOlvaris_TavroSatislari] WITH(NOLOCK )  WHERE ( (TARIH = '%1') )")
            .arg(yesterday));
    EXPECT_EQ(booth.rowCount(), 3);
    const auto web = db.execute(
        QStringLiteral(
            "SELECT  * FROM [VOlvaris_WebSatislari] WITH(NOLOCK )  WHERE ( (TARIH = '%1') )")
            .arg(yesterday));
    ASSERT_EQ(web.rowCount(), 1);
    EXPECT_EQ(web.value(0, QStringLiteral("MUSTERI_ISMI")).toString(),
              QStringLiteral("Selin Aydın"));
}

TEST_F(ClientStatements, CashClosingOfTheDay) {
    // Yesterday at midnight, bound as a date-time. SALEDATE_ is compared with it directly, while
    // the closing query first reduces it to a date.
    const QDateTime day(today.addDays(-1), QTime(0, 0));
    const auto users = db.execute(
        QStringLiteral("SELECT DISTINCT [USERID] Id,[USER] Kullanici FROM VW_TOUR_SALES WHERE\n"
                       "BOOTHNO <>1024  AND\nSALEDATE_=:Tarih"),
        {{QStringLiteral("Tarih"), day}});
    EXPECT_EQ(users.rowCount(), 2);  // the cashier and the authorised seller

    // Finds the closing by day and user. The same text and key run before the insert, to prove
    // there is no such row yet, and after it, to read back the one written.
    const QString closing = QStringLiteral(
        "SELECT *  FROM PACKAGETOUR_CASHIER_CLOSE\n"
        "WHERE CONVERT(DATE,[TANSACTIONDATE])=CONVERT(DATE, :TARIH) AND CREATORID=:USERID");
    const QVariantMap key{{QStringLiteral("TARIH"), day}, {QStringLiteral("USERID"), 4}};
    EXPECT_EQ(db.execute(closing, key).rowCount(), 0);
    // Of the money columns only B100 = 20 and CREDIT = 0 are given; CASHTOTAL follows from the
    // notes as 20 * 100 = 2000. ZCASH and ZCREDIT wait for the update below.
    db.execute(QStringLiteral(
                   "INSERT INTO PACKAGETOUR_CASHIER_CLOSE (PORTALID, TANSACTIONDATE, CREATORID, "
                   "BOOTHNO, B100, CREDIT) VALUES (282, :TARIH, :USERID, 1, 20, 0)"),
               key);
    // Takes the Z totals from the day's sales. One map entry serves every use of a name, here
    // three times for :USERID and :TARIH and twice for :PORTALID. This :TARIH is text, unlike the
    // date-time in key, so the date columns must match that form too.
    db.execute(
        QStringLiteral(
            "UPDATE PACKAGETOUR_CASHIER_CLOSE SET ZCASH = (SELECT SUM(Nakit) FROM "
            "VW_TOUR_SALES_KASA "
            "WHERE PORTALID = :PORTALID AND KullaniciId = :USERID AND SatisTarihi = :TARIH), "
            "ZCREDIT = (SELECT SUM(KKarti) FROM VW_TOUR_SALES_KASA WHERE PORTALID = :PORTALID "
            "AND KullaniciId = :USERID AND SatisTarihi = :TARIH) "
            "WHERE CREATORID = :USERID AND CONVERT(DATE, TANSACTIONDATE) = :TARIH"),
        {{QStringLiteral("PORTALID"), 282},
         {QStringLiteral("USERID"), 4},
         {QStringLiteral("TARIH"), yesterday}});
    const auto rs = db.execute(closing, key);
    ASSERT_EQ(rs.rowCount(), 1);
    // User 4's cash sales of yesterday add up to 2000, the same as the counted notes, so CASHDIFF
    // comes to 2000 - 2000 = 0 although no statement here sets it.
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("ZCASH")).toDouble(), 2000);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("CASHTOTAL")).toDouble(), 2000);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("CASHDIFF")).toDouble(), 0);
}

TEST_F(ClientStatements, AdminSalesListOfChannelFour) {
    // One statement combines aliases with and without AS, a view name qualified by its database
    // with two dots, casts to DATE and TIME, and multi-line CASE expressions. D1 and D2 both hold
    // yesterday and the bounds are inclusive, so the range is that single day.
    const auto rs = db.execute(
        QStringLiteral(
            "SELECT \n  [PORTALSELLER] Satici,\n  [PORTALSELLERGROUP] Grubu,\n"
            "  CAST([SALEDATE] AS DATE) SatisTarihi,\n  [VALIDEND] GecerliTarihi,\n  [PNR],\n"
            "[SORTORDER] SeriNumarasi,\n  [PRICE] BirimFiyat,\n"
            "  CASE WHEN [LOGTIME] IS NULL THEN 'Aktif'\n       ELSE 'Kullanilmis'\n  END Durumu,\n"
            "  CAST([LOGTIME] AS DATE) AS GirisTarihi, \n  CAST([LOGTIME] AS TIME) AS GirisSaati,\n"
            "  [PRINTEDNAME] AS GorunenAd,\n  [PRINTEDPRICE] AS GorunenFiyat,\n"
            "  CASE WHEN INCOMETYPE =0 THEN 'Satis ve Gelir Satista'\n"
            "       WHEN INCOMETYPE =1 THEN 'Satis ve Gelir Giriste'\n"
            "     WHEN INCOMETYPE =2 THEN 'Satis Satista, Gelir Giriste veya Bitis Tarihinde'\n"
            "     WHEN INCOMETYPE =3 THEN 'Satis ve Gelir Giriste veya Bitis Tarihinde'  \n"
            "  END AS GelirTipi\nFROM Qelda..VW_TOUR_TICKETS_SALESINCOME\nWHERE "
            "PORTALID=:PORTALID\n"
            "    AND [SALECHANNELID]=4\n"
            "    AND (CAST([SALEDATE] AS DATE)>=CONVERT(DATE, :D1) AND CAST([SALEDATE] AS "
            "DATE)<=CONVERT(DATE, :D2))"),
        {{QStringLiteral("PORTALID"), 282},
         {QStringLiteral("D1"), yesterday},
         {QStringLiteral("D2"), yesterday}});
    ASSERT_EQ(rs.rowCount(), 2);
    // 'Aktif' means LOGTIME is NULL for this row, and the income label is the one for INCOMETYPE
    // 0.
    EXPECT_EQ(rs.value(0, QStringLiteral("Durumu")).toString(), QStringLiteral("Aktif"));
    EXPECT_EQ(rs.value(0, QStringLiteral("GelirTipi")).toString(),
              QStringLiteral("Satis ve Gelir Satista"));
    EXPECT_EQ(rs.value(0, QStringLiteral("PNR")).toString(), QStringLiteral("DEMO03"));
}
