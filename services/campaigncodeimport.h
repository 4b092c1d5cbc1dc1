#pragma once
// Importing campaign sub-codes: one row of PACKAGETOUR_CAMPAIGN_CODE per line, in file order,
// each line as it stands (an empty line gives an empty code). A line the database refuses (a
// duplicate code, a code too long) is reported and the import goes on with the next one.
//
// Rows are written in transactions of a few hundred lines, so that a long file neither commits
// row by row nor holds the shared platform's table for its whole length; between transactions
// the caller is told what was added, so the window can show progress and repaint.
#include <QStringList>
#include <functional>

namespace tavro::sql {
class Connection;
}

namespace tavro::services {

class CampaignCodeImport {
  public:
    CampaignCodeImport(sql::Connection& db, int portalId, int campaignId);

    // The lines handled since the last call, the count so far and the total; at most every
    // `progressMs` and at the end.
    std::function<void(const QStringList& lines, qsizetype done, qsizetype total)> progress;
    // A refused line: its number (from 1), the line and the database's text (told after the
    // transaction that tried it has ended).
    std::function<void(qsizetype lineNo, const QString& line, const QString& error)> refused;

    int linesPerTransaction = 500;
    int progressMs = 50;

    struct Result {
        qsizetype added = 0;
        qsizetype refused = 0;
    };
    Result run(const QStringList& lines);

    // The statement each line runs.
    static QString insertStatement();

  private:
    sql::Connection& m_db;
    int m_portalId;
    int m_campaignId;
};

}  // namespace tavro::services
