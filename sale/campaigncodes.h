#pragma once
// Campaign codes and coupons on the platform: registering a typed code with the campaign
// procedure, its sub-codes, the campaign it belongs to, the coupon check of a basket line, and
// the report of an outside code as used once the sale is committed. Codes always travel as
// parameters; errors of the platform raise SqlError.
#include <QString>
#include <QVariant>

namespace tavro::sql {
class Connection;
}
namespace tavro::shell {
class Context;
}

namespace tavro::sale {

// Outside code services of the sale screen (values of cbWebServis).
enum WebServis { ServisYok = -1, ServisVendaro = 31, ServisTurkTelekom = 75 };

// Longest code the platform keeps (@CODE is wide text 50); a longer one is never a code.
inline constexpr int kKampanyaKoduUzunlugu = 50;

struct KampanyaKullanimi {
    bool SUCCESS = false;
    QVariant CAMPAIGNID;
    int MAXPAX = 0;
    int MINPAX = 0;
};
// SP_PORTAL_TOUR_USECAMPAIGN for `code`; no row counts as refused.
KampanyaKullanimi kampanyaKullan(sql::Connection& db, const QString& portalId, const QString& code,
                                 const QString& session);

// Unused sub-codes (PACKAGETOUR_CAMPAIGN_CODE) equal to `code`.
int kullanilmamisAltKodSayisi(sql::Connection& db, const QString& code);

struct KampanyaSatiri {
    bool bulundu = false;
    QVariant ID;  // the sub-code's, when the code is one
    QVariant CAMPAIGNID;
    bool ISUSED = false;
    int MAXPAX = 0;
    QVariant PORTALSELLERID;
};
// The campaign of `code`: an unused sub-code of it, or its own general code, of portal
// `portalId`, not deleted and on sale now. An exact sub-code match comes first; a match on the
// campaign's own code counts as unused, whatever its sub-codes are.
KampanyaSatiri kampanyaBul(sql::Connection& db, const QString& portalId, const QString& code);

// Whether a live reservation (not deleted, state 0) already carries coupon `code`.
bool kuponKullanilmis(sql::Connection& db, const QString& code);

// After the sale is committed: reports the outside code `code` as used to the service it was
// checked with (`servis`, a WebServis value) when the platform holds it as a used sub-code: a
// voucher of either deal's campaign is redeemed under that campaign's deal; an operator code is
// confirmed with its number (first 10 characters) and key (last 8). Nothing happens without a
// service on the booth or without such a sub-code. A status the voucher service returns is
// shown. Errors of the service raise AppError.
void disKoduTamamla(shell::Context& ctx, int servis, const QString& code);

// The campaigns that voucher codes are registered under (deal 1 and deal 2), from the portal
// settings of the voucher service.
QList<int> vendaroKampanyalari(shell::Context& ctx);

}  // namespace tavro::sale
