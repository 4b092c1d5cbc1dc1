#include "shell/karaliste.h"

#include "kit/sql/connection.h"

namespace tavro::shell {

const QString& karaListeSorgusu() {
    // Two lookups, each by an indexed identity number, rather than one walk over the
    // blacklisted guests.
    static const QString text = QStringLiteral(
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM HOTEL_GUEST WITH(NOLOCK) WHERE BLACKLIST = 1 "
        "AND NATIONALIDNO = :IDNO) OR EXISTS (SELECT 1 FROM PACKAGETOUR_RESERVATION_GUEST G "
        "WITH(NOLOCK) JOIN HOTEL_GUEST H WITH(NOLOCK) ON H.ID = G.GUESTID WHERE G.IDNO = :IDNO "
        "AND H.BLACKLIST = 1) THEN 1 ELSE 0 END AS KARALISTE");
    return text;
}

bool KaraListe(sql::Connection& db, const QString& number) {
    if (number.isEmpty()) return false;
    const sql::ResultSet rs = db.execute(karaListeSorgusu(), {{QStringLiteral("IDNO"), number}});
    return rs.rowCount() > 0 && rs.value(0, 0).toInt() == 1;
}

}  // namespace tavro::shell
