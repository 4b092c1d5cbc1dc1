#include "sale/campaigncodes.h"

#include "kit/sql/connection.h"
#include "kit/widgets/dialogs.h"
#include "shell/codeservices.h"
#include "shell/config.h"
#include "shell/context.h"

namespace tavro::sale {

namespace {

QVariant portalArg(const QString& portalId) {
    bool ok = false;
    const int portal = portalId.trimmed().toInt(&ok);
    return ok ? QVariant(portal) : QVariant(portalId);
}

}  // namespace

KampanyaKullanimi kampanyaKullan(sql::Connection& db, const QString& portalId, const QString& code,
                                 const QString& session) {
    const sql::ResultSet rs = db.callProcedure(QStringLiteral("SP_PORTAL_TOUR_USECAMPAIGN"),
                                               {{QStringLiteral("@PORTALID"), portalArg(portalId)},
                                                {QStringLiteral("@CODE"), code},
                                                {QStringLiteral("@SESSION"), session}});
    KampanyaKullanimi k;
    if (rs.isEmpty()) return k;
    k.SUCCESS = rs.value(0, QStringLiteral("SUCCESS")).toBool();
    k.CAMPAIGNID = rs.value(0, QStringLiteral("CAMPAIGNID"));
    k.MAXPAX = rs.value(0, QStringLiteral("MAXPAX")).toInt();
    k.MINPAX = rs.value(0, QStringLiteral("MINPAX")).toInt();
    return k;
}

int kullanilmamisAltKodSayisi(sql::Connection& db, const QString& code) {
    return db
        .execute(QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_CAMPAIGN_CODE WITH (NOLOCK) "
                                "WHERE CODE = :CODE AND ISNULL(ISUSED, 0) = 0"),
                 {{QStringLiteral("CODE"), code}})
        .scalar()
        .toInt();
}

KampanyaSatiri kampanyaBul(sql::Connection& db, const QString& portalId, const QString& code) {
    const sql::ResultSet rs = db.execute(
        QStringLiteral(
            "SELECT TOP 1 CC.ID, C.ID AS CAMPAIGNID, "
            "CASE WHEN CC.CODE = :CODE THEN ISNULL(CC.ISUSED, 0) ELSE 0 END AS ISUSED, "
            "ISNULL(C.MAXPAX, 0) AS MAXPAX, C.PORTALSELLERID "
            "FROM PACKAGETOUR_CAMPAIGN C WITH (NOLOCK) "
            "LEFT JOIN PACKAGETOUR_CAMPAIGN_CODE CC WITH (NOLOCK) ON C.ID = CC.CAMPAIGNID "
            "WHERE C.PORTALID = :PORTALID "
            "AND ((CC.CODE = :CODE AND ISNULL(CC.ISUSED, 0) = 0) OR C.CODE = :CODE) "
            "AND ISNULL(C.ISDELETED, 0) = 0 "
            "AND (C.SELLFROM IS NULL OR C.SELLFROM <= GETDATE()) "
            "AND (C.SELLTO IS NULL OR C.SELLTO >= GETDATE()) "
            "ORDER BY CASE WHEN CC.CODE = :CODE THEN 0 ELSE 1 END, C.ID"),
        {{QStringLiteral("CODE"), code}, {QStringLiteral("PORTALID"), portalArg(portalId)}});
    KampanyaSatiri k;
    if (rs.isEmpty()) return k;
    k.bulundu = true;
    k.ID = rs.value(0, QStringLiteral("ID"));
    k.CAMPAIGNID = rs.value(0, QStringLiteral("CAMPAIGNID"));
    k.ISUSED = rs.value(0, QStringLiteral("ISUSED")).toBool();
    k.MAXPAX = rs.value(0, QStringLiteral("MAXPAX")).toInt();
    k.PORTALSELLERID = rs.value(0, QStringLiteral("PORTALSELLERID"));
    return k;
}

bool kuponKullanilmis(sql::Connection& db, const QString& code) {
    return !db.execute(QStringLiteral("SELECT TOP 1 ID FROM PACKAGETOUR_RESERVATION WITH (NOLOCK) "
                                      "WHERE ISDELETED = 0 AND RESSTATEID = 0 "
                                      "AND PROMOCODE = :PROMOCODE"),
                       {{QStringLiteral("PROMOCODE"), code}})
                .isEmpty();
}

QList<int> vendaroKampanyalari(shell::Context& ctx) {
    QList<int> out;
    const struct {
        const char* dealKey;
        const char* dealDefault;
        const char* campaignDefault;
    } deals[] = {{"Vendaro dealID", "119307", "31"}, {"Vendaro dealID2", "120111", "37"}};
    for (const auto& d : deals) {
        const QString deal = shell::ReadPortalConfig(
            ctx.DB, ctx.FPortalId, QLatin1String(d.dealKey), QLatin1String(d.dealDefault));
        bool ok = false;
        const int campaign =
            shell::ReadPortalConfig(
                ctx.DB, ctx.FPortalId,
                QStringLiteral("Vendaro DealID:") + deal.trimmed() + QStringLiteral(" CampaignId"),
                QLatin1String(d.campaignDefault))
                .trimmed()
                .toInt(&ok);
        if (ok && !out.contains(campaign)) out << campaign;
    }
    return out;
}

namespace {

// The used sub-code `code` of `campaign`, as the platform holds it; empty when there is none.
QString kullanilmisAltKod(sql::Connection& db, int campaign, const QString& code) {
    return db
        .execute(QStringLiteral("SELECT TOP 1 CODE FROM PACKAGETOUR_CAMPAIGN_CODE WITH (NOLOCK) "
                                "WHERE CAMPAIGNID = :CAMPAIGNID AND ISUSED = 1 AND CODE = :CODE"),
                 {{QStringLiteral("CAMPAIGNID"), campaign}, {QStringLiteral("CODE"), code}})
        .scalar()
        .toString();
}

}  // namespace

void disKoduTamamla(shell::Context& ctx, int servis, const QString& code) {
    if (!ctx.codeServices || code.isEmpty()) return;
    if (servis == ServisVendaro) {
        for (int campaign : vendaroKampanyalari(ctx)) {
            if (kullanilmisAltKod(ctx.DB, campaign, code).isEmpty()) continue;
            const QString status = ctx.codeServices->SipTamamla(code, campaign);
            if (!status.isEmpty())
                widgets::Dialogs::instance().message(status, widgets::MessageKind::Warning);
            return;
        }
    } else if (servis == ServisTurkTelekom) {
        const QString stored = kullanilmisAltKod(ctx.DB, ServisTurkTelekom, code);
        if (stored.isEmpty()) return;
        ctx.codeServices->TelekomTamamla(stored.left(10), stored.right(8), QStringLiteral("2"));
    }
}

}  // namespace tavro::sale
