// Campaign codes: checking a typed code and registering outside codes as sub-codes.
#include "kit/sql/sqlite.h"
#include "parkdb/routines_util.h"

namespace tavro::parkdb::detail {

namespace {

using namespace tavro::sql;

constexpr int kMaxCodeLength = 50;

// SUCCESS/CAMPAIGNID/MAXPAX/MINPAX for a code of portal @PORTALID: the campaign's own code or
// an unused sub-code, of a campaign that is not deleted and whose sale window contains now.
// An unknown session, code or portal gives SUCCESS 0 with NULL values. Nothing is written: the
// sub-code is marked used when the reservation that uses it is completed.
ResultSet spUseCampaign(ProcedureCall& call) {
    ResultSet rs;
    rs.addColumn(QStringLiteral("SUCCESS"), QMetaType::Bool);
    rs.addColumn(QStringLiteral("CAMPAIGNID"), QMetaType::Int);
    rs.addColumn(QStringLiteral("MAXPAX"), QMetaType::Int);
    rs.addColumn(QStringLiteral("MINPAX"), QMetaType::Int);
    const QVariantList refused{false, QVariant(), QVariant(), QVariant()};

    const auto portal = toInt(call.arg(QStringLiteral("@PORTALID")));
    const QString code = toText(call.arg(QStringLiteral("@CODE")));
    if (!portal || code.isEmpty() ||
        !findSession(call.db, call.arg(QStringLiteral("@SESSION"))).found) {
        rs.rows.append(refused);
        return rs;
    }
    const ResultSet hit = lite::cachedQuery(
        call.db,
        QStringLiteral(
            "SELECT C.ID, IFNULL(C.MAXPAX, 0), IFNULL(C.MINPAX, 0) FROM PACKAGETOUR_CAMPAIGN C "
            "WHERE C.PORTALID = ?1 AND IFNULL(C.ISDELETED, 0) = 0 "
            "AND (C.SELLFROM IS NULL OR C.SELLFROM <= ?3) AND (C.SELLTO IS NULL OR C.SELLTO >= ?3) "
            "AND (C.CODE = ?2 OR EXISTS (SELECT 1 FROM PACKAGETOUR_CAMPAIGN_CODE CC "
            "WHERE CC.CAMPAIGNID = C.ID AND CC.CODE = ?2 AND IFNULL(CC.ISUSED, 0) = 0)) "
            "ORDER BY C.ID LIMIT 1"),
        {*portal, code, nowText()});
    if (hit.isEmpty()) {
        rs.rows.append(refused);
        return rs;
    }
    rs.rows.append(
        {true, hit.value(0, 0).toInt(), hit.value(0, 1).toInt(), hit.value(0, 2).toInt()});
    return rs;
}

// Registers @CODE as an unused sub-code of campaign @CAMPAIGNID of portal @PORTALID. A code that
// is already registered for that campaign is left as it is (the booth re-registers a code each
// time it checks it); an unknown campaign or an unusable code is refused.
ResultSet spCampaignCodeIns(ProcedureCall& call) {
    const auto portal = toInt(call.arg(QStringLiteral("@PORTALID")));
    const auto campaign = toKey(call.arg(QStringLiteral("@CAMPAIGNID")));
    const QString code = toText(call.arg(QStringLiteral("@CODE")));
    if (!portal || !campaign) throw SqlError(QStringLiteral("Portal ve kampanya belirtilmelidir."));
    if (code.isEmpty()) throw SqlError(QStringLiteral("Kampanya kodu boş olamaz."));
    if (code.size() > kMaxCodeLength)
        throw SqlError(
            QStringLiteral("Kampanya kodu en fazla %1 karakter olabilir.").arg(kMaxCodeLength));
    const QVariant exists = lite::cachedScalar(
        call.db,
        QStringLiteral("SELECT 1 FROM PACKAGETOUR_CAMPAIGN WHERE ID = ?1 AND PORTALID = ?2"),
        {*campaign, *portal});
    if (exists.isNull())
        throw SqlError(QStringLiteral("Kampanya bulunamadı: ") + QString::number(*campaign));
    lite::cachedExec(
        call.db,
        QStringLiteral(
            "INSERT INTO PACKAGETOUR_CAMPAIGN_CODE (PORTALID, CAMPAIGNID, CODE, ISUSED, "
            "CREATEDATE) "
            "SELECT ?1, ?2, ?3, 0, ?4 WHERE NOT EXISTS (SELECT 1 FROM PACKAGETOUR_CAMPAIGN_CODE "
            "WHERE PORTALID = ?1 AND CAMPAIGNID = ?2 AND CODE = ?3)"),
        {*portal, *campaign, code, nowText()});
    return {};
}

}  // namespace

void addCampaignRoutines(RoutineRegistry& registry) {
    registry.addProcedure(
        {QStringLiteral("SP_PORTAL_TOUR_USECAMPAIGN"),
         {QStringLiteral("@PORTALID"), QStringLiteral("@CODE"), QStringLiteral("@SESSION")},
         spUseCampaign,
         true});
    registry.addProcedure(
        {QStringLiteral("SP_PACKAGETOUR_CAMPAIGNCODE_INS"),
         {QStringLiteral("@PORTALID"), QStringLiteral("@CAMPAIGNID"), QStringLiteral("@CODE")},
         spCampaignCodeIns});
}

}  // namespace tavro::parkdb::detail
