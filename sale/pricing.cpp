#include "sale/pricing.h"

#include <vector>

#include "kit/sql/connection.h"
#include "kit/widgets/dialogs.h"
#include "shell/queryhelpers.h"

namespace tavro::sale {

namespace {

QVariant keyOrNull(const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant() : v; }

// Market identifiers are settings (text); the platform takes them as numbers.
QVariant marketArg(const QString& market) {
    bool ok = false;
    const int id = market.trimmed().toInt(&ok);
    return ok ? QVariant(id) : QVariant(market);
}

// The same value of the same type: the arguments keep the type they are given in.
bool ayniDeger(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && a.typeId() == b.typeId() && a == b;
}

// A null text and an empty one are told apart: one may travel as NULL.
bool ayniMetin(const QString& a, const QString& b) { return a.isNull() == b.isNull() && a == b; }

bool ayni(const FiyatIstegi& a, const FiyatIstegi& b) {
    return a.urunId == b.urunId && a.kisiTipi == b.kisiTipi && a.tarih == b.tarih &&
           ayniMetin(a.portalId, b.portalId) && ayniMetin(a.session, b.session) &&
           ayniMetin(a.market, b.market) && ayniDeger(a.acenteId, b.acenteId) &&
           ayniDeger(a.biletTipiId, b.biletTipiId) && ayniDeger(a.kampanyaId, b.kampanyaId);
}

}  // namespace

QVariantList fiyatArgumanlari(const FiyatIstegi& i) {
    auto flag = [&](int type) { return i.kisiTipi == type ? 1 : 0; };
    bool ok = false;
    const int portal = i.portalId.trimmed().toInt(&ok);
    return {ok ? QVariant(portal) : QVariant(i.portalId),
            i.urunId,
            QVariant(),
            i.tarih.toString(QStringLiteral("yyyy-MM-dd")),
            QStringLiteral("TRY"),
            flag(0),
            0,
            flag(1),
            flag(2),
            0,
            0,
            0,
            0,
            i.session,
            keyOrNull(i.acenteId),
            marketArg(i.market),
            flag(3),
            flag(4),
            0,
            keyOrNull(i.biletTipiId),
            keyOrNull(i.kampanyaId)};
}

const QString& fiyatSorgusu() {
    static const QString sql = [] {
        QStringList marks;
        for (int n = 1; n <= 21; ++n) marks << QStringLiteral(":P%1").arg(n);
        return QStringLiteral("SELECT * FROM [dbo].[FN_PORTAL_TOURPRICE](%1)")
            .arg(marks.join(QStringLiteral(", ")));
    }();
    return sql;
}

QVariantMap fiyatParametreleri(const FiyatIstegi& istek) {
    // The map of the 21 names is made once; each request copies it and fills the values in the
    // map's own order ("P1", "P10" … "P19", "P2", "P20" …), without a search or a comparison.
    struct Adlar {
        QVariantMap bos;
        std::vector<int> arguman;  // the argument of each name, in the map's order
    };
    static const Adlar adlar = [] {
        Adlar a;
        for (int i = 1; i <= 21; ++i) a.bos.insert(QStringLiteral("P%1").arg(i), QVariant());
        for (auto it = a.bos.cbegin(); it != a.bos.cend(); ++it)
            a.arguman.push_back(QStringView(it.key()).mid(1).toInt() - 1);
        return a;
    }();
    // A cashier adds person after person with the same request: its map is handed out again
    // (a shared copy) rather than made anew.
    thread_local FiyatIstegi sonIstek;
    thread_local QVariantMap sonParametreler;
    if (!sonParametreler.isEmpty() && ayni(istek, sonIstek)) return sonParametreler;
    const QVariantList args = fiyatArgumanlari(istek);
    QVariantMap params = adlar.bos;
    auto it = params.begin();
    for (int a : adlar.arguman) (it++).value() = args[a];
    sonIstek = istek;
    sonParametreler = params;
    return params;
}

std::optional<Fiyat> fiyatAl(sql::Connection& db, const FiyatIstegi& istek) {
    const sql::ResultSet rs = db.execute(fiyatSorgusu(), fiyatParametreleri(istek));
    if (rs.isEmpty()) return std::nullopt;
    return Fiyat{rs.value(0, QStringLiteral("PRICE")).toDouble(),
                 rs.value(0, QStringLiteral("AGENCY_COMMISSION")).toDouble()};
}

const QString& oturumAcenteSorgusu() {
    static const QString sql = QStringLiteral(
        "UPDATE PORTAL_SESSION SET PORTALSELLERID = :PORTALSELLERID WHERE ID = :SESSION");
    return sql;
}

QVariantMap oturumAcenteParametreleri(const QString& session, const QVariant& acenteId) {
    return {{QStringLiteral("PORTALSELLERID"), keyOrNull(acenteId)},
            {QStringLiteral("SESSION"), session}};
}

void oturumAcentesiniYaz(sql::Connection& db, const QString& session, const QVariant& acenteId) {
    db.execute(oturumAcenteSorgusu(), oturumAcenteParametreleri(session, acenteId));
}

std::optional<sql::ResultSet> runReported(sql::Connection& db, const QString& statement,
                                          const QVariantMap& params) {
    try {
        return db.execute(statement, params);
    } catch (const AppError& e) {
        widgets::Dialogs& d = widgets::Dialogs::instance();
        if (shell::isSelectStatement(statement)) {
            if (e.text().contains(QStringLiteral("Bağlantı ")))
                db.close();
            else
                d.message(QStringLiteral("Query Calismadi : ") + e.text(),
                          widgets::MessageKind::Error);
            d.message(e.text(), widgets::MessageKind::Error);
        } else {
            d.message(e.text() + u' ' + statement, widgets::MessageKind::Error);
        }
        return std::nullopt;
    }
}

}  // namespace tavro::sale
