// The demo park's contents and the generated sales history.
#include <gtest/gtest.h>

#include <QFile>

#include "kit/os/clock.h"
#include "kit/sql/sqlite.h"
#include "parkdb/demo.h"
#include "parkdb/password.h"
#include "parkdb/schema.h"
#include "tests/support/temppark.h"

using namespace tavro;
using tavro::testing::RawDb;
using tavro::testing::TempPark;

namespace {

// Runs a query that yields a single value and converts it to an int. Text that holds a number
// converts too, so the tables below can mix COUNT queries with ones that read an ID or a config
// value. NULL and non-numeric text come back as 0.
int count(const RawDb& db, const QString& sql, const QVariantList& args = {}) {
    return db.scalar(sql, args).toInt();
}

}  // namespace

// Checks each login from two sides: the list the demo builder hands out and the row stored under
// the same e-mail. The level must agree, the stored hash must verify the known password, and the
// password itself must not appear in the database files.
TEST(DemoPark, LoginsOfEveryLevelWithSaltedHashesOnly) {
    TempPark park;
    RawDb db(park.file());
    QList<int> levels;
    QSet<QString> hashes;
    for (const auto& login : park.demo().logins) {
        levels.append(login.adminLevel);
        // The length matters for the raw byte search at the end as well: a very short password
        // could turn up in a database file by coincidence.
        ASSERT_GE(login.password.size(), 8);
        const auto rs = db.query(
            QStringLiteral(
                "SELECT P.PASSWORDHASH, S.ADMINLEVEL FROM PORTAL_USER P "
                "JOIN STDUSER S ON S.ID = P.STDUSERID WHERE P.EMAIL = ?1 AND P.PORTALID = 282"),
            {login.email});
        // An ASSERT, because the lines below read row 0. It also catches an e-mail stored twice in
        // the portal, since the join would then return two rows.
        ASSERT_EQ(rs.rowCount(), 1) << login.email.toStdString();
        const QString hash = rs.value(0, 0).toString();
        EXPECT_TRUE(parkdb::verifyPassword(login.password, hash)) << login.email.toStdString();
        // One extra character must be enough to fail, which shows that the whole input counts and
        // not just a matching prefix.
        EXPECT_FALSE(parkdb::verifyPassword(login.password + u'x', hash));
        EXPECT_FALSE(hash.contains(login.password));
        EXPECT_EQ(rs.value(0, 1).toInt(), login.adminLevel);
        hashes.insert(hash);
    }
    // Sorting makes the comparison independent of the order in which the demo lists its logins.
    // Comparing the full list also fixes the number of logins at five, one for each level.
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, QList<int>({0, 1, 5, 9, 10}));
    EXPECT_EQ(hashes.size(), park.demo().logins.size());  // salted: no two hashes alike
    EXPECT_EQ(park.demo().boothNo, QStringLiteral("1"));

    // No clear-text password anywhere in the files, in either text encoding.
    for (const QString& f : {parkdb::kPlatformFile, parkdb::kLogFile, parkdb::kErpFile}) {
        QFile file(park.file(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const auto& login : park.demo().logins) {
            EXPECT_FALSE(bytes.contains(login.password.toUtf8())) << f.toStdString();
            // QString holds UTF-16 code units of two bytes each, so the byte length is size() * 2.
            // The bytes are in the host's order, and SQLite may store text this way as well as in
            // UTF-8.
            const QByteArray utf16(reinterpret_cast<const char*>(login.password.utf16()),
                                   login.password.size() * 2);
            EXPECT_FALSE(bytes.contains(utf16)) << f.toStdString();
        }
    }
}

TEST(DemoPark, HoldsTheFixedIdentifiersTheBoothReliesOn) {
    TempPark park;
    RawDb db(park.file());
    struct Case {
        const char* query;
        int expected;
    };
    // Where a query lists identifiers, the expected count equals the length of the list, so one
    // missing row fails the case: six booth numbers give 6. The queries that select a value
    // instead pin the value itself, such as campaign ID 75 for its code.
    const Case cases[] = {
        {"SELECT COUNT(*) FROM TOUR_PARK_BOOTH WHERE PORTALID = 282 AND BOOTHNO IN "
         "('1', '40', '41', '1053', '1453', '1024')",
         6},
        {"SELECT COUNT(*) FROM HOTEL_MARKET WHERE ID IN (1444, 1453)", 2},
        {"SELECT COUNT(*) FROM PACKAGETOUR WHERE ID = 4925 AND TICKETTYPEID = 89 AND VALIDPERIOD = "
         "7",
         1},
        {"SELECT COUNT(*) FROM PACKAGETOUR WHERE ID = 4926 AND TICKETTYPEID = 84", 1},
        {"SELECT COUNT(*) FROM PACKAGETOUR_TICKETTYPE WHERE ID IN (84, 89, 97) AND PORTALID = 282",
         3},
        {"SELECT COUNT(*) FROM PACKAGETOUR_CAMPAIGN WHERE ID IN (31, 37, 75) AND PORTALID = 282 "
         "AND ISDELETED = 0",
         3},
        {"SELECT ID FROM PACKAGETOUR_CAMPAIGN WHERE CODE = 'TTELEKOM'", 75},
        {"SELECT COUNT(*) FROM STDCURCODE WHERE CODE3 IN ('TRY', 'EUR', 'USD', 'SAR', 'IRR', "
         "'GBP')",
         6},
        {"SELECT COUNT(*) FROM STDCURCODE WHERE ID = 142 AND CODE3 = 'TRY'", 1},  // basket currency
        {"SELECT COUNT(DISTINCT PLU) FROM PACKAGETOUR WHERE PORTALID = 282 AND ISDISABLED = 0 "
         "AND PLU IN (1, 2, 3)",
         3},
        {"SELECT COUNT(*) FROM PACKAGETOUR WHERE PLU = 2 AND ISCARDREQUIRED = 1", 3},
        {"SELECT COUNT(*) FROM PACKAGETOUR_TICKETTYPE WHERE REASONREQUIRED = "
         "'Personel,Misafir,Protokol'",
         1},
        // Agencies whose template has rates, with a commission.
        {"SELECT COUNT(DISTINCT S.ID) FROM PORTAL_SELLER S JOIN PACKAGETOUR_EXCURSIONRATES E "
         "ON E.PORTALSELLERID = S.PRICEPORTALSELLERID WHERE IFNULL(S.ISDELETED, 0) = 0 AND "
         "IFNULL(S.ISDISABLED, 0) = 0 AND S.COMMISSIONRATE > 0 AND E.BOOTHENABLED = 1",
         3},
        {"SELECT COUNT(*) FROM PACKAGETOUR_CAMPAIGN_CODE WHERE IFNULL(ISUSED, 0) = 0", 6},
        {"SELECT COUNT(*) FROM PACKAGETOUR_CAMPAIGN WHERE MAXPAX > 0 AND MINPAX > 0 AND ISDELETED "
         "= 0",
         6},
        {"SELECT VALUESTR FROM STDCONFIG WHERE PROGNAME = 'Tavro' AND KEYSTR = 'Yazarkasa Fis "
         "Limiti'",
         1200},
        {"SELECT VALUESTR FROM PORTAL_CONFIG WHERE PORTALID = 282 AND KEYSTR = 'vendaro dealid'",
         119307},
    };
    for (const Case& c : cases)
        EXPECT_EQ(count(db, QString::fromLatin1(c.query)), c.expected) << c.query;

    // Every product on sale at the booth has a booth price for both markets.
    const int unpriced = count(
        db, QStringLiteral(
                "SELECT COUNT(*) FROM PACKAGETOUR T, HOTEL_MARKET M WHERE T.ISDISABLED = 0 AND NOT "
                "EXISTS "
                "(SELECT 1 FROM PACKAGETOUR_EXCURSIONRATES E WHERE E.PACKAGETOURID = T.ID AND "
                "E.MARKETID = M.ID AND E.PORTALSELLERID IS NULL AND E.ADULTPRICE >= 0)"));
    // The query pairs every enabled product with every market and counts the pairs that lack a
    // price, so a product priced in only one of two markets adds 1. Rates tied to an agency do not
    // count, because PORTALSELLERID must be NULL. A price of 0 is accepted as a price; a NULL or
    // negative one is not.
    EXPECT_EQ(unpriced, 0);
}

TEST(DemoPark, ExchangeRatesForEveryDayOfTheComingYear) {
    TempPark park;
    RawDb db(park.file());
    const QDate today = os::Clock::today();
    // Returns all rows for the day rather than a single value, so the callers can tell exactly one
    // row from none or duplicates. The date is bound as ISO text, the form the DATE column is
    // compared in.
    auto rateRow = [&](const QDate& d) {
        return db.query(
            QStringLiteral("SELECT * FROM STDEXCHANGERATES WHERE PORTALID = 282 AND DATE = ?1"),
            {d.toString(u"yyyy-MM-dd")});
    };
    // Offsets 0 and 364 are the two ends of a 365-day range that starts today; 1 and 180 sample
    // its inside. The checks after the loop cover the days just outside it.
    for (int day : {0, 1, 180, 364}) {
        const auto rs = rateRow(today.addDays(day));
        ASSERT_EQ(rs.rowCount(), 1) << day;
        // The lira column being 1 fixes the direction of the rates: each column holds how much of
        // that currency one lira buys. The euro bounds of 0.005 and 0.1 therefore stand for 200
        // and 10 lira per euro.
        EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("TRY")).toDouble(), 1.0);
        const double eur = rs.value(0, QStringLiteral("EUR")).toDouble();
        EXPECT_GT(eur, 0.005);  // one lira is worth a few euro cents
        EXPECT_LT(eur, 0.1);
        EXPECT_GT(rs.value(0, QStringLiteral("IRR")).toDouble(), 100);
    }
    EXPECT_TRUE(rateRow(today.addDays(365)).isEmpty());
    EXPECT_TRUE(rateRow(today.addDays(-1)).isEmpty());
}

TEST(DemoPark, SalesFillTheSearchCashDeskAndErpViews) {
    TempPark park;
    RawDb db(park.file());
    // The demo sales are dated relative to the day the park is built, so the expected date is
    // computed here rather than written into the queries.
    const QString yesterday = os::Clock::today().addDays(-1).toString(u"yyyy-MM-dd");
    struct Case {
        const char* query;
        int expected;
    };
    // The first two cases spell the same PNR in different case and both find rows, so the search
    // view has to compare it without regard to case. The cases with ?1 are limited to yesterday's
    // sales.
    const Case cases[] = {
        {"SELECT COUNT(*) FROM VW_TOURTICKETLIST WHERE PNR = 'DEMO01'", 3},
        {"SELECT COUNT(*) FROM VW_TOURTICKETLIST WHERE PNR = 'demo01' AND KULLANILDI = 1", 1},
        {"SELECT COUNT(*) FROM VW_TOURTICKETLIST WHERE PNR = 'DEMO06'", 0},
        {"SELECT COUNT(*) FROM VW_TOURCARDLIST WHERE BLACKLIST = 1 AND IDNO = '10000000278'", 1},
        {"SELECT COUNT(*) FROM VW_TOURCARDLIST WHERE CARDNO = '9000000001'", 1},
        {"SELECT COUNT(*) FROM VW_TOUR_SALES WHERE SALEDATE_ = ?1 AND BOOTHNO <> 1024", 3},
        {"SELECT SUM(Nakit) FROM VW_TOUR_SALES_KASA WHERE SatisTarihi = ?1 AND KullaniciId = 4",
         2000},
        {"SELECT COUNT(*) FROM VOlvaris_TavroSatislari WHERE TARIH = ?1", 3},
        {"SELECT COUNT(*) FROM VOlvaris_WebSatislari WHERE TARIH = ?1", 1},
        {"SELECT COUNT(*) FROM VW_TOUR_TICKETS_SALESINCOME WHERE SALECHANNELID = 4", 2},
        {"SELECT COUNT(*) FROM VW_TOUR_SALES_TOTAL WHERE SatisTarihi = ?1 AND Kart_Bilet = 'Kart'",
         2},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromLatin1(c.query);
        // The date is passed only to queries that have the placeholder, because SQLite reports an
        // error when a value is bound to a parameter the statement does not contain.
        const QVariantList args =
            sql.contains(QLatin1String("?1")) ? QVariantList{yesterday} : QVariantList{};
        EXPECT_EQ(count(db, sql, args), c.expected) << c.query;
    }
    // The analysis view's derived columns for the used family ticket.
    const auto rs = db.query(QStringLiteral(
        "SELECT * FROM VW_TOUR_SALES_TOTAL WHERE Urun = 'Günlük Giriş Bileti' AND Turnike = 3"));
    // The product and turnstile filters together must single out one row, since the column checks
    // below all read row 0.
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, QStringLiteral("GirisSaati")).toInt(), 10);
    EXPECT_EQ(rs.value(0, QStringLiteral("GelirTarihi")).toString(), yesterday);
    EXPECT_EQ(rs.value(0, QStringLiteral("OdemeSekli")).toString(), QStringLiteral("Nakit"));
    EXPECT_EQ(rs.value(0, QStringLiteral("Yerli_Yabancı")).toString(), QStringLiteral("Yerli"));
    EXPECT_EQ(rs.value(0, QStringLiteral("TavroYeri")).toString(), QStringLiteral("Ana Giriş"));
}

// Compares the park before and after a run for 600 guests with seed 3. Apart from the two growth
// checks, the queries cover the demo's own rows as well, so the generated data must also fit in
// with what was already there.
TEST(History, AddsExactlyTheGuestsAskedForWithTheirRecords) {
    TempPark park;
    RawDb before(park.file());
    // The demo park already holds guests and reservations, so growth is measured against these
    // starting counts.
    const int guests0 =
        count(before, QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST"));
    const int res0 = count(before, QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION"));
    parkdb::generateHistory(park.dir(), 600, 3);
    RawDb db(park.file());
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST")),
              guests0 + 600);
    // With at most six guests to a reservation, 600 guests need at least 600 / 6 = 100
    // reservations. Requiring more than that means the parties cannot all be full.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION")),
              res0 + 600 / 6);
    EXPECT_EQ(count(db, QStringLiteral(
                            "SELECT COUNT(*) FROM (SELECT RESID FROM PACKAGETOUR_RESERVATION_GUEST "
                            "GROUP BY RESID HAVING COUNT(*) > 6)")),
              0);
    // Card holders have master records with identity and card numbers.
    EXPECT_EQ(
        count(db, QStringLiteral(
                      "SELECT COUNT(*) FROM VW_TOURCARDLIST C LEFT JOIN HOTEL_GUEST H ON H.ID = "
                      "C.GUESTID "
                      "WHERE H.ID IS NULL OR H.NATIONALIDNO <> C.IDNO OR H.CARDNO <> C.CARDNO")),
        0);
    // The mismatch count above would also be 0 for an empty view, so this makes sure there are
    // cards for it to examine.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM VW_TOURCARDLIST")), 20);
    EXPECT_GT(
        count(db, QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST_PASSLOG")),
        100);
    EXPECT_EQ(
        count(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT PNR FROM PACKAGETOUR_RESERVATION "
                                 "GROUP BY PNR HAVING COUNT(*) > 1)")),
        0);
    // Spread over the past year, never in the future.
    const QString today = os::Clock::today().toString(u"yyyy-MM-dd");
    // The dates are compared as text, which works because ISO dates sort in calendar order. A
    // value for today with a time appended would sort after the bare date and be counted as
    // future.
    EXPECT_EQ(count(db,
                    QStringLiteral(
                        "SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION WHERE CREATIONDATE > ?1"),
                    {today}),
              0);
    // The first seven characters of an ISO date are its year and month, as in 2030-03, so this
    // asks for reservations in at least 11 different months.
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(DISTINCT SUBSTR(CREATIONDATE, 1, 7)) FROM "
                                       "PACKAGETOUR_RESERVATION")),
              10);
    // Passes happen on or after the visit day, up to today.
    EXPECT_EQ(
        count(db,
              QStringLiteral(
                  "SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST_PASSLOG P JOIN "
                  "PACKAGETOUR_RESERVATION_GUEST G ON G.ID = P.RESGUESTID JOIN "
                  "PACKAGETOUR_RESERVATION R "
                  "ON R.ID = G.RESID WHERE DATE(P.LOGTIME) < R.TOURSTART OR DATE(P.LOGTIME) > ?1"),
              {today}),
        0);
}

TEST(History, SameSeedSameRowsOtherSeedOtherRows) {
    // Generated dates depend on the current day, so the clock is frozen before any park is built.
    // Otherwise two runs on either side of midnight could differ despite having the same seed.
    os::Clock::setFixed(QDateTime(QDate(2030, 3, 1), QTime(12, 0)));
    // Builds a fresh park for each call, so no run sees rows from an earlier one, and flattens
    // five tables into one list of strings that can be compared directly.
    auto dump = [](quint32 seed) {
        TempPark park;
        parkdb::generateHistory(park.dir(), 300, seed);
        RawDb db(park.file());
        QStringList rows;
        // Without ORDER BY, SQLite does not promise a row order, and equal contents could then
        // compare as different.
        for (const char* sql :
             {"SELECT * FROM PACKAGETOUR_RESERVATION ORDER BY ID",
              "SELECT * FROM PACKAGETOUR_RESERVATION_GUEST ORDER BY ID",
              "SELECT * FROM PACKAGETOUR_RESERVATION_GUEST_PASSLOG ORDER BY ID",
              "SELECT * FROM HOTEL_GUEST ORDER BY ID", "SELECT * FROM BASKET_PROFILE ORDER BY ID"})
            for (const auto& row : db.query(QString::fromLatin1(sql)).rows) {
                QStringList cells;
                for (const auto& v : row) cells.append(v.toString());
                rows.append(cells.join(u'|'));
            }
        return rows;
    };
    const QStringList a = dump(11), b = dump(11), c = dump(12);
    // The fixed time applies to the whole process, so it is lifted before the tests that follow.
    os::Clock::reset();
    // 300 generated guests plus their reservations must exceed 300 rows. This also rules out the
    // equality below holding merely because both dumps are empty.
    EXPECT_GT(a.size(), 300);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

// Tries the generator on two unusable directories in turn: an empty one, then the same one holding
// tables but no demo data. Both must throw, and neither attempt may leave anything behind.
TEST(History, RefusesAMissingParkOrABareSchema) {
    QTemporaryDir dir;
    EXPECT_THROW(parkdb::generateHistory(dir.path(), 10, 1), AppError);
    // SQLite by default creates a database file that does not exist when opening it, so a refusal
    // must come without such an open.
    EXPECT_FALSE(QFile::exists(dir.filePath(parkdb::kPlatformFile)));

    parkdb::createSchema(dir.path());
    EXPECT_THROW(parkdb::generateHistory(dir.path(), 10, 1), AppError);
    RawDb db(dir.filePath(parkdb::kPlatformFile));
    // The tables exist at this point, so the count shows that the refused run left no guest rows
    // in them.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST")), 0);
}
