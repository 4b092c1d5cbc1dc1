// Prices from the seller's rates, campaign code checks and code registration.
#include "kit/sql/routines.h"
#include "tests/parkdb/test_routines_fixture.h"

using namespace routines_test;
using tavro::sql::SqlError;

namespace {

// Person types as the booth flags them in the price arguments.
enum Person { kAdult, kChild, kBaby, kDisabled, kGuide };

class PriceRoutines : public RoutineTest {
  protected:
    // The booth's 21 price arguments for one person of type `person`.
    static QVariantList args(const QString& session, qint64 tour, Person person, int market,
                             const QVariant& agency, const QVariant& ticketType,
                             const QVariant& campaign, const QString& date) {
        return {kPortal,
                tour,
                QVariant(),
                date,
                QStringLiteral("TRY"),
                person == kAdult ? 1 : 0,
                0,
                person == kChild ? 1 : 0,
                person == kBaby ? 1 : 0,
                0,
                0,
                0,
                0,
                session,
                agency,
                market,
                person == kDisabled ? 1 : 0,
                person == kGuide ? 1 : 0,
                0,
                ticketType,
                campaign};
    }
    // The price function with the booth's arguments, NULLs included.
    ResultSet price(const QString& session, qint64 tour, Person person, int market,
                    const QVariant& agency = {}, const QVariant& ticketType = {},
                    const QVariant& campaign = {},
                    const QString& date = QStringLiteral("2027-03-01")) {
        const auto* fn = tavro::sql::RoutineRegistry::global().tableFunction(
            QStringLiteral("FN_PORTAL_TOURPRICE"));
        EXPECT_NE(fn, nullptr);
        return fn->fn(h, args(session, tour, person, market, agency, ticketType, campaign, date));
    }
    // The booth's query text, through the connection.
    ResultSet priceQuery(const QVariantList& a) {
        QVariantMap params;
        QStringList marks;
        for (int i = 0; i < a.size(); ++i) {
            const QString n = QStringLiteral("P%1").arg(i + 1);
            params.insert(n, a[i]);
            marks << u':' + n;
        }
        return db.execute(
            QStringLiteral("SELECT * FROM [dbo].[FN_PORTAL_TOURPRICE](%1)").arg(marks.join(u',')),
            params);
    }
};

}  // namespace

TEST_F(PriceRoutines, MostSpecificRateOfTheSellersTemplateApplies) {
    const QString session = openSession();
    const qint64 tour = addProduct(QStringLiteral("Gündüz Bileti"));
    const qint64 tmpl = addTemplate(QStringLiteral("Acente Şablonu"));
    const qint64 agency = addAgency(QStringLiteral("Gezi Turizm"), tmpl, 10.0);
    const qint64 ticketType = 77;
    const qint64 campaign = addCampaign(QStringLiteral("BAHAR"));
    const qint64 discounted = addCampaign(QStringLiteral("YUZDE10"), 0, 0, 10.0);
    const qint64 expired =
        addCampaign(QStringLiteral("ESKI"), 0, 0, 50.0, QStringLiteral("2001-01-01 00:00:00.000"));
    addRate(tour, {});  // booth, every market: 100 / 50
    addRate(tour, {.market = kDomestic, .adult = 80.0, .child = 40.0});  // booth, domestic
    addRate(tour, {.seller = tmpl, .adult = 70.0, .child = 35.0});       // agency template
    addRate(tour, {.ticketType = ticketType, .adult = 60.0});            // ticket type
    addRate(tour, {.campaign = campaign, .adult = 55.0});                // campaign price
    addRate(tour, {.adult = 999.0,
                   .validTo = QStringLiteral("2027-02-28")});  // no longer valid on the day

    struct Case {
        const char* what;
        Person person;
        int market;
        QVariant agency, ticketType, campaign;
        double price, commission;
    } cases[] = {
        {"foreign adult", kAdult, kForeign, {}, {}, {}, 100, 0},
        {"foreign child", kChild, kForeign, {}, {}, {}, 50, 0},
        {"domestic adult", kAdult, kDomestic, {}, {}, {}, 80, 0},
        {"agency template and commission", kAdult, kDomestic, agency, {}, {}, 70, 7},
        {"agency child", kChild, kForeign, agency, {}, {}, 35, 3.5},
        {"ticket type", kAdult, kDomestic, {}, ticketType, {}, 60, 0},
        {"campaign row", kAdult, kDomestic, {}, {}, campaign, 55, 0},
        {"campaign discount on plain price", kAdult, kDomestic, {}, {}, discounted, 72, 0},
        {"expired campaign ignored", kAdult, kForeign, {}, {}, expired, 100, 0},
    };
    for (const Case& c : cases) {
        const ResultSet rs =
            price(session, tour, c.person, c.market, c.agency, c.ticketType, c.campaign);
        ASSERT_EQ(rs.rowCount(), 1) << c.what;
        EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("PRICE")).toDouble(), c.price) << c.what;
        EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("AGENCY_COMMISSION")).toDouble(), c.commission)
            << c.what;
    }
}

TEST_F(PriceRoutines, AgencyStoredOnTheSessionIsUsedWhenNoneIsPassed) {
    const QString session = openSession();
    const qint64 tour = addProduct(QStringLiteral("Kart"));
    const qint64 tmpl = addTemplate(QStringLiteral("Şablon"));
    const qint64 agency = addAgency(QStringLiteral("Ajans"), tmpl, 20.0);
    addRate(tour, {});
    addRate(tour, {.seller = tmpl, .adult = 90.0});
    lite::exec(h, QStringLiteral("UPDATE PORTAL_SESSION SET PORTALSELLERID = ?1 WHERE ID = ?2"),
               {agency, session});
    const ResultSet rs = price(session, tour, kAdult, kForeign);
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_DOUBLE_EQ(rs.value(0, 0).toDouble(), 90.0);
    EXPECT_DOUBLE_EQ(rs.value(0, 1).toDouble(), 18.0);
}

TEST_F(PriceRoutines, BoothsQueryTextReachesTheFunction) {
    const QString session = openSession();
    const qint64 tour = addProduct(QStringLiteral("Gece"));
    const qint64 tmpl = addTemplate(QStringLiteral("Şablon"));
    const qint64 agency = addAgency(QStringLiteral("Acente"), tmpl, 10.0);
    addRate(tour, {.market = kDomestic, .adult = 80.0, .child = 40.0});
    addRate(tour, {.seller = tmpl, .adult = 70.0, .child = 35.0});
    // No ticket type and no campaign: NULL, as the booth sends them.
    ResultSet rs = priceQuery(args(session, tour, kChild, kDomestic, QVariant(), QVariant(),
                                   QVariant(), QStringLiteral("2027-03-01")));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("PRICE")).toDouble(), 40.0);
    rs = priceQuery(args(session, tour, kAdult, kDomestic, agency, QVariant(), QVariant(),
                         QStringLiteral("2027-03-01")));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("PRICE")).toDouble(), 70.0);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("AGENCY_COMMISSION")).toDouble(), 7.0);
    EXPECT_TRUE(priceQuery(args(session, tour, kBaby, kDomestic, QVariant(), QVariant(), QVariant(),
                                QStringLiteral("2027-03-01")))
                    .isEmpty());
}

TEST_F(PriceRoutines, NoRowWhenNoRateApplies) {
    const QString session = openSession();
    const qint64 tour = addProduct(QStringLiteral("Bilet"));
    const qint64 bare = addProduct(QStringLiteral("Fiyatsız"));
    const qint64 tmpl = addTemplate(QStringLiteral("Boş Şablon"));
    const qint64 agency = addAgency(QStringLiteral("Fiyatsız Acente"), tmpl, 5.0);
    const qint64 off = addProduct(QStringLiteral("Kapalı"));
    addRate(tour, {});  // no baby, disabled or guide price
    addRate(off, {});
    lite::exec(h, QStringLiteral("UPDATE PACKAGETOUR SET ISDISABLED = 1 WHERE ID = ?1"), {off});

    struct Case {
        const char* what;
        QString session;
        qint64 tour;
        Person person;
        QVariant agency;
        QString date;
    } cases[] = {
        {"person type without price", session, tour, kBaby, {}, QStringLiteral("2027-03-01")},
        {"guide without price", session, tour, kGuide, {}, QStringLiteral("2027-03-01")},
        {"product without rates", session, bare, kAdult, {}, QStringLiteral("2027-03-01")},
        {"template without rates", session, tour, kAdult, agency, QStringLiteral("2027-03-01")},
        {"disabled product", session, off, kAdult, {}, QStringLiteral("2027-03-01")},
        {"unknown session", newUid(), tour, kAdult, {}, QStringLiteral("2027-03-01")},
        {"garbled session",
         QStringLiteral("x' OR 1=1 --"),
         tour,
         kAdult,
         {},
         QStringLiteral("2027-03-01")},
        {"unreadable date", session, tour, kAdult, {}, QStringLiteral("01.03.2027")},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            price(c.session, c.tour, c.person, kForeign, c.agency, {}, {}, c.date).isEmpty())
            << c.what;
}

namespace {

class CampaignRoutines : public RoutineTest {
  protected:
    ResultSet use(const QString& session, const QString& code) {
        return db.callProcedure(QStringLiteral("SP_PORTAL_TOUR_USECAMPAIGN"),
                                {{QStringLiteral("@PORTALID"), kPortal},
                                 {QStringLiteral("@CODE"), code},
                                 {QStringLiteral("@SESSION"), session}});
    }
    void registerCode(const QVariant& campaign, const QString& code) {
        db.callProcedure(QStringLiteral("[SP_PACKAGETOUR_CAMPAIGNCODE_INS]"),
                         {{QStringLiteral("@PORTALID"), kPortal},
                          {QStringLiteral("@CAMPAIGNID"), campaign},
                          {QStringLiteral("@CODE"), code}});
    }
};

}  // namespace

TEST_F(CampaignRoutines, CodeOrUnusedSubCodeOfALiveCampaignSucceeds) {
    const QString session = openSession();
    const qint64 general = addCampaign(QStringLiteral("YAZ2027"), 6, 2);
    const qint64 withCodes = addCampaign(QStringLiteral("KODLU"), 4, 1);
    const qint64 expired =
        addCampaign(QStringLiteral("GECMIS"), 4, 1, 0, QStringLiteral("2001-01-01 00:00:00.000"));
    addSubCode(withCodes, QStringLiteral("TEK-001"));
    addSubCode(withCodes, QStringLiteral("TEK-002"), /*used=*/true);
    addSubCode(expired, QStringLiteral("ESKI-001"));

    struct Case {
        const char* what;
        QString session, code;
        bool success;
        qint64 campaign;
        int maxPax, minPax;
    } cases[] = {
        {"general code", session, QStringLiteral("YAZ2027"), true, general, 6, 2},
        {"unused sub-code", session, QStringLiteral("TEK-001"), true, withCodes, 4, 1},
        {"used sub-code", session, QStringLiteral("TEK-002"), false, 0, 0, 0},
        {"sub-code of expired campaign", session, QStringLiteral("ESKI-001"), false, 0, 0, 0},
        {"expired campaign's code", session, QStringLiteral("GECMIS"), false, 0, 0, 0},
        {"unknown code", session, QStringLiteral("YOK"), false, 0, 0, 0},
        {"empty code", session, QString(), false, 0, 0, 0},
        {"unknown session", newUid(), QStringLiteral("YAZ2027"), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ResultSet rs = use(c.session, c.code);
        ASSERT_EQ(rs.rowCount(), 1) << c.what;
        EXPECT_EQ(rs.value(0, QStringLiteral("SUCCESS")).toBool(), c.success) << c.what;
        if (!c.success) continue;
        EXPECT_EQ(rs.value(0, QStringLiteral("CAMPAIGNID")).toLongLong(), c.campaign) << c.what;
        EXPECT_EQ(rs.value(0, QStringLiteral("MAXPAX")).toInt(), c.maxPax) << c.what;
        EXPECT_EQ(rs.value(0, QStringLiteral("MINPAX")).toInt(), c.minPax) << c.what;
    }
    // Checking a code spends nothing.
    EXPECT_EQ(count(QStringLiteral("PACKAGETOUR_CAMPAIGN_CODE"),
                    QStringLiteral("CODE = 'TEK-001' AND ISUSED = 0")),
              1);
}

TEST_F(CampaignRoutines, RegisteredCodeBecomesAnUnusedSubCodeOnce) {
    const QString session = openSession();
    const qint64 voucher = addCampaign(QStringLiteral("VOUCHER-GENEL"), 2, 1);
    registerCode(voucher, QStringLiteral("ABC123XYZ"));
    // The booth registers again each time it checks the code: still one row, no error.
    registerCode(voucher, QStringLiteral("ABC123XYZ"));
    EXPECT_EQ(count(QStringLiteral("PACKAGETOUR_CAMPAIGN_CODE"),
                    QStringLiteral(
                        "CAMPAIGNID = ?1 AND CODE = 'ABC123XYZ' AND ISUSED = 0 AND PORTALID = 282 "
                        "AND CREATEDATE IS NOT NULL"),
                    {voucher}),
              1);
    const ResultSet rs = use(session, QStringLiteral("ABC123XYZ"));
    EXPECT_TRUE(rs.value(0, QStringLiteral("SUCCESS")).toBool());
    EXPECT_EQ(rs.value(0, QStringLiteral("CAMPAIGNID")).toLongLong(), voucher);

    EXPECT_THROW(registerCode(999999, QStringLiteral("X1")), SqlError);
    EXPECT_THROW(registerCode(voucher, QString()), SqlError);
    EXPECT_THROW(registerCode(voucher, QString(51, u'A')), SqlError);
    EXPECT_EQ(count(QStringLiteral("PACKAGETOUR_CAMPAIGN_CODE"), QStringLiteral("CODE = 'X1'")), 0);
}
