// Reference data of the demo park: booths, markets, agencies, products, prices, ticket types,
// campaigns, currencies, exchange rates and configuration.
#include <QDate>

#include "kit/sql/sqlite.h"
#include "parkdb/generator.h"
#include "parkdb/schema_ddl.h"

namespace tavro::parkdb {

namespace {

using namespace tavro::sql;

const char* kReference = R"SQL(
INSERT INTO TOUR_PARK_BOOTH (ID, PORTALID, BOOTHNO, NAME, LOCATION) VALUES
 (1, 282, '1', 'Ana Gişe', 'Ana Giriş'), (2, 282, '2', 'Doğu Gişesi', 'Doğu Kapısı'),
 (3, 282, '40', 'Otel Gişesi', 'Otel'), (4, 282, '41', 'Otel Gişesi 2', 'Otel'),
 (5, 282, '1053', 'Kurumsal Satış', 'Yönetim'), (6, 282, '1453', 'Yabancı Grup', 'Yönetim'),
 (7, 282, '1024', 'Merkez Ofis', 'Yönetim');

INSERT INTO HOTEL_MARKET (ID, MARKET, ISDOMESTIC) VALUES (1444, 'Yerli', 1), (1453, 'Yabancı', 0);

INSERT INTO STDCURCODE (ID, CODE3, NAME) VALUES
 (142, 'TRY', 'Türk Lirası'), (50, 'EUR', 'Euro'), (144, 'USD', 'Amerikan Doları'),
 (56, 'GBP', 'İngiliz Sterlini'), (120, 'SAR', 'Suudi Arabistan Riyali'),
 (75, 'IRR', 'İran Riyali'), (10, 'AUD', 'Avustralya Doları'), (30, 'CHF', 'İsviçre Frangı'),
 (118, 'RUB', 'Rus Rublesi'), (82, 'JPY', 'Japon Yeni'), (2, 'AED', 'BAE Dirhemi');

INSERT INTO PORTAL_SELLER_GROUP (ID, PORTALID, NAME) VALUES
 (1, 282, 'Acente'), (2, 282, 'Otel'), (3, 282, 'Kurumsal');

-- Price templates (10, 11) and the agencies that use them.
INSERT INTO PORTAL_SELLER (ID, PORTALID, COMPANYNAME, PRICEPORTALSELLERID, GROUPID,
  COMMISSIONRATE, ISPRICETEMPLATE, ISDELETED, ISDISABLED) VALUES
 (10, 282, 'Acente Fiyat Şablonu', NULL, 1, 0, 1, 0, 0),
 (11, 282, 'Otel Fiyat Şablonu', NULL, 2, 0, 1, 0, 0),
 (20, 282, 'Güneş Turizm', 10, 1, 10, 0, 0, 0),
 (21, 282, 'Mavi Yolculuk Seyahat', 10, 1, 12.5, 0, NULL, NULL),
 (22, 282, 'Liman Otel', 11, 2, 8, 0, 0, 0),
 (23, 282, 'Kapanmış Acente', 10, 1, 10, 0, 1, 0),
 (24, 282, 'Askıdaki Acente', 10, 1, 10, 0, 0, 1),
 (25, 282, 'Kurumsal Müşteri AŞ', 10, 3, 0, 0, 0, 0);

INSERT INTO PACKAGETOUR_TICKETTYPE (ID, PORTALID, TICKETTYPE, ROLEID, REASONREQUIRED,
  ISDELETED, ISDISABLED) VALUES
 (1, 282, 'Standart', 0, '', 0, 0),
 (2, 282, 'Ücretsiz', 0, 'Personel,Misafir,Protokol', 0, 0),
 (3, 282, 'Basın', 0, 'Basın,Protokol', 0, NULL),
 (4, 282, 'Engelli', 0, NULL, 0, 0),
 (84, 282, 'Kart Yenileme', 0, NULL, 0, 0),
 (89, 282, 'Haftalık', 0, NULL, 0, 0),
 (97, 282, 'Kart Uzatma', 0, NULL, 0, 0),
 (98, 282, 'Eski Tip', 0, NULL, 1, 0),
 (99, 282, 'Askıdaki Tip', 0, NULL, 0, 1);

INSERT INTO PACKAGETOUR (ID, PORTALID, NAME, VALIDPERIOD, PLU, ISCARDREQUIRED, CURRENCYID,
  TICKETTYPEID, DEFAULTINCOMETYPE, QUOTA, RESCOUNT, ISDISABLED, ISDELETED, BOOTHENABLED,
  DESTINATIONLOCATION, PORTALORDER) VALUES
 (4920, 282, 'Günlük Giriş Bileti', 1, 1, 0, 142, 1, 2, 1000000, 0, 0, 0, 1, NULL, 100),
 (4921, 282, 'Akşam Giriş Bileti', 1, 1, 0, 142, 1, 2, 1000000, 0, 0, 0, 1, NULL, 90),
 (4925, 282, 'Haftalık Giriş Bileti', 7, 1, 0, 142, 89, 2, 1000000, 0, 0, 0, 1, NULL, 80),
 (4930, 282, 'Tavro Yıllık Kart', 365, 2, 1, 142, NULL, 0, 1000000, 0, 0, 0, 1, NULL, 100),
 (4926, 282, 'Kart Yenileme', 365, 2, 1, 142, 84, 0, 1000000, 0, 0, 0, 1, NULL, 90),
 (4927, 282, 'Kart Süre Uzatma', 30, 2, 1, 142, 97, 0, 1000000, 0, 0, 0, 1, NULL, 80),
 (4940, 282, 'Lumbra Macera Treni', 1, 4, 0, 142, NULL, 2, 1000000, 0, 0, 0, 1, NULL, 100),
 (4941, 282, 'Dev Dönme Dolap', 1, 4, 0, 142, NULL, 2, 1000000, 0, 0, 0, 1, NULL, 90),
 (4950, 282, 'Park Haritası', 1, 5, 0, 142, NULL, 0, 1000000, 0, 0, 0, 1, NULL, 50),
 (4951, 282, 'Hizmet Bedeli', 1, 3, 0, 142, NULL, 0, 1000000, 0, 0, 0, 0, NULL, 10),
 (4960, 282, 'Geçen Sezon Bileti', 1, 1, 0, 142, 1, 2, 1000000, 0, 1, 0, 1, NULL, 5),
 (4961, 282, 'Tükenen Etkinlik', 1, 4, 0, 142, NULL, 2, 10, 10, 0, 0, 1, NULL, 5);

INSERT INTO PACKAGETOUR_CAMPAIGN (ID, PORTALID, NAME, CODE, NOTES, TYPE, SELLFROM, SELLTO,
  PORTALSELLERID, MAXPAX, MINPAX, DISCOUNTPERCENT, ISDELETED) VALUES
 (31, 282, 'Vendaro Fırsat', 'VENDARO', 'Kupon sitesi fırsatı', 1, NULL, NULL, NULL, 1, 1, 0, 0),
 (37, 282, 'Vendaro Fırsat 2', 'VENDARO2', 'Kupon sitesi ikinci fırsat', 1, NULL, NULL, NULL, 1, 1, 0, 0),
 (40, 282, 'Okul Grubu', 'OKUL', 'Öğrenci grupları', 2, NULL, NULL, NULL, 60, 10, 30, 0),
 (41, 282, 'Güneş Turizm Kampanyası', 'GUNES', 'Acente hesabına', 2, NULL, NULL, 20, 20, 1, 15, 0),
 (42, 282, 'Bitmiş Kampanya', 'YAZ2000', NULL, 2, '2000-06-01 00:00:00.000', '2000-09-01 00:00:00.000', NULL, 10, 1, 20, 0),
 (43, 282, 'Silinmiş Kampanya', 'SILINDI', NULL, 2, NULL, NULL, NULL, 10, 1, 20, 1),
 (75, 282, 'Türk Telekom', 'TTELEKOM', 'Operatör kampanyası', 3, NULL, NULL, NULL, 2, 1, 50, 0);

INSERT INTO PACKAGETOUR_CAMPAIGN_CODE (PORTALID, CAMPAIGNID, CODE, ISUSED) VALUES
 (282, 40, 'OKUL-0001', 0), (282, 40, 'OKUL-0002', 0), (282, 40, 'OKUL-0003', NULL),
 (282, 40, 'OKUL-0004', 1), (282, 31, 'VND1000001', 0), (282, 31, 'VND1000002', 1),
 (282, 37, 'VND2000001', 0), (282, 75, '5321234567AB12CD34', 0);

INSERT INTO STDCONFIG (PROGNAME, SECTIONSTR, KEYSTR, VALUESTR) VALUES
 ('Tavro', 'Tavro', 'Yazarkasa Fislerini Fislimitine Gore Bolerek Kes', '1'),
 ('Tavro', 'Tavro', 'Yazarkasa Fis Limiti', '1200');

INSERT INTO PORTAL_CONFIG (PORTALID, KEYSTR, VALUESTR) VALUES
 (282, 'Analizler Admin Level Seviyesi', '8'),
 (282, 'Kart Misafir Bilgileri Alanlar Zorunlu', '1'),
 (282, 'Yazarkas Log Dizini', 'FP300ServiceLog'),
 (282, 'Vendaro serviceID', '38069'),
 (282, 'Vendaro dealID', '119307'),
 (282, 'Vendaro dealID2', '120111'),
 (282, 'Vendaro DealID:119307 CampaignId', '31'),
 (282, 'Vendaro DealID:120111 CampaignId', '37'),
 (282, 'Vendaro isSubDeal', '0');
)SQL";

// Person prices (adult, child, baby, disabled, guide) of the booth, domestic market.
struct Price {
    int tour;
    double adult, child, baby, sp1, sp2;
};
const Price kBoothPrices[] = {
    {4920, 750, 500, 0, 375, 0},     {4921, 450, 300, 0, 225, 0},   {4925, 1900, 1300, 0, 950, 0},
    {4930, 2500, 2000, 0, 1250, 0},  {4926, 1800, 1500, 0, 900, 0}, {4927, 400, 300, 0, 200, 0},
    {4940, 150, 150, 0, 75, 0},      {4941, 100, 100, 0, 50, 0},    {4950, 50, 50, 50, 50, 50},
    {4951, 8.5, 8.5, 8.5, 8.5, 8.5}, {4960, 600, 400, 0, 300, 0},   {4961, 300, 200, 0, 150, 0},
};

// How many units of each currency one lira buys (rounded mid-market figures).
struct Rate {
    const char* code;
    double perLira;
};
const Rate kRates[] = {{"TRY", 1},      {"EUR", 0.0275}, {"USD", 0.0287}, {"GBP", 0.0229},
                       {"SAR", 0.1077}, {"IRR", 1208.0}, {"AUD", 0.0452}, {"CHF", 0.0257},
                       {"RUB", 2.61},   {"JPY", 4.42},   {"AED", 0.1054}, {"AZN", 0.0488},
                       {"CAD", 0.0401}, {"DKK", 0.2052}, {"NOK", 0.3184}, {"SEK", 0.3015},
                       {"CNY", 0.2081}, {"KWD", 0.0088}, {"QAR", 0.1045}, {"BYN", 0.0939}};

void addRates(sqlite3* db) {
    lite::Stmt st(
        db,
        "INSERT INTO PACKAGETOUR_EXCURSIONRATES (PORTALID, PORTALSELLERID, PACKAGETOURID, "
        "MARKETID, TICKETTYPEID, CAMPAIGNID, CURRENCY, ADULTPRICE, CHILDPRICE, BABYPRICE, "
        "SP1PRICE, SP2PRICE, BOOTHENABLED, ISDELETED) "
        "VALUES (282, ?1, ?2, ?3, NULL, ?4, 'TRY', ?5, ?6, ?7, ?8, ?9, 1, 0)");
    auto add = [&](const QVariant& seller, const Price& p, int market, double factor,
                   const QVariant& campaign = {}) {
        st.bind(1, seller).bind(2, p.tour).bind(3, market).bind(4, campaign);
        st.bind(5, p.adult * factor).bind(6, p.child * factor).bind(7, p.baby * factor);
        st.bind(8, p.sp1 * factor).bind(9, p.sp2 * factor);
        st.exec();
        st.reset();
    };
    for (const Price& p : kBoothPrices) {
        add(QVariant(), p, 1444, 1.0);
        add(QVariant(), p, 1453, 2.0);  // foreign visitors pay the euro-list price
        if (p.tour == 4951) continue;
        add(10, p, 1444, 0.9);
        add(10, p, 1453, 1.8);
        if (p.tour == 4920 || p.tour == 4930 || p.tour == 4940) {
            add(11, p, 1444, 0.85);
            add(11, p, 1453, 1.7);
        }
    }
    // A campaign with its own price row beats the campaign's percentage.
    add(QVariant(), {4920, 600, 400, 0, 300, 0}, 1444, 1.0, 31);
    add(QVariant(), {4920, 600, 400, 0, 300, 0}, 1444, 1.0, 37);
}

void addExchangeRates(sqlite3* db, const QDate& today) {
    QByteArray cols = "PORTALID, HOTELID, DATE";
    QByteArray params = "282, 0, ?1";
    int i = 2;
    for (const Rate& r : kRates) {
        cols += ", \"" + QByteArray(r.code) + '"';
        params += ", ?" + QByteArray::number(i++);
    }
    lite::Stmt st(db,
                  QByteArray("INSERT INTO STDEXCHANGERATES (" + cols + ") VALUES (" + params + ")")
                      .constData());
    for (int day = 0; day < 365; ++day) {
        st.bind(1, gen::dateText(today.addDays(day)));
        int k = 2;
        // A slow drift keeps the days distinguishable without making the figures unrealistic.
        const double drift = 1.0 - day * 0.0001;
        for (const Rate& r : kRates)
            st.bind(k++, qstrcmp(r.code, "TRY") == 0 ? 1.0 : r.perLira * drift);
        st.exec();
        st.reset();
    }
}

}  // namespace

void addDemoReferenceData(sqlite3* db, const QDate& today) {
    lite::execScript(db, QString::fromUtf8(kReference));
    addRates(db);
    addExchangeRates(db, today);
}

}  // namespace tavro::parkdb
