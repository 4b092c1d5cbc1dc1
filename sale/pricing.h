#pragma once
// The platform's price of one person of a basket line, and the agency stored on the session
// before it is asked.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

#include "kit/sql/resultset.h"

namespace tavro::sql {
class Connection;
}

namespace tavro::sale {

struct FiyatIstegi {
    QString portalId;      // FPortalId
    int urunId = 0;        // URUNID of the line
    QDate tarih;           // visit date
    int kisiTipi = 0;      // 0..4
    QString session;       // FSession
    QVariant acenteId;     // null: no agency
    QString market;        // FYerli or FYabanci
    QVariant biletTipiId;  // null: no ticket type
    QVariant kampanyaId;   // null unless a campaign is chosen and a code typed
};

struct Fiyat {
    double PRICE = 0;
    double AGENCY_COMMISSION = 0;
};

// The 21 arguments of FN_PORTAL_TOURPRICE, in order.
QVariantList fiyatArgumanlari(const FiyatIstegi& istek);
// The price query's text (arguments :P1 … :P21) and its parameters.
const QString& fiyatSorgusu();
QVariantMap fiyatParametreleri(const FiyatIstegi& istek);
// The first row of the price function; nullopt when it returned none. Throws SqlError.
std::optional<Fiyat> fiyatAl(sql::Connection& db, const FiyatIstegi& istek);

// The statement that stores the chosen agency (or NULL) on the platform session, and its
// parameters.
const QString& oturumAcenteSorgusu();
QVariantMap oturumAcenteParametreleri(const QString& session, const QVariant& acenteId);
// Runs it. Throws SqlError.
void oturumAcentesiniYaz(sql::Connection& db, const QString& session, const QVariant& acenteId);

// Runs `statement` on `db` as the shared query helper would, reporting a failure to the cashier
// the same way: a query's error as "Query Calismadi : " + text and then the text (a lost
// connection closes `db` instead of the first message); a command's error as the text, a blank
// and the statement. Returns nullopt after such a report.
std::optional<sql::ResultSet> runReported(sql::Connection& db, const QString& statement,
                                          const QVariantMap& params);

}  // namespace tavro::sale
