// FN_PORTAL_TOURPRICE: the price of a product for a visit date, seller, market, person type,
// ticket type and campaign.
#include "kit/sql/sqlite.h"
#include "parkdb/routines_util.h"

namespace tavro::parkdb::detail {

namespace {

using namespace tavro::sql;

enum Arg {
    kPortal,
    kTour,
    kTourDateId,
    kDate,
    kCurrency,
    kAdult,
    kTeen,
    kChild,
    kBaby,
    kSenior,
    kStudent,
    kNobedChild,
    kNobedBaby,
    kSession,
    kSeller,
    kMarket,
    kSp1,
    kSp2,
    kSp3,
    kTicketType,
    kCampaign,
    kArgCount
};

const QStringList kParams = {QStringLiteral("@PORTALID"),
                             QStringLiteral("@TOURID"),
                             QStringLiteral("@TOURDATEID"),
                             QStringLiteral("@TOURDATE"),
                             QStringLiteral("@CURRENCY"),
                             QStringLiteral("@ADULT_COUNT"),
                             QStringLiteral("@TEEN_COUNT"),
                             QStringLiteral("@CHILD_COUNT"),
                             QStringLiteral("@BABY_COUNT"),
                             QStringLiteral("@SENIOR_COUNT"),
                             QStringLiteral("@STUDENT_COUNT"),
                             QStringLiteral("@NOBED_CHILDCOUNT"),
                             QStringLiteral("@NOBED_BABYCOUNT"),
                             QStringLiteral("@SESSION"),
                             QStringLiteral("@PORTALSELLERID"),
                             QStringLiteral("@MARKETID"),
                             QStringLiteral("@SP1"),
                             QStringLiteral("@SP2"),
                             QStringLiteral("@SP3"),
                             QStringLiteral("@TICKETTYPEID"),
                             QStringLiteral("@CAMPAIGNID")};

qint64 count(const QVariantList& args, int i) {
    const auto n = toInt(args.value(i));
    return n ? *n : 0;
}

// The price of the persons counted in the arguments (the booth asks for one person at a time),
// in TRY, with the agency's commission. The rate row is the most specific live row of the
// seller's price template for the product whose visit-date range contains the date: a row for
// the campaign beats the plain row, a row for the ticket type or market beats one for every
// type or market. Without a campaign row, a live campaign's DISCOUNTPERCENT applies to the plain
// price. No row comes back when the session is unknown, the product is not the portal's or not
// for sale, a counted person type has no price, or nobody is counted.
ResultSet tourPrice(sqlite3* db, const QVariantList& args, const Session* known = nullptr) {
    ResultSet rs;
    rs.addColumn(QStringLiteral("PRICE"), QMetaType::Double);
    rs.addColumn(QStringLiteral("AGENCY_COMMISSION"), QMetaType::Double);

    const auto portal = toInt(args.value(kPortal));
    const auto tour = toInt(args.value(kTour));
    const QDate date = toDate(args.value(kDate));
    if (!portal || !tour || !date.isValid()) return rs;
    const Session session = known ? *known : findSession(db, args.value(kSession));
    if (!session.found) return rs;
    // Person types the park has no price for are never sold.
    for (int i : {kTeen, kSenior, kStudent, kNobedChild, kNobedBaby, kSp3})
        if (count(args, i) != 0) return rs;
    const qint64 counts[5] = {count(args, kAdult), count(args, kChild), count(args, kBaby),
                              count(args, kSp1), count(args, kSp2)};
    if (counts[0] + counts[1] + counts[2] + counts[3] + counts[4] <= 0) return rs;
    for (qint64 c : counts)
        if (c < 0) return rs;

    if (!known && lite::cachedScalar(
                      db,
                      QStringLiteral("SELECT 1 FROM PACKAGETOUR WHERE ID = ?1 AND PORTALID = ?2 "
                                     "AND IFNULL(ISDISABLED, 0) = 0 AND IFNULL(ISDELETED, 0) = 0"),
                      {*tour, *portal})
                      .isNull())
        return rs;

    // The agency: the argument, else the one stored on the session; its price template.
    QVariant agency = args.value(kSeller);
    if (!toKey(agency)) agency = session.portalSellerId;
    QVariant priceTemplate;  // NULL: the park's own booth prices
    double commissionRate = 0;
    if (const auto agencyId = toKey(agency)) {
        const ResultSet a = lite::cachedQuery(
            db,
            QStringLiteral(
                "SELECT IFNULL(PRICEPORTALSELLERID, ID), IFNULL(COMMISSIONRATE, 0) FROM "
                "PORTAL_SELLER "
                "WHERE ID = ?1 AND IFNULL(ISDELETED, 0) = 0 AND IFNULL(ISDISABLED, 0) = 0"),
            {*agencyId});
        if (a.isEmpty()) return rs;
        priceTemplate = a.value(0, 0);
        commissionRate = a.value(0, 1).toDouble();
    }

    // A campaign counts only while it is live.
    QVariant campaign;
    double discount = 0;
    if (const auto c = toKey(args.value(kCampaign))) {
        const ResultSet cr = lite::cachedQuery(
            db,
            QStringLiteral(
                "SELECT ID, IFNULL(DISCOUNTPERCENT, 0) FROM PACKAGETOUR_CAMPAIGN WHERE ID = ?1 "
                "AND PORTALID = ?2 AND IFNULL(ISDELETED, 0) = 0 "
                "AND (SELLFROM IS NULL OR SELLFROM <= ?3) AND (SELLTO IS NULL OR SELLTO >= ?3)"),
            {*c, *portal, nowText()});
        if (!cr.isEmpty()) {
            campaign = cr.value(0, 0);
            discount = cr.value(0, 1).toDouble();
        }
    }

    const auto market = toKey(args.value(kMarket));
    const auto ticketType = toKey(args.value(kTicketType));
    const ResultSet rate = lite::cachedQuery(
        db,
        QStringLiteral(
            "SELECT ADULTPRICE, CHILDPRICE, BABYPRICE, SP1PRICE, SP2PRICE, CAMPAIGNID FROM "
            "PACKAGETOUR_EXCURSIONRATES "
            "WHERE PACKAGETOURID = ?1 AND IFNULL(ISDELETED, 0) = 0 AND IFNULL(BOOTHENABLED, 0) = 1 "
            "AND (PORTALID IS NULL OR PORTALID = ?2) "
            "AND ((?3 IS NULL AND PORTALSELLERID IS NULL) OR PORTALSELLERID = ?3) "
            "AND (VALIDFROM IS NULL OR VALIDFROM <= ?4) AND (VALIDTO IS NULL OR VALIDTO >= ?4) "
            "AND (MARKETID IS NULL OR MARKETID = ?5) AND (TICKETTYPEID IS NULL OR TICKETTYPEID = "
            "?6) "
            "AND (CAMPAIGNID IS NULL OR CAMPAIGNID = ?7) "
            "ORDER BY (CAMPAIGNID IS NOT NULL) DESC, (TICKETTYPEID IS NOT NULL) DESC, "
            "(MARKETID IS NOT NULL) DESC, ID DESC LIMIT 1"),
        {*tour, *portal, priceTemplate, date.toString(QStringLiteral("yyyy-MM-dd")),
         market ? QVariant(*market) : QVariant(), ticketType ? QVariant(*ticketType) : QVariant(),
         campaign});
    if (rate.isEmpty()) return rs;

    double price = 0;
    for (int i = 0; i < 5; ++i) {
        if (counts[i] == 0) continue;
        if (rate.value(0, i).isNull()) return rs;
        price += counts[i] * rate.value(0, i).toDouble();
    }
    if (!campaign.isNull() && rate.value(0, 5).isNull() && discount > 0)
        price = price * (100.0 - std::min(discount, 100.0)) / 100.0;
    rs.rows.append({price, price * commissionRate / 100.0});
    return rs;
}

}  // namespace

std::optional<PersonPrice> priceOfOne(sqlite3* db, const PriceChoice& c, int personType) {
    static constexpr int kCountArg[] = {kAdult, kChild, kBaby, kSp1, kSp2};
    if (personType < 0 || personType >= int(std::size(kCountArg))) return std::nullopt;
    QVariantList args(kArgCount, QVariant(0));
    args[kPortal] = c.portal;
    args[kTour] = c.tour;
    args[kTourDateId] = QVariant();
    args[kDate] = c.date.toString(QStringLiteral("yyyy-MM-dd"));
    args[kCurrency] = QStringLiteral("TRY");
    args[kSession] = c.session;
    args[kSeller] = c.seller;
    args[kMarket] = c.market;
    args[kTicketType] = c.ticketType;
    args[kCampaign] = c.campaign;
    args[kCountArg[personType]] = 1;
    const ResultSet rs = tourPrice(db, args, c.knownSession);
    if (rs.isEmpty()) return std::nullopt;
    return PersonPrice{rs.value(0, 0).toDouble(), rs.value(0, 1).toDouble()};
}

void addPriceRoutines(RoutineRegistry& registry) {
    TableFunctionDef def;
    def.name = QStringLiteral("FN_PORTAL_TOURPRICE");
    def.params = kParams;
    Q_ASSERT(def.params.size() == kArgCount);
    Column price;
    price.name = QStringLiteral("PRICE");
    price.type = QMetaType::Double;
    price.declType = QStringLiteral("FLOAT");
    Column commission = price;
    commission.name = QStringLiteral("AGENCY_COMMISSION");
    def.columns = {price, commission};
    def.fn = [](sqlite3* db, const QVariantList& args) { return tourPrice(db, args); };
    registry.addTableFunction(std::move(def));
}

}  // namespace tavro::parkdb::detail
