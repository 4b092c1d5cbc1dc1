#include "sale/catalogue.h"

#include <algorithm>
#include <array>

#include "kit/data/memtable.h"
#include "kit/data/sqldataset.h"

namespace tavro::sale {

namespace {

QString urunSorgusuYap(int grup, bool hedeftenGelsin) {
    // The group and the catalogue source choose fixed conditions; values travel as parameters.
    const QString grupKosulu = grup == GrupBilet  ? QStringLiteral("T.PLU = 1")
                               : grup == GrupKart ? QStringLiteral("T.PLU = 2")
                                                  : QStringLiteral("T.PLU NOT IN (1, 2)");
    const QString yerKosulu =
        hedeftenGelsin ? QStringLiteral("CHARINDEX(:TAVROKODU, T.DESTINATIONLOCATION) > 0")
                       : QStringLiteral(
                             "(T.DESTINATIONLOCATION IS NULL OR T.DESTINATIONLOCATION = '' "
                             "OR CHARINDEX(';', T.DESTINATIONLOCATION) > 0)");
    return QStringLiteral(
               "SELECT T.ID, T.NAME AS URUNADI, T.VALIDPERIOD AS GECERLIGUN, T.PLU, "
               "T.ISCARDREQUIRED AS KARTMI, C.CODE3 AS DOVIZ "
               "FROM PACKAGETOUR T WITH (NOLOCK) "
               "LEFT JOIN STDCURCODE C WITH (NOLOCK) ON C.ID = T.CURRENCYID "
               "WHERE T.PORTALID = :PORTALID "
               "AND (T.SELLFROM IS NULL OR T.SELLFROM <= GETDATE()) "
               "AND (T.SELLTO IS NULL OR T.SELLTO >= GETDATE()) "
               "AND (T.SEASONFROM IS NULL OR T.SEASONFROM <= :TARIH) "
               "AND (T.SEASONTO IS NULL OR T.SEASONTO >= :TARIH) "
               "AND ISNULL(T.QUOTA, 0) - ISNULL(T.RESCOUNT, 0) > 0 "
               "AND T.ISDISABLED = 0 AND T.BOOTHENABLED = 1 "
               "AND %1 AND %2 "
               "ORDER BY T.PORTALORDER DESC, T.NAME DESC")
        .arg(grupKosulu, yerKosulu);
}

QVariantMap urunParametreleriYap(const QString& portalId, const QDate& ziyaretTarihi,
                                 const QString& tavroNo) {
    bool ok = false;
    const int portal = portalId.trimmed().toInt(&ok);
    return {{QStringLiteral("PORTALID"), ok ? QVariant(portal) : QVariant(portalId)},
            {QStringLiteral("TARIH"), QDateTime(ziyaretTarihi, QTime(0, 0))},
            {QStringLiteral("TAVROKODU"), u',' + tavroNo.trimmed() + u','}};
}

}  // namespace

QString urunSorgusu(int grup, bool hedeftenGelsin) {
    // Six texts in all: made once each, so a switch of the group does not build the text again.
    static const std::array<QString, 6> texts = [] {
        std::array<QString, 6> t;
        for (int g = 0; g < 3; ++g)
            for (int h = 0; h < 2; ++h)
                t[size_t(2 * g + h)] = urunSorgusuYap(g == 0   ? GrupBilet
                                                      : g == 1 ? GrupKart
                                                               : GrupDiger,
                                                      h == 1);
        return t;
    }();
    const int g = grup == GrupBilet ? 0 : grup == GrupKart ? 1 : 2;
    return texts[size_t(2 * g + (hedeftenGelsin ? 1 : 0))];
}

QVariantMap urunParametreleri(const QString& portalId, const QDate& ziyaretTarihi,
                              const QString& tavroNo) {
    // Switching groups asks again with the same portal, day and booth: the last map (a shared
    // copy) serves, without making the day's midnight in the local time zone again.
    struct Son {
        QString portalId, tavroNo;
        QDate tarih;
        QVariantMap parametreler;
    };
    thread_local Son son;
    auto ayniMetin = [](const QString& a, const QString& b) {
        return a.isNull() == b.isNull() && a == b;
    };
    if (!son.parametreler.isEmpty() && son.tarih == ziyaretTarihi &&
        ayniMetin(son.portalId, portalId) && ayniMetin(son.tavroNo, tavroNo))
        return son.parametreler;
    son.parametreler = urunParametreleriYap(portalId, ziyaretTarihi, tavroNo);
    son.portalId = portalId;
    son.tavroNo = tavroNo;
    son.tarih = ziyaretTarihi;
    return son.parametreler;
}

namespace {

// Whether `text` holds "lumbra" in any letter case. No letter but A-Z and a-z lower-cases into
// one of these six in any locale (the dotted and dotless i of Turkish are not among them), so
// comparing those letters alone finds exactly what lower-casing with the user's locale would.
bool lumbraIcerir(QStringView text) {
    static constexpr char16_t aranan[] = u"lumbra";
    constexpr qsizetype n = 6;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < n && lower(text[i + k].unicode()) == aranan[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

}  // namespace

int urunResmi(const QString& urunAdi, bool kartmi) {
    if (lumbraIcerir(urunAdi)) return 2;
    return kartmi ? 1 : 0;
}

void urunleriDoldur(data::MemTable& TUrun, const sql::ResultSet& urunler) {
    urunleriDoldur(TUrun, sql::ResultSet(urunler));
}

void urunleriDoldur(data::MemTable& TUrun, sql::ResultSet&& urunler) {
    // Inserting each row at the cursor puts it before the previous one: the same as reading the
    // result backwards. The rows are turned round and given their picture where they are.
    const int name = urunler.indexOf(QStringLiteral("URUNADI"));
    const int card = urunler.indexOf(QStringLiteral("KARTMI"));
    urunler.addColumn(QStringLiteral("IMAGEINDEX"), QMetaType::Int);
    std::reverse(urunler.rows.begin(), urunler.rows.end());
    for (QVariantList& row : urunler.rows) {
        const int picture = urunResmi(row.value(name).toString(), row.value(card).toBool());
        row.append(picture);
    }
    TUrun.loadFromResultSet(std::move(urunler));
}

namespace {
void readOnly(data::SqlDataSet& ds, sql::Connection& db, const QString& sql) {
    ds.setConnection(&db);
    ds.setLockType(data::LockType::ReadOnly);
    ds.setCursorType(data::CursorType::Static);
    ds.setCommandText(sql);
}
}  // namespace

void acenteSorgusu(data::SqlDataSet& TAcente, sql::Connection& db) {
    readOnly(
        TAcente, db,
        QStringLiteral("SELECT DISTINCT A.ID, UPPER(A.COMPANYNAME) AS COMPANYNAME, G.NAME AS GRUP, "
                       "S.COMPANYNAME AS PRICEPORTALSELLERNAME "
                       "FROM PORTAL_SELLER A WITH (NOLOCK) "
                       "JOIN PORTAL_SELLER S WITH (NOLOCK) ON S.ID = A.PRICEPORTALSELLERID "
                       "AND S.PORTALID = 282 "
                       "LEFT JOIN PORTAL_SELLER_GROUP G WITH (NOLOCK) ON G.ID = A.GROUPID "
                       "WHERE EXISTS (SELECT 1 FROM PACKAGETOUR_EXCURSIONRATES R WITH (NOLOCK) "
                       "WHERE R.PORTALSELLERID = S.ID AND R.BOOTHENABLED = 1) "
                       "AND ISNULL(A.ISDELETED, 0) = 0 AND ISNULL(A.ISDISABLED, 0) = 0 "
                       "ORDER BY COMPANYNAME"));
}

void kampanyaSorgusu(data::SqlDataSet& TKampanya, sql::Connection& db) {
    readOnly(TKampanya, db,
             QStringLiteral("SELECT ID, NAME, CODE, NOTES, TYPE FROM PACKAGETOUR_CAMPAIGN "
                            "WITH (NOLOCK) WHERE PORTALID = 282 AND ISDELETED = 0 "
                            "AND (SELLFROM IS NULL OR SELLFROM <= GETDATE()) "
                            "AND (SELLTO IS NULL OR SELLTO >= GETDATE())"));
}

void biletTipiSorgusu(data::SqlDataSet& TBiletTipi, sql::Connection& db) {
    readOnly(TBiletTipi, db,
             QStringLiteral("SELECT ID, TICKETTYPE, ROLEID, REASONREQUIRED "
                            "FROM PACKAGETOUR_TICKETTYPE WITH (NOLOCK) "
                            "WHERE PORTALID = 282 AND ISDELETED = 0 AND ISNULL(ISDISABLED, 0) = 0 "
                            "ORDER BY TICKETTYPE"));
}

}  // namespace tavro::sale
