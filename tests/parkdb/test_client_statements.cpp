// Every statement the booth sends, as the booth writes it, against the demo park through the
// client's Connection: the verbatim texts (L), the statements the table dataset generates (G)
// and the described ones in the form the booth's code sends them (D). Each case checks a result.
// The cases run in order on one park; the writes among them change only what later cases expect.
#include <gtest/gtest.h>

#include <QUuid>
#include <functional>

#include "kit/os/clock.h"
#include "kit/sql/connection.h"
#include "tests/support/temppark.h"

using namespace tavro;
using sql::ProcParam;
using sql::ResultSet;
using tavro::testing::TempPark;

namespace {

enum class Db { Platform, Log, Erp };

struct Case {
    const char* id;
    QString sql;              // a command text, or the procedure's name when `call`
    QVariantMap params = {};  // ":NAME" parameters of a command text
    int rows = -1;            // rows of the last result; -1: a command (not checked)
    std::function<void(const ResultSet&)> check = {};
    Db db = Db::Platform;
    bool call = false;  // a stored-procedure call with `procParams`
    QList<ProcParam> procParams = {};
};

QString s(const char* text) { return QString::fromUtf8(text); }

class ClientStatementTable : public ::testing::Test {
  protected:
    void SetUp() override {
        db.setConnectionString(park.platformConnectionString());
        log.setConnectionString(park.logConnectionString());
        erp.setConnectionString(park.erpConnectionString());
        const auto& login = park.demo().logins.value(3);  // the cashier
        const ResultSet rs = db.callProcedure(QStringLiteral("[SP_PORTAL_LOGIN]"),
                                              {{QStringLiteral("@HID"), QVariant()},
                                               {QStringLiteral("@EMAIL"), login.email},
                                               {QStringLiteral("@PASSORRESID"), login.password},
                                               {QStringLiteral("@ISCORP"), true},
                                               {QStringLiteral("@PORTALID"), 282}});
        session = rs.value(0, QStringLiteral("SESSION")).toString().remove(u'{').remove(u'}');
        userId = rs.value(0, QStringLiteral("USERID")).toInt();
        ASSERT_FALSE(session.isEmpty());
    }

    qint64 id(const QString& sql) { return db.execute(sql).scalar().toLongLong(); }

    ResultSet run(const Case& c) {
        sql::Connection& con = c.db == Db::Log ? log : c.db == Db::Erp ? erp : db;
        if (c.call) {
            QList<ProcParam> p = c.procParams;
            return con.callProcedure(c.sql, p);
        }
        return con.execute(c.sql, c.params);
    }

    TempPark park;
    sql::Connection db, log, erp;
    QString session;
    int userId = 0;
    const QDate today = os::Clock::today();
    const QString todayText = today.toString(u"yyyy-MM-dd");
    const QString yesterday = today.addDays(-1).toString(u"yyyy-MM-dd");
};

// A check on one column of the first row.
std::function<void(const ResultSet&)> first(const char* column, const QVariant& want) {
    return [column, want](const ResultSet& rs) {
        EXPECT_EQ(rs.value(0, QString::fromLatin1(column)), want) << column;
    };
}
// The value type of a column.
std::function<void(const ResultSet&)> typed(std::initializer_list<std::pair<const char*, int>> t) {
    const std::vector<std::pair<const char*, int>> types(t);
    return [types](const ResultSet& rs) {
        for (const auto& [column, type] : types) {
            const int c = rs.indexOf(QString::fromLatin1(column));
            ASSERT_GE(c, 0) << column;
            EXPECT_EQ(rs.columns[c].type, type) << column;
            for (const QVariantList& row : rs.rows) {
                if (!row[c].isNull()) {
                    EXPECT_EQ(row[c].typeId(), type) << column;
                }
            }
        }
    };
}

}  // namespace

TEST_F(ClientStatementTable, EveryStatementOfTheBoothRuns) {
    const qint64 family =
        id(QStringLiteral("SELECT ID FROM PACKAGETOUR_RESERVATION WHERE PNR = 'DEMO01'"));
    const QString ayse = QStringLiteral("6F1C2A10-1001-4A00-8000-000000000001");  // passed twice
    const QString mehmet = QStringLiteral("6f1c2a10-1001-4a00-8000-000000000002");
    const QString can = QStringLiteral("6F1C2A10-1003-4A00-8000-000000000001");
    const qint64 elif =
        id(QStringLiteral("SELECT ID FROM PACKAGETOUR_RESERVATION_GUEST WHERE UID = "
                          "'6F1C2A10-1001-4A00-8000-000000000003'"));
    const qint64 deniz =
        id(QStringLiteral("SELECT GUESTID FROM PACKAGETOUR_RESERVATION_GUEST WHERE "
                          "UID = '6F1C2A10-1003-4A00-8000-000000000002'"));
    const QString newPhoto = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime midnight(today.addDays(-1), QTime(0, 0));

    const Case cases[] = {
        // ---- verbatim texts
        {"L1",
         s("SELECT *FROM STDLOGATTEMPT WHERE 1=0"),
         {},
         0,
         [](const ResultSet& rs) { EXPECT_EQ(rs.columnCount(), 14); },
         Db::Log},
        {"L2",
         s("SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  ORDER BY RESID DESC, "
           "SERINO "),
         {},
         7,
         typed({{"VALIDEND", QMetaType::QDateTime},
                {"KULLANILDI", QMetaType::Int},
                {"GECISZAMANI", QMetaType::QDateTime},
                {"ISDISABLED", QMetaType::Bool},
                {"CREATION_DATE", QMetaType::QDateTime}})},
        {"L3",
         s("SELECT TOP 0  * FROM [PORTAL_EXPENSERECEIPT] WITH(NOLOCK ) "),
         {},
         0,
         [](const ResultSet& rs) { EXPECT_EQ(rs.columnCount(), 16); }},
        {"L4",
         s("SELECT  * FROM [PACKAGETOUR] WITH(NOLOCK )  WHERE ( (PORTALID = 282 AND ISDELETED=0) "
           ")"),
         {},
         12},
        {"L5",
         s("SELECT DISTINCT TOP 3  * FROM [STDCURCODE] WITH(NOLOCK , INDEX=IX_CODE)  WHERE ( "
           "(CODE3 <> 'IRR') )  ORDER BY CODE3 "),
         {},
         3,
         first("CODE3", s("AED"))},
        {"L6", s("SELECT TOP 1 * FROM [PACKAGETOUR_TICKETTYPE]"), {}, 1},
        {"L7", s("ALTER TABLE [LANGSENTD] ALTER COLUMN [LANGCODE] nvarchar(12) ")},
        {"L7 read",
         s("SELECT TOP 1 * FROM [LANGSENTD]"),
         {},
         0,
         [](const ResultSet& rs) {
             EXPECT_EQ(rs.columns[rs.indexOf(QStringLiteral("LANGCODE"))].size, 12);
         }},
        {"L8 text", s("ALTER TABLE [LANGSENT] ADD  [NOTU] NVarChar (40)")},
        {"L8 identity", s("ALTER TABLE [LANGSENT] ADD  [SIRA]  INT IDENTITY(1,1) NOT NULL ")},
        {"L8 computed", s("ALTER TABLE [LANGSENT] ADD  [UZUNLUK] AS LEN(FORMNAME)")},
        {"L8 insert",
         s("INSERT INTO [LANGSENT] ([FORMNAME], [NOTU]) VALUES (:F, :N)"),
         {{QStringLiteral("F"), s("TFKartBul")}, {QStringLiteral("N"), s("çeviri")}}},
        {"L8 read",
         s("SELECT [SIRA], [UZUNLUK], [NOTU] FROM [LANGSENT] WHERE [FORMNAME] = 'TFKartBul'"),
         {},
         1,
         [](const ResultSet& rs) {
             EXPECT_GE(rs.value(0, 0).toInt(), 1);
             EXPECT_EQ(rs.value(0, 1).toInt(), 9);
             EXPECT_EQ(rs.value(0, 2).toString(), QString::fromUtf8("çeviri"));
         }},
        {"L9",
         s("SELECT * FROM [dbo].[FN_PORTAL_TOURPRICE](:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,"
           ":P10,:P11,:P12,:P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,:P21)"),
         {{QStringLiteral("P1"), 282},         {QStringLiteral("P2"), 4920},
          {QStringLiteral("P3"), QVariant()},  {QStringLiteral("P4"), todayText},
          {QStringLiteral("P5"), s("TRY")},    {QStringLiteral("P6"), 1},
          {QStringLiteral("P7"), 0},           {QStringLiteral("P8"), 0},
          {QStringLiteral("P9"), 0},           {QStringLiteral("P10"), 0},
          {QStringLiteral("P11"), 0},          {QStringLiteral("P12"), 0},
          {QStringLiteral("P13"), 0},          {QStringLiteral("P14"), session},
          {QStringLiteral("P15"), QVariant()}, {QStringLiteral("P16"), 1444},
          {QStringLiteral("P17"), 0},          {QStringLiteral("P18"), 0},
          {QStringLiteral("P19"), 0},          {QStringLiteral("P20"), QVariant()},
          {QStringLiteral("P21"), QVariant()}},
         1,
         first("PRICE", 750.0)},
        {"L10",
         s("SELECT  * FROM [STDEXCHANGERATES] WITH(NOLOCK )  WHERE ( (PORTALID = 282 AND "
           "DATE = CONVERT(DATE,GETDATE())) )"),
         {},
         1,
         first("TRY", 1.0)},
        {"L11",
         s("EXEC SP_RES_LIST_RECEIPT :OPERATIONID"),
         {{QStringLiteral("OPERATIONID"), family}},
         4},  // the two adults of 750 are two lines: together they pass a split receipt
        {"L12",
         s("SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (CREATORID=4) ) "
           "ORDER BY RESID DESC, SERINO "),
         {},
         4},
        {"L13",
         s("SELECT  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (PORTALSELLERID = 20 AND "
           "VALIDEND = '%1' AND KULLANILDI=0  AND PACKAGETOURID =4925 AND 1=1) ) ORDER BY RESID "
           "DESC, SERINO ")
             .arg(today.addDays(6).toString(u"yyyy-MM-dd")),
         {},
         2},
        {"L14",
         s("SELECT  * FROM [PORTAL_SELLER] WITH(NOLOCK )  WHERE ( (ISDELETED =0 AND PORTALID = "
           "282) )"),
         {},
         6},
        {"L15",
         s("SELECT  * FROM [PACKAGETOUR] WITH(NOLOCK )  WHERE ( (ISDISABLED =0 AND PORTALID = 282 "
           "AND PLU = 1) )"),
         {},
         3},
        {"L17",
         s("UPDATE PACKAGETOUR_RESERVATION SET TOURSTART = '%1' WHERE ID = %2 SELECT 1")
             .arg(yesterday)
             .arg(family),
         {},
         1,
         first("1", 1)},
        {"L18",
         s("SELECT  * FROM [PORTAL_EXPENSERECEIPT] WITH(NOLOCK )  WHERE ( ( "
           "DATE=CONVERT(DATE,GETDATE()) "
           "AND CREATORID = %1) )")
             .arg(userId),
         {},
         0},
        {"L19",
         s("SELECT  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( ( (PNR  LIKE  'demo0%') AND  "
           "(RESID = '%1') AND  (ISDISABLED <> 0 ) OR (CREATION_DATE>= '%2') AND NOT ( ([NAME] "
           "LIKE "
           "'ayş%') OR  (SURNAME  LIKE  'smi%')) AND (PROMOCODE IS NULL)) ) ORDER BY RESID DESC, "
           "SERINO ")
             .arg(family)
             .arg(todayText),
         {},
         0},
        {"L19 Turkish",
         s("SELECT  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( ( ([NAME] LIKE 'AYŞ%') "
           "AND (SURNAME BETWEEN 'YILDIZ' AND 'YILMAZ') AND (RESID = '%1')) )")
             .arg(family),
         {},
         1,
         first("NAME", s("Ayşe"))},
        {"L20",
         s("SELECT *  FROM PACKAGETOUR_CASHIER_CLOSE\nWHERE "
           "CONVERT(DATE,[TANSACTIONDATE])=CONVERT(DATE, "
           ":TARIH) AND CREATORID=:USERID"),
         {{QStringLiteral("TARIH"), midnight}, {QStringLiteral("USERID"), userId}},
         0},
        {"L21",
         s("SELECT DISTINCT [USERID] Id,[USER] Kullanici FROM VW_TOUR_SALES WHERE\nBOOTHNO <>1024  "
           "AND\n"
           "SALEDATE_=:Tarih"),
         {{QStringLiteral("Tarih"), midnight}},
         2,
         typed({{"Id", QMetaType::Int}, {"Kullanici", QMetaType::QString}})},
        {"L22",
         s("SELECT \n  [PORTALSELLER] Satici,\n  [PORTALSELLERGROUP] Grubu,\n  CAST([SALEDATE] AS "
           "DATE) "
           "SatisTarihi,\n  [VALIDEND] GecerliTarihi,\n  [PNR],\n[SORTORDER] SeriNumarasi,\n  "
           "[PRICE] "
           "BirimFiyat,\n  CASE WHEN [LOGTIME] IS NULL THEN 'Aktif'\n       ELSE 'Kullanilmis'\n  "
           "END "
           "Durumu,\n  CAST([LOGTIME] AS DATE) AS GirisTarihi, \n  CAST([LOGTIME] AS TIME) AS "
           "GirisSaati,\n  [PRINTEDNAME] AS GorunenAd,\n  [PRINTEDPRICE] AS GorunenFiyat,\n  CASE "
           "WHEN "
           "INCOMETYPE =0 THEN 'Satis ve Gelir Satista'\n       WHEN INCOMETYPE =1 THEN 'Satis ve "
           "Gelir "
           "Giriste'\n     WHEN INCOMETYPE =2 THEN 'Satis Satista, Gelir Giriste veya Bitis "
           "Tarihinde'\n     WHEN INCOMETYPE =3 THEN 'Satis ve Gelir Giriste veya Bitis Tarihinde' "
           " \n  "
           "END AS GelirTipi\nFROM Qelda..VW_TOUR_TICKETS_SALESINCOME\nWHERE PORTALID=:PORTALID\n  "
           "  AND "
           "[SALECHANNELID]=4\n    AND (CAST([SALEDATE] AS DATE)>=CONVERT(DATE, :D1) AND "
           "CAST([SALEDATE] "
           "AS DATE)<=CONVERT(DATE, :D2))"),
         {{QStringLiteral("PORTALID"), 282},
          {QStringLiteral("D1"), yesterday},
          {QStringLiteral("D2"), todayText}},
         2,
         typed({{"SatisTarihi", QMetaType::QDate},
                {"GecerliTarihi", QMetaType::QDateTime},
                {"SeriNumarasi", QMetaType::Int},
                {"BirimFiyat", QMetaType::Double},
                {"Durumu", QMetaType::QString}})},
        {"L23",
         s("SELECT ID, BLACKLIST,BLACKLISTREASON\nFROM HOTEL_GUEST \nWHERE ID =:GUESTID"),
         {{QStringLiteral("GUESTID"), deniz}},
         1,
         first("BLACKLIST", true)},
        {"L24",
         s("SELECT * FROM  PACKAGETOUR_CAMPAIGN\nWHERE\nPORTALID=282\nAND ISDELETED=0\nORDER  BY "
           "NAME"),
         {},
         6,
         first("NAME", s("Bitmiş Kampanya"))},
        {"L25", s("SELECT TOP 0 * FROM PACKAGETOUR_CAMPAIGN_CODE"), {}, 0},
        {"L26", s("select * FROM EBT_KASATONETSIS WHERE 1=0"), {}, 0, {}, Db::Erp},

        // ---- generated by the table dataset
        {"G1",
         s("SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (PNR = :PNR) ) ORDER "
           "BY "
           "RESID DESC, SERINO "),
         {{QStringLiteral("PNR"), s("demo01")}},
         3},
        {"G2",
         s("SELECT TOP 100  * FROM [VW_TOURCARDLIST] WITH(NOLOCK )  WHERE ( (IDNO = :IDNO) ) ORDER "
           "BY "
           "RESID DESC "),
         {{QStringLiteral("IDNO"), s("10000000146")}},
         1,
         typed({{"BLACKLIST", QMetaType::Bool}, {"BIRTHDATE", QMetaType::QDateTime}})},
        {"G3", s("SELECT  * FROM [STDCURCODE] WITH(NOLOCK ) "), {}, 11},
        {"G7",
         s("SELECT TOP 1  * FROM [PACKAGETOUR_RESERVATION] WITH(NOLOCK )  WHERE ( (PNR = :PNR) )"),
         {{QStringLiteral("PNR"), s("DEMO03")}},
         1,
         first("TOTAL", 5000.0)},
        {"G9",
         s("SELECT  * FROM [VOlvaris_TavroSatislari] WITH(NOLOCK )  WHERE ( (TARIH = '%1') )")
             .arg(yesterday),
         {},
         3},
        {"G10",
         s("SELECT  * FROM [VOlvaris_WebSatislari] WITH(NOLOCK )  WHERE ( (TARIH = '%1') )")
             .arg(yesterday),
         {},
         1,
         first("MUSTERI_ISMI", s("Selin Aydın"))},
        {"G11",
         s("SELECT  * FROM [EBT_KASATONETSIS] WITH(NOLOCK )  WHERE ( (TARIH = '%1' AND "
           "UYGULAMA_ADI = "
           "'Morvane') )")
             .arg(yesterday),
         {},
         0,
         {},
         Db::Erp},
        {"G12",
         s("SELECT  * FROM [EBT_ASISTONETSIS] WITH(NOLOCK )  WHERE ( (TARIH = '%1') )")
             .arg(yesterday),
         {},
         0,
         {},
         Db::Erp},

        // ---- described statements, as the booth's code sends them
        {"D1",
         s("SELECT ID FROM TOUR_PARK_BOOTH WHERE BOOTHNO = :BOOTHNO"),
         {{QStringLiteral("BOOTHNO"), s("40")}},
         1,
         first("ID", 3)},
        {"D2",
         s("[SP_READSTDCONFIG]"),
         {},
         1,
         first("VALUESTR", s("1200")),
         Db::Platform,
         true,
         {{QStringLiteral("@PROGNAME"), s("Tavro")},
          {QStringLiteral("@SECTIONSTR"), s("Tavro")},
          {QStringLiteral("@KEYSTR"), s("Yazarkasa Fis Limiti")},
          {QStringLiteral("@DEFAULTVALUE"), s("1200")}}},
        {"D3",
         s("[SP_READPORTALCONFIG]"),
         {},
         1,
         first("VALUESTR", s("8")),
         Db::Platform,
         true,
         {{QStringLiteral("@PORTALID"), s("282")},
          {QStringLiteral("@KEYSTR"), s("Analizler Admin Level Seviyesi")},
          {QStringLiteral("@DEFAULTVALUE"), s("8")}}},
        {"D5",
         s("SELECT ADMINLEVEL FROM STDUSER WHERE ID = :USERID"),
         {{QStringLiteral("USERID"), userId}},
         1,
         first("ADMINLEVEL", 1)},
        {"D6",
         s("SELECT COLUMN_NAME, COLUMN_DEFAULT, IS_NULLABLE, NUMERIC_PRECISION, "
           "NUMERIC_PRECISION_RADIX, "
           "NUMERIC_SCALE, COLUMNPROPERTY(OBJECT_ID(:TABLE_NAME), COLUMN_NAME, 'IsComputed') AS "
           "ISCOMPUTED "
           "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = :TABLE_NAME AND COLUMN_NAME IN "
           "('TOTAL', "
           "'ADULT') ORDER BY COLUMN_NAME DESC"),
         {{QStringLiteral("TABLE_NAME"), s("PACKAGETOUR_RESERVATION")}},
         2,
         first("ISCOMPUTED", 1)},
        {"D7",
         s("DECLARE @ID INT\nEXEC SPREADID2 :TABLENAME, :FIELDNAME, @ID OUTPUT\nSELECT @ID"),
         {{QStringLiteral("TABLENAME"), s("PACKAGETOUR_TICKETTYPE")},
          {QStringLiteral("FIELDNAME"), s("ID")}},
         1,
         [](const ResultSet& rs) { EXPECT_EQ(rs.scalar().toInt(), 100); }},
        {"D8 insert",
         s("INSERT INTO [LANGSENTD] ([LANGSENTID], [LANGCODE], [TRANSLATION]) VALUES (:LANGSENTID, "
           ":LANGCODE, :TRANSLATION)"),
         {{QStringLiteral("LANGSENTID"), 1},
          {QStringLiteral("LANGCODE"), s("EN")},
          {QStringLiteral("TRANSLATION"), s("Ticket search")}}},
        {"D8 update",
         s("UPDATE [LANGSENTD] SET [TRANSLATION] = :TRANSLATION WHERE [LANGSENTID] = :LANGSENTID"),
         {{QStringLiteral("TRANSLATION"), s("Tickets")}, {QStringLiteral("LANGSENTID"), 1}}},
        {"D8 read",
         s("SELECT * FROM [LANGSENTD] WHERE LANGSENTID = :K"),
         {{QStringLiteral("K"), 1}},
         1,
         first("TRANSLATION", s("Tickets"))},
        {"D8 delete",
         s("DELETE FROM [LANGSENTD] WHERE [LANGSENTID] = :K"),
         {{QStringLiteral("K"), 1}}},
        {"D9",
         s("INSERT INTO LOG (TARIH, SAAT, [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1) "
           "VALUES "
           "(:TARIH, :SAAT, :USER, :ISLEM, :TABLE, :KAYITNO, :DEGISIKLIK, :ICERIK1)"),
         {{QStringLiteral("TARIH"), QDate(today)},
          {QStringLiteral("SAAT"), s("10:15")},
          {QStringLiteral("USER"), s("kasiyer")},
          {QStringLiteral("ISLEM"), s("YENILE")},
          {QStringLiteral("TABLE"), s("PACKAGETOUR")},
          {QStringLiteral("KAYITNO"), s("4920")},
          {QStringLiteral("DEGISIKLIK"), s("NAME")},
          {QStringLiteral("ICERIK1"), s("Günlük")}}},
        {"D9 type",
         s("SELECT DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = :T AND COLUMN_NAME "
           "= :C"),
         {{QStringLiteral("T"), s("LOG")}, {QStringLiteral("C"), s("USER")}},
         1,
         first("DATA_TYPE", s("nvarchar"))},
        {"D10",
         s("SELECT T.ID, T.NAME AS URUNADI, T.VALIDPERIOD AS GECERLIGUN, T.PLU, T.ISCARDREQUIRED "
           "AS "
           "KARTMI, C.CODE3 AS DOVIZ FROM PACKAGETOUR T WITH(NOLOCK) LEFT JOIN STDCURCODE C "
           "WITH(NOLOCK) "
           "ON C.ID = T.CURRENCYID WHERE T.PORTALID = :PORTALID AND (T.SELLFROM IS NULL OR "
           "T.SELLFROM <= "
           "GETDATE()) AND (T.SELLTO IS NULL OR T.SELLTO >= GETDATE()) AND (T.SEASONFROM IS NULL "
           "OR "
           "T.SEASONFROM <= :TARIH) AND (T.SEASONTO IS NULL OR T.SEASONTO >= :TARIH) AND "
           "ISNULL(T.QUOTA, "
           "0) - ISNULL(T.RESCOUNT, 0) > 0 AND T.ISDISABLED = 0 AND T.BOOTHENABLED = 1 AND T.PLU "
           "NOT IN "
           "(1, 2) AND (T.DESTINATIONLOCATION IS NULL OR T.DESTINATIONLOCATION = '' OR "
           "T.DESTINATIONLOCATION LIKE '%;%' OR T.DESTINATIONLOCATION LIKE '%,' + :BOOTHNO + ',%') "
           "ORDER "
           "BY T.PORTALORDER DESC, T.NAME DESC"),
         {{QStringLiteral("PORTALID"), 282},
          {QStringLiteral("TARIH"), QDateTime(today, QTime(0, 0))},
          {QStringLiteral("BOOTHNO"), s("1")}},
         3,
         first("URUNADI", s("Lumbra Macera Treni"))},
        {"D11",
         s("SELECT DISTINCT A.ID, UPPER(A.COMPANYNAME) AS COMPANYNAME, G.NAME AS GRUP, "
           "P.COMPANYNAME AS "
           "PRICEPORTALSELLERNAME FROM PORTAL_SELLER A JOIN PORTAL_SELLER P ON P.ID = "
           "A.PRICEPORTALSELLERID AND P.PORTALID = 282 LEFT JOIN PORTAL_SELLER_GROUP G ON G.ID = "
           "A.GROUPID "
           "WHERE ISNULL(A.ISDELETED, 0) = 0 AND ISNULL(A.ISDISABLED, 0) = 0 AND EXISTS (SELECT 1 "
           "FROM "
           "PACKAGETOUR_EXCURSIONRATES E WHERE E.PORTALSELLERID = P.ID AND E.BOOTHENABLED = 1) "
           "ORDER BY "
           "COMPANYNAME"),
         {},
         4,
         first("COMPANYNAME", s("GÜNEŞ TURİZM"))},
        {"D12",
         s("SELECT ID, NAME, CODE, NOTES, TYPE FROM PACKAGETOUR_CAMPAIGN WHERE PORTALID = 282 AND "
           "ISDELETED = 0 AND (SELLFROM IS NULL OR SELLFROM <= GETDATE()) AND (SELLTO IS NULL OR "
           "SELLTO >= "
           "GETDATE())"),
         {},
         5},
        {"D13",
         s("SELECT * FROM PACKAGETOUR_TICKETTYPE WHERE PORTALID = 282 AND ISDELETED = 0 AND "
           "ISNULL(ISDISABLED, 0) = 0 ORDER BY TICKETTYPE"),
         {},
         7,
         first("TICKETTYPE", s("Basın"))},
        {"D14",
         s("UPDATE PORTAL_SESSION SET PORTALSELLERID = :PORTALSELLERID WHERE ID = :ID"),
         {{QStringLiteral("PORTALSELLERID"), 20}, {QStringLiteral("ID"), session}},
         -1,
         [](const ResultSet& rs) { EXPECT_EQ(rs.rowsAffected, 1); }},
        {"D15",
         s("SP_PORTAL_TOUR_USECAMPAIGN"),
         {},
         1,
         first("SUCCESS", true),
         Db::Platform,
         true,
         {{QStringLiteral("@PORTALID"), 282},
          {QStringLiteral("@CODE"), s("okul-0001")},
          {QStringLiteral("@SESSION"), session}}},
        {"D16",
         s("SELECT COUNT(*) FROM PACKAGETOUR_CAMPAIGN_CODE WHERE CODE = :CODE AND ISNULL(ISUSED, "
           "0) = 0"),
         {{QStringLiteral("CODE"), s("OKUL-0003")}},
         1,
         first("COUNT(*)", 1)},
        {"D17",
         s("SELECT TOP 1 CC.ID, C.ID AS CAMPAIGNID, CC.ISUSED, ISNULL(MAXPAX, 0) AS MAXPAX, "
           "C.PORTALSELLERID FROM PACKAGETOUR_CAMPAIGN C LEFT JOIN PACKAGETOUR_CAMPAIGN_CODE CC ON "
           "C.ID = "
           "CC.CAMPAIGNID AND CC.CODE = :CODE AND ISNULL(CC.ISUSED, 0) = 0 WHERE C.PORTALID = "
           ":PORTALID AND "
           "(CC.ID IS NOT NULL OR C.CODE = :CODE) AND C.ISDELETED = 0 AND (C.SELLFROM IS NULL OR "
           "C.SELLFROM "
           "<= GETDATE()) AND (C.SELLTO IS NULL OR C.SELLTO >= GETDATE())"),
         {{QStringLiteral("CODE"), s("GUNES")}, {QStringLiteral("PORTALID"), 282}},
         1,
         first("PORTALSELLERID", 20)},
        {"D18",
         s("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION WHERE ISDELETED = 0 AND RESSTATEID = 0 "
           "AND "
           "PROMOCODE = :PROMOCODE"),
         {{QStringLiteral("PROMOCODE"), s("KUPON-1")}},
         1},
        {"D19",
         s("SELECT CODE FROM PACKAGETOUR_CAMPAIGN_CODE WHERE CAMPAIGNID = 31 AND ISUSED = 1 AND "
           "CODE = :CODE"),
         {{QStringLiteral("CODE"), s("VND1000002")}},
         1},
        {"D23",
         s("SELECT ID FROM PACKAGETOUR_RESERVATION_GUEST WHERE UID = :UID"),
         {{QStringLiteral("UID"), can}},
         1},
        {"D24 find",
         s("SELECT ID, GUESTUID, PHOTO FROM PACKAGETOUR_RESERVATION_TEMPDATA WHERE GUESTUID = "
           ":GUID"),
         {{QStringLiteral("GUID"), newPhoto}},
         0},
        {"D24 insert",
         s("INSERT INTO [PACKAGETOUR_RESERVATION_TEMPDATA] ([GUESTUID], [PHOTO]) VALUES (:p0, "
           ":p1)"),
         {{QStringLiteral("p0"), u'{' + newPhoto + u'}'},
          {QStringLiteral("p1"), QByteArray(2048, 'x')}}},
        {"D24 again",
         s("SELECT ID, GUESTUID, PHOTO FROM PACKAGETOUR_RESERVATION_TEMPDATA WHERE GUESTUID = "
           ":GUID"),
         {{QStringLiteral("GUID"), newPhoto.toUpper()}},
         1,
         typed({{"PHOTO", QMetaType::QByteArray}})},
        {"D25",
         s("SELECT CASE WHEN EXISTS (SELECT 1 FROM HOTEL_GUEST WHERE BLACKLIST = 1 AND "
           "NATIONALIDNO = :N) "
           "OR EXISTS (SELECT 1 FROM HOTEL_GUEST H JOIN PACKAGETOUR_RESERVATION_GUEST G ON "
           "G.GUESTID = "
           "H.ID WHERE H.BLACKLIST = 1 AND G.IDNO = :N) THEN 1 ELSE 0 END AS KARALISTE"),
         {{QStringLiteral("N"), s("10000000278")}},
         1,
         first("KARALISTE", 1)},
        {"D26",
         s("SELECT R2.OPERATIONID, R2.BOOTHNO, R2.REPRINT_RECEIPT, T.PLU, ISNULL(T.ISCARDREQUIRED, "
           "0) AS "
           "ISCARD, MAX(R2.PAYMENTCASH) AS CASH, MAX(R2.PAYMENTCARD) AS CCARD, COUNT(T.PLU) AS "
           "CNT, "
           "SUM(R2.TOTAL) AS TOTAL FROM PACKAGETOUR_RESERVATION_GUEST G JOIN "
           "PACKAGETOUR_RESERVATION R ON "
           "R.ID = G.RESID JOIN PACKAGETOUR_RESERVATION R2 ON R2.OPERATIONID = R.OPERATIONID JOIN "
           "PACKAGETOUR T ON T.ID = R2.PACKAGETOURID LEFT JOIN BASKET_PROFILE B ON B.ID = "
           "R.BASKETPROFILEID WHERE G.UID = :UID GROUP BY R2.OPERATIONID, R2.BOOTHNO, "
           "R2.REPRINT_RECEIPT, "
           "T.PLU, T.ISCARDREQUIRED ORDER BY R2.REPRINT_RECEIPT DESC, T.PLU"),
         {{QStringLiteral("UID"), mehmet}},
         2,
         first("CASH", 2000.0)},
        {"D27",
         s("SELECT TYPE, UID, PNR, SERINO FROM VW_TOURTICKETLIST WHERE OPERATIONID = :OPERATIONID"),
         {{QStringLiteral("OPERATIONID"), family}},
         4},
        {"D28",
         s("UPDATE PACKAGETOUR_RESERVATION_GUEST SET CARDNO = :CARDNO WHERE UID = :UID"),
         {{QStringLiteral("CARDNO"), s("9000000099")}, {QStringLiteral("UID"), can.toLower()}},
         -1,
         [](const ResultSet& rs) { EXPECT_EQ(rs.rowsAffected, 1); }},
        {"D29",
         s("SELECT TOP 100  * FROM [VW_TOURCARDLIST] WITH(NOLOCK )  WHERE ( (CARDNO = :CARDNO) ) "
           "ORDER BY "
           "RESID DESC "),
         {{QStringLiteral("CARDNO"), s("9000000099")}},
         1},
        {"D31",
         s("UPDATE PACKAGETOUR_RESERVATION_GUEST SET VALIDEND = '%1' WHERE UID = '%2' AND NOT "
           "EXISTS "
           "(SELECT 1 FROM PACKAGETOUR_RESERVATION_GUEST_PASSLOG P WHERE P.RESGUESTID = "
           "PACKAGETOUR_RESERVATION_GUEST.ID) SELECT 1")
             .arg(todayText, ayse),
         {},
         1},
        {"D31 kept",
         s("SELECT COUNT(*) FROM VW_TOURTICKETLIST WHERE UID = '{%1}' AND VALIDEND = '%2'")
             .arg(ayse, todayText),
         {},
         1,
         [](const ResultSet& rs) { EXPECT_EQ(rs.scalar().toInt(), 0); }},
        {"D32",
         s("UPDATE PACKAGETOUR_RESERVATION_GUEST SET ISDISABLED = 1, DISABLE_REASON = :REASON "
           "WHERE UID = :UID"),
         {{QStringLiteral("REASON"), s("Kayıp bilet")}, {QStringLiteral("UID"), mehmet}}},
        {"D32 shown",
         s("SELECT BILETDURUMU FROM VW_TOURTICKETLIST WHERE UID = :UID"),
         {{QStringLiteral("UID"), mehmet}},
         1,
         first("BILETDURUMU", s("Pasif"))},
        {"D33",
         s("UPDATE PACKAGETOUR_RESERVATION SET REPRINT_RECEIPT = 0 WHERE ID IN (SELECT RESID FROM "
           "PACKAGETOUR_RESERVATION_GUEST WHERE UID = :UID)"),
         {{QStringLiteral("UID"), mehmet}}},
        {"D34",
         s("SELECT G.ID, CASE G.TYPE WHEN 'ADULT' THEN 'Yetişkin' WHEN 'CHILD' THEN 'Çocuk' WHEN "
           "'CHILDREN' "
           "THEN 'Çocuk' ELSE G.TYPE END AS KISITIPACIKLAMA, CAST(G.NAME AS NVARCHAR(150)) AS AD, "
           "CAST(G.SURNAME AS NVARCHAR(150)) AS SOYAD, CAST(G.UID AS NVARCHAR(50)) AS GUID, "
           "ISNULL(G.VALIDEND, R.TOURSTART) AS GECERLILIK, ISNULL(U.FIRSTNAME, '') + ' ' + "
           "ISNULL(U.LASTNAME, '') AS DUZENLEYEN, S.COMPANYNAME AS KURUMADI, C.NAME AS "
           "KAMPANYAADI, "
           "M.MARKET AS MISAFIRTIPACIKLAMA, TD.PHOTO AS RESIM, R.PNR, G.SORTORDER AS SIRANO, '' AS "
           "GORUNEN_FIRMAADI, '' AS BILETTIPI FROM PACKAGETOUR_RESERVATION_GUEST G WITH(NOLOCK) "
           "JOIN "
           "PACKAGETOUR_RESERVATION R WITH(NOLOCK) ON R.ID = G.RESID JOIN PACKAGETOUR T "
           "WITH(NOLOCK) ON T.ID "
           "= R.PACKAGETOURID LEFT JOIN STDUSER U WITH(NOLOCK) ON U.ID = R.CREATORID LEFT JOIN "
           "PORTAL_SELLER S WITH(NOLOCK) ON S.ID = R.PORTALSELLERID LEFT JOIN "
           "PACKAGETOUR_RESERVATION_TEMPDATA TD WITH(NOLOCK) ON TD.GUESTUID = G.UID LEFT JOIN "
           "PACKAGETOUR_CAMPAIGN C WITH(NOLOCK) ON C.ID = R.CAMPAIGNID LEFT JOIN HOTEL_MARKET M "
           "WITH(NOLOCK) "
           "ON M.ID = R.MARKETID WHERE R.PORTALID = 282\n AND R.PNR = :PNR\nORDER BY G.SORTORDER"),
         {{QStringLiteral("PNR"), s("DEMO01")}},
         3,
         [](const ResultSet& rs) {
             EXPECT_EQ(rs.value(2, QStringLiteral("KISITIPACIKLAMA")).toString(),
                       QString::fromUtf8("Çocuk"));
             EXPECT_EQ(rs.value(0, QStringLiteral("DUZENLEYEN")).toString(),
                       QStringLiteral("Kader Kasiyer"));
             EXPECT_EQ(rs.value(0, QStringLiteral("MISAFIRTIPACIKLAMA")).toString(),
                       QStringLiteral("Yerli"));
             EXPECT_EQ(rs.columns[rs.indexOf(QStringLiteral("GECERLILIK"))].type,
                       QMetaType::QDateTime);
         }},
        {"D35",
         s("UPDATE [PACKAGETOUR_RESERVATION] SET [PRINTED_COUNT] = :p0, [PRINTED_DATE] = :p1, "
           "[PRINTED_BOOTHID] = :p2, [PRINTED_USERID] = :p3 WHERE [ID] = :k0"),
         {{QStringLiteral("p0"), 2},
          {QStringLiteral("p1"), QDateTime::currentDateTime()},
          {QStringLiteral("p2"), 1},
          {QStringLiteral("p3"), userId},
          {QStringLiteral("k0"), family}}},
        {"D36 swap", s("UPDATE PACKAGETOUR_RESERVATION_GUEST SET TYPE = CASE WHEN TYPE = 'ADULT' "
                       "THEN 'CHILD' ELSE "
                       "'ADULT' END WHERE ID = %1")
                         .arg(elif)},
        {"D36 recount",
         s("UPDATE PACKAGETOUR_RESERVATION SET ADULT = (SELECT COUNT(*) FROM "
           "PACKAGETOUR_RESERVATION_GUEST WHERE RESID = %1 AND TYPE = 'ADULT'), CHILD = (SELECT "
           "COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST WHERE RESID = %1 AND TYPE = 'CHILD') WHERE "
           "ID "
           "= %1")
             .arg(family)},
        {"D36 read",
         s("SELECT ADULT, CHILD FROM PACKAGETOUR_RESERVATION WHERE ID = %1").arg(family),
         {},
         1,
         [](const ResultSet& rs) {
             EXPECT_EQ(rs.value(0, 0).toInt(), 3);
             EXPECT_EQ(rs.value(0, 1).toInt(), 0);
         }},
        {"D37 count",
         s("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST G INNER JOIN "
           "PACKAGETOUR_RESERVATION R "
           "ON R.ID = G.RESID LEFT OUTER JOIN PACKAGETOUR_RESERVATION_GUEST_PASSLOG P ON "
           "P.RESGUESTID = "
           "G.ID WHERE R.PORTALSELLERID = 20 AND G.VALIDEND = '%1' AND R.PACKAGETOURID = 4925 AND "
           "P.RESGUESTID IS NULL AND ISNULL(G.ISDELETED, 0) = 0 AND ISNULL(G.ISDISABLED, 0) = 0 "
           "AND "
           "ISNULL(R.RESSTATEID, 0) = 0 AND ISNULL(R.ISDELETED, 0) = 0 AND R.CLONEDFROMID IS NULL "
           "AND "
           "R.CREATIONDATE = '%2'")
             .arg(today.addDays(6).toString(u"yyyy-MM-dd"), todayText),
         {},
         1,
         [](const ResultSet& rs) { EXPECT_EQ(rs.scalar().toInt(), 2); }},
        {"D37 update",
         s("UPDATE G SET G.LASTUPDATE = GETDATE(), G.LASTUPUSERID = %3, G.PERSON_AMOUNT = 3000.5 "
           "FROM "
           "PACKAGETOUR_RESERVATION_GUEST G INNER JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID "
           "LEFT OUTER JOIN PACKAGETOUR_RESERVATION_GUEST_PASSLOG P ON P.RESGUESTID = G.ID WHERE "
           "R.PORTALSELLERID = 20 AND G.VALIDEND = '%1' AND R.PACKAGETOURID = 4925 AND "
           "P.RESGUESTID IS "
           "NULL AND ISNULL(G.ISDELETED, 0) = 0 AND R.CREATIONDATE = '%2'")
             .arg(today.addDays(6).toString(u"yyyy-MM-dd"), todayText)
             .arg(userId),
         {},
         -1,
         [](const ResultSet& rs) { EXPECT_EQ(rs.rowsAffected, 2); }},
        {"D38",
         s("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST WHERE ISDISABLED = 0 AND CARDNO = "
           ":CARDNO"),
         {{QStringLiteral("CARDNO"), s("9000000002")}},
         1,
         [](const ResultSet& rs) { EXPECT_EQ(rs.scalar().toInt(), 1); }},
        {"D39",
         s("SELECT TOP 1 * FROM PACKAGETOUR_RESERVATION_GUEST WHERE ID = :ID"),
         {{QStringLiteral("ID"), elif}},
         1,
         typed({{"BIRTHDATE", QMetaType::QDateTime}, {"TCCITIZEN", QMetaType::Bool}})},
        {"D41",
         s("SELECT TOP 800 ID, GUESTUID, PHOTO, DISPLAY_FIRMNAME FROM "
           "PACKAGETOUR_RESERVATION_TEMPDATA "
           "WHERE PHOTO IS NOT NULL AND DISPLAY_FIRMNAME IS NULL AND GUESTUID IS NOT NULL AND "
           "DATALENGTH(PHOTO) / 1024 = 2"),
         {},
         1},
        {"D42",
         s("SELECT * FROM PACKAGETOUR_RESERVATION WHERE BOOTHNO BETWEEN 1 AND 73 AND SALECHANNEL = "
           "1 AND "
           "PNR = :PNR"),
         {{QStringLiteral("PNR"), s("DEMO01")}},
         1,
         [](const ResultSet& rs) {
             EXPECT_TRUE(rs.columns[rs.indexOf(QStringLiteral("TOTAL"))].readOnly);
         }},
        {"D43",
         s("SELECT ID, INSTALLMENT FROM BASKET_PROFILE WHERE ID = :ID"),
         {{QStringLiteral("ID"), 1}},
         1},
        {"D44",
         s("SELECT SUM(TOTAL) FROM PACKAGETOUR_RESERVATION WHERE OPERATIONID = %1").arg(family),
         {},
         1,
         [](const ResultSet& rs) { EXPECT_DOUBLE_EQ(rs.scalar().toDouble(), 2150.0); }},
        {"D45",
         s("UPDATE PACKAGETOUR_RESERVATION SET PAYMENTCARD = 0, PAYMENTCASH = 0, LASTUPDATE_DATE = "
           "GETDATE(), UPDATEUSER = :USERID WHERE OPERATIONID = :ID AND ID <> :ID\nUPDATE "
           "BASKET_PROFILE "
           "SET INSTALLMENT = :INSTALLMENT WHERE ID IN (SELECT BASKETPROFILEID FROM "
           "PACKAGETOUR_RESERVATION "
           "WHERE OPERATIONID = :ID)"),
         {{QStringLiteral("USERID"), userId},
          {QStringLiteral("ID"), family},
          {QStringLiteral("INSTALLMENT"), 3}}},
        {"D46",
         s("SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (OPERATIONID = "
           ":OPERATIONID) ) "
           "ORDER BY RESID DESC, SERINO "),
         {{QStringLiteral("OPERATIONID"), family}},
         4},
        {"D47",
         s("UPDATE PACKAGETOUR_CASHIER_CLOSE SET ZCASH = (SELECT ISNULL(SUM(Nakit), 0) FROM "
           "VW_TOUR_SALES_KASA WHERE PORTALID = :PORTALID AND KullaniciId = "
           "PACKAGETOUR_CASHIER_CLOSE.CREATORID "
           "AND SatisTarihi = CONVERT(DATE, :TARIH)), ZCREDIT = (SELECT ISNULL(SUM(KKarti), 0) "
           "FROM "
           "VW_TOUR_SALES_KASA WHERE PORTALID = :PORTALID AND KullaniciId = "
           "PACKAGETOUR_CASHIER_CLOSE.CREATORID "
           "AND SatisTarihi = CONVERT(DATE, :TARIH)) WHERE CREATORID = :USERID AND "
           "CONVERT(DATE, TANSACTIONDATE) = CONVERT(DATE, :TARIH)"),
         {{QStringLiteral("PORTALID"), 282},
          {QStringLiteral("TARIH"), yesterday},
          {QStringLiteral("USERID"), userId}}},
        {"D48 first",
         s("SELECT TOP 0 CONVERT(DATETIME, SatisTarihi) AS SatisTarihi FROM VW_TOUR_SALES_TOTAL")},
        {"D48",
         s("SELECT * FROM (SELECT CONVERT(DATETIME, SatisTarihi) AS SatisTarihi, CONVERT(DATETIME, "
           "GelirTarihi) AS GelirTarihi, CONVERT(DATETIME, TurTarihi) AS TurTarihi, "
           "CONVERT(DATETIME, "
           "GirisTarihi) AS GirisTarihi, CONVERT(INT, SatisSaati) AS SatisSaati, CONVERT(INT, "
           "GelirSaati) AS "
           "GelirSaati, CONVERT(INT, GirisSaati) AS GirisSaati, GelirAyi, GirisAyi, "
           "Bireysel_Kurumsal, Urun, "
           "Grubu, Satici, [Yerli_Yabancı], SatisKanali, BiletTipi, Kampanya, KampanyaAdi, "
           "OdemeSekli, "
           "Kullanici, TurTipi, TurYeri, CONVERT(INT, Adet) AS Adet, CONVERT(FLOAT, Tutar) AS "
           "Tutar, "
           "TavroNo, GorunenAdi, TavroYeri, Kart_Bilet, BiletAdet, KisiTipi, Turnike FROM "
           "VW_TOUR_SALES_TOTAL WITH(NOLOCK) WHERE PORTALID = :PORTALID) X WHERE SatisTarihi "
           "BETWEEN :D1 AND "
           ":D2"),
         {{QStringLiteral("PORTALID"), 282},
          {QStringLiteral("D1"), QDateTime(today.addDays(-1), QTime(0, 0))},
          {QStringLiteral("D2"), QDateTime(today, QTime(0, 0))}},
         9,
         typed({{"SatisTarihi", QMetaType::QDateTime},
                {"GirisTarihi", QMetaType::QDateTime},
                {"SatisSaati", QMetaType::Int},
                {"Tutar", QMetaType::Double},
                {"Adet", QMetaType::Int}})},
        {"D49",
         s("[SP_PACKAGETOUR_CAMPAIGNCODE_INS]"),
         {},
         -1,
         {},
         Db::Platform,
         true,
         {{QStringLiteral("@PORTALID"), 282},
          {QStringLiteral("@CAMPAIGNID"), 31},
          {QStringLiteral("@CODE"), s("VND1000003")}}},
        {"D50",
         s("DECLARE @CAMPAIGNID INT\nSELECT @CAMPAIGNID = ID FROM PACKAGETOUR_CAMPAIGN WHERE CODE "
           "= "
           "'TTELEKOM'\nIF @CAMPAIGNID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
           "PACKAGETOUR_CAMPAIGN_CODE "
           "WHERE PORTALID = 282 AND CAMPAIGNID = @CAMPAIGNID AND CODE = :CODE)\n  INSERT INTO "
           "PACKAGETOUR_CAMPAIGN_CODE (PORTALID, CAMPAIGNID, CODE, ISUSED, CREATEDATE) VALUES "
           "(282, "
           "@CAMPAIGNID, :CODE, 0, GETDATE())"),
         {{QStringLiteral("CODE"), s("5329998877ZZ11YY22")}}},
        {"D50 read",
         s("SELECT CAMPAIGNID FROM PACKAGETOUR_CAMPAIGN_CODE WHERE CODE = :CODE"),
         {{QStringLiteral("CODE"), s("5329998877ZZ11YY22")}},
         1,
         first("CAMPAIGNID", 75)},
        {"D51",
         s("UPDATE [HOTEL_GUEST] SET [BLACKLIST] = :p0, [BLACKLISTREASON] = :p1 WHERE [ID] = :k0"),
         {{QStringLiteral("p0"), false},
          {QStringLiteral("p1"), QString()},
          {QStringLiteral("k0"), deniz}}},
        {"D52",
         s("DELETE FROM EBT_KASATONETSIS WHERE TARIH = :TARIH AND UYGULAMA_ADI = 'Morvane'"),
         {{QStringLiteral("TARIH"), yesterday}},
         -1,
         {},
         Db::Erp},
        {"D53",
         s("SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (ISNULL(HTID, 0) > 0 "
           "AND PNR "
           "= :T) ) ORDER BY RESID DESC, SERINO "),
         {{QStringLiteral("T"), s("DEMO05")}},
         1,
         first("HTID", 500001)},
        {"D53 card",
         s("SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (KKARTNO = :T) ) "
           "ORDER "
           "BY RESID DESC, SERINO "),
         {{QStringLiteral("T"), s("4000000000000010")}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ResultSet rs;
        try {
            rs = run(c);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.id << ": " << e.what();
            continue;
        }
        if (c.rows >= 0) {
            EXPECT_EQ(rs.rowCount(), c.rows) << c.id;
        }
        if (c.check) c.check(rs);
    }
}

TEST_F(ClientStatementTable, ACampaignCodeIsOncePerCampaign) {
    const QString insert = QStringLiteral(
        "INSERT INTO [PACKAGETOUR_CAMPAIGN_CODE] ([CODE], [PORTALID], [CAMPAIGNID], [ISUSED], "
        "[CREATEDATE]) VALUES (:p0, :p1, :p2, :p3, :p4)");
    auto add = [&](const QString& code, int campaign) {
        db.execute(insert, {{QStringLiteral("p0"), code},
                            {QStringLiteral("p1"), 282},
                            {QStringLiteral("p2"), campaign},
                            {QStringLiteral("p3"), false},
                            {QStringLiteral("p4"), QDateTime::currentDateTime()}});
    };
    add(QStringLiteral("KOD-7"), 40);
    add(QStringLiteral("KOD-7"), 41);  // the same code under another campaign
    EXPECT_THROW(add(QStringLiteral("KOD-7"), 40), sql::SqlError);
    EXPECT_THROW(add(QStringLiteral("kod-7"), 40), sql::SqlError);  // as the platform compares
    EXPECT_EQ(
        db.execute(QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_CAMPAIGN_CODE WHERE CODE = "
                                  "'KOD-7'"))
            .scalar()
            .toInt(),
        2);
}
