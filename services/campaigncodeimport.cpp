#include "services/campaigncodeimport.h"

#include <QElapsedTimer>

#include "kit/os/clock.h"
#include "kit/sql/connection.h"

namespace tavro::services {

CampaignCodeImport::CampaignCodeImport(sql::Connection& db, int portalId, int campaignId)
    : m_db(db), m_portalId(portalId), m_campaignId(campaignId) {}

QString CampaignCodeImport::insertStatement() {
    return QStringLiteral(
        "INSERT INTO PACKAGETOUR_CAMPAIGN_CODE (PORTALID, CAMPAIGNID, CODE, ISUSED, CREATEDATE) "
        "VALUES (:PORTALID, :CAMPAIGNID, :CODE, 0, :CREATEDATE)");
}

CampaignCodeImport::Result CampaignCodeImport::run(const QStringList& lines) {
    Result result;
    const QString sql = insertStatement();
    QVariantMap params{{QStringLiteral("PORTALID"), m_portalId},
                       {QStringLiteral("CAMPAIGNID"), m_campaignId},
                       {QStringLiteral("CODE"), QString()},
                       {QStringLiteral("CREATEDATE"), QVariant()}};
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    qsizetype shownFrom = 0;
    const qsizetype total = lines.size();
    qsizetype i = 0;
    while (i < total) {
        const qsizetype end = std::min(total, i + std::max(1, linesPerTransaction));
        // Refusals are reported after the commit: nobody waits on a message with the table held.
        QList<std::pair<qsizetype, QString>> failures;
        m_db.beginTransaction();
        try {
            for (; i < end; ++i) {
                params[QStringLiteral("CODE")] = lines.at(i);
                params[QStringLiteral("CREATEDATE")] = os::Clock::now();
                try {
                    m_db.execute(sql, params);
                    ++result.added;
                } catch (const sql::SqlError& e) {
                    ++result.refused;
                    failures.append({i, e.text()});
                }
            }
            m_db.commit();
        } catch (...) {
            m_db.rollback();
            throw;
        }
        if (refused)
            for (const auto& [index, error] : failures) refused(index + 1, lines.at(index), error);
        if (progress && (i == total || sinceProgress.elapsed() >= progressMs)) {
            progress(lines.mid(shownFrom, i - shownFrom), i, total);
            shownFrom = i;
            sinceProgress.restart();
        }
    }
    return result;
}

}  // namespace tavro::services
