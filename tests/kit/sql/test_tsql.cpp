// The T-SQL adaptation: statement texts in, SQLite texts and step plans out.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "kit/sql/tsql.h"
#include "kit/sql/tsqltokenizer.h"

using namespace tavro::sql::tsql;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Blanks are not significant: runs collapse, and none are kept next to parentheses and commas.
QString norm(QString s) {
    static const QRegularExpression runs(QStringLiteral("\\s+"));
    static const QRegularExpression afterOpen(QStringLiteral("\\( "));
    static const QRegularExpression beforeClose(QStringLiteral(" \\)"));
    static const QRegularExpression beforeComma(QStringLiteral(" ,"));
    s = s.replace(runs, QStringLiteral(" ")).trimmed();
    s.replace(afterOpen, QStringLiteral("("));
    s.replace(beforeClose, QStringLiteral(")"));
    s.replace(beforeComma, QStringLiteral(","));
    return s;
}

QString sqlOf(const QString& tsql) {
    const Plan p = translate(tsql);
    if (p.steps.size() != 1 || p.steps[0].kind != Step::Kind::Sql)
        return QStringLiteral("<not one SQL step>");
    return norm(p.steps[0].sql);
}

struct Case {
    const char* name;
    const char* tsql;
    const char* sqlite;
};

// One statement each: the T-SQL the client sends and the SQLite text it must become.
const Case kCases[] = {
    // Texts the client sends as they are written there.
    {"attempt log probe", "SELECT *FROM STDLOGATTEMPT WHERE 1=0",
     "SELECT *FROM STDLOGATTEMPT WHERE 1=0"},
    {"ticket list head",
     "SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  ORDER BY RESID DESC, SERINO ",
     "SELECT * FROM [VW_TOURTICKETLIST] ORDER BY RESID DESC, SERINO LIMIT 100"},
    {"empty insert target", "SELECT TOP 0  * FROM [PORTAL_EXPENSERECEIPT] WITH(NOLOCK ) ",
     "SELECT * FROM [PORTAL_EXPENSERECEIPT] LIMIT 0"},
    {"generated filter",
     "SELECT  * FROM [PACKAGETOUR] WITH(NOLOCK )  WHERE ( (PORTALID = 282 AND ISDELETED=0) )",
     "SELECT * FROM [PACKAGETOUR] WHERE ((PORTALID = 282 AND ISDELETED=0))"},
    {"distinct with index hint",
     "SELECT DISTINCT TOP 5  * FROM [PACKAGETOUR] WITH(NOLOCK , INDEX=IX_PORTAL)  WHERE (PLU = 1) "
     "ORDER BY NAME ",
     "SELECT DISTINCT * FROM [PACKAGETOUR] WHERE (PLU = 1) ORDER BY NAME LIMIT 5"},
    {"index hint alone", "SELECT  * FROM [PACKAGETOUR] WITH(INDEX=IX_PORTAL)  WHERE (PLU = 1)",
     "SELECT * FROM [PACKAGETOUR] WHERE (PLU = 1)"},
    {"table probe", "SELECT TOP 1 * FROM [PACKAGETOUR]", "SELECT * FROM [PACKAGETOUR] LIMIT 1"},
    {"bracket escape", "SELECT [a]]b], [x\"y]]] FROM [T]]1]",
     "SELECT \"a]b\", \"x\"\"y]\" FROM \"T]1\""},
    {"price function", "SELECT * FROM [dbo].[FN_PORTAL_TOURPRICE](:SESSION, 282, 4925, :TARIH)",
     "SELECT * FROM [FN_PORTAL_TOURPRICE](tsql_tvfargs(:SESSION, 282, 4925, :TARIH))"},
    {"rates of today",
     "SELECT  * FROM [STDEXCHANGERATES] WITH(NOLOCK )  WHERE ( (PORTALID = 282 AND DATE = "
     "CONVERT(DATE,GETDATE())) )",
     "SELECT * FROM [STDEXCHANGERATES] WHERE ((PORTALID = 282 AND DATE = "
     "tsql_convert('DATE',tsql_getdate())))"},
    {"never-used search",
     "SELECT  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (PORTALSELLERID = 3 AND VALIDEND = "
     "'2026-12-20' AND KULLANILDI=0  AND PACKAGETOURID =4925 AND 1=1)  AND  (CREATORID=7) ) ORDER "
     "BY RESID DESC, SERINO ",
     "SELECT * FROM [VW_TOURTICKETLIST] WHERE ((PORTALSELLERID = 3 AND VALIDEND = '2026-12-20' AND "
     "KULLANILDI=0 AND PACKAGETOURID =4925 AND 1=1) AND (CREATORID=7)) ORDER BY RESID DESC, "
     "SERINO"},
    {"column filters keep their literals",
     "SELECT  * FROM [VW_TOURCARDLIST] WITH(NOLOCK )  WHERE ( ( (RESID = '5') AND  (ISDISABLED = "
     "'True') AND (CREATION_DATE BETWEEN '2026-01-01' AND '2026-02-01') AND (PHOTO IS NULL) AND "
     "NOT ( ([NAME] LIKE 'Ab%') OR  (SURNAME  LIKE  'Cde%'))) ) ORDER BY RESID DESC ",
     "SELECT * FROM [VW_TOURCARDLIST] WHERE (((RESID = '5') AND (ISDISABLED = 'True') AND "
     "(CREATION_DATE BETWEEN '2026-01-01' AND '2026-02-01') AND (PHOTO IS NULL) AND NOT ((([NAME] "
     "LIKE 'Ab%' AND [NAME] >= 'Ab' AND [NAME] < 'Ab\uFFFF')) OR ((SURNAME LIKE 'Cde%' AND "
     "SURNAME >= 'Cde' AND SURNAME < 'Cde\uFFFF'))))) ORDER BY RESID DESC"},
    {"sellers",
     "SELECT  * FROM [PORTAL_SELLER] WITH(NOLOCK )  WHERE ( (ISDELETED =0 AND PORTALID = 282) )",
     "SELECT * FROM [PORTAL_SELLER] WHERE ((ISDELETED =0 AND PORTALID = 282))"},
    {"tickets of the search",
     "SELECT  * FROM [PACKAGETOUR] WITH(NOLOCK )  WHERE ( (ISDISABLED =0 AND PORTALID = 282 AND "
     "PLU = 1) )",
     "SELECT * FROM [PACKAGETOUR] WHERE ((ISDISABLED =0 AND PORTALID = 282 AND PLU = 1))"},
    {"expense vouchers of today",
     "SELECT  * FROM [PORTAL_EXPENSERECEIPT] WITH(NOLOCK )  WHERE ( ( DATE=CONVERT(DATE,GETDATE()) "
     "AND CREATORID = 5) )",
     "SELECT * FROM [PORTAL_EXPENSERECEIPT] WHERE ((DATE=tsql_convert('DATE',tsql_getdate()) AND "
     "CREATORID = 5))"},
    {"print query",
     "SELECT G.ID, CASE G.TYPE WHEN 'ADULT' THEN 'Yetişkin' WHEN 'CHILD' THEN 'Çocuk' ELSE '' END "
     "KISITIPACIKLAMA, CAST(G.NAME AS NVARCHAR(150)) AD, "
     "CAST(G.UID AS NVARCHAR(50)) GUID, ISNULL(G.VALIDEND, R.TOURSTART) GECERLILIK, U.FIRSTNAME + "
     "' ' + U.LASTNAME DUZENLEYEN, '' GORUNEN_FIRMAADI "
     "FROM PACKAGETOUR_RESERVATION_GUEST G WITH (NOLOCK) INNER JOIN PACKAGETOUR_RESERVATION R WITH "
     "(NOLOCK) ON R.ID = G.RESID "
     "LEFT JOIN STDUSER U WITH (NOLOCK) ON U.ID = R.CREATORID LEFT JOIN "
     "PACKAGETOUR_RESERVATION_TEMPDATA P WITH (NOLOCK) ON P.GUESTUID = G.UID "
     "WHERE R.PORTALID = 282\nAND R.OPERATIONID = 5\nORDER BY G.SORTORDER",
     "SELECT G.ID, CASE G.TYPE WHEN 'ADULT' THEN 'Yetişkin' WHEN 'CHILD' THEN 'Çocuk' ELSE '' END "
     "KISITIPACIKLAMA, substr(CAST(G.NAME AS TEXT), 1, 150) AD, "
     "substr(CAST(G.UID AS TEXT), 1, 50) GUID, IFNULL(G.VALIDEND, R.TOURSTART) GECERLILIK, "
     "U.FIRSTNAME || ' ' || U.LASTNAME DUZENLEYEN, '' GORUNEN_FIRMAADI "
     "FROM PACKAGETOUR_RESERVATION_GUEST G INNER JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID "
     "LEFT JOIN STDUSER U ON U.ID = R.CREATORID LEFT JOIN PACKAGETOUR_RESERVATION_TEMPDATA P ON "
     "P.GUESTUID = G.UID "
     "WHERE R.PORTALID = 282 AND R.OPERATIONID = 5 ORDER BY G.SORTORDER"},
    {"cash closing record",
     "SELECT *  FROM PACKAGETOUR_CASHIER_CLOSE\nWHERE CONVERT(DATE,[TANSACTIONDATE])=CONVERT(DATE, "
     ":TARIH) AND CREATORID=:USERID",
     "SELECT * FROM PACKAGETOUR_CASHIER_CLOSE WHERE "
     "tsql_convert('DATE',[TANSACTIONDATE])=tsql_convert('DATE', :TARIH) AND CREATORID=:USERID"},
    {"users of the day",
     "SELECT DISTINCT [USERID] Id,[USER] Kullanici FROM VW_TOUR_SALES WHERE\nBOOTHNO <>1024  "
     "AND\nSALEDATE_=:Tarih",
     "SELECT DISTINCT [USERID] Id,[USER] Kullanici FROM VW_TOUR_SALES WHERE BOOTHNO <>1024 AND "
     "SALEDATE_=:Tarih"},
    {"admin sales list",
     "SELECT \n  [PORTALSELLER] Satici,\n  CAST([SALEDATE] AS DATE) SatisTarihi,\n  CASE WHEN "
     "[LOGTIME] IS NULL THEN 'Aktif'\n       ELSE 'Kullanilmis'\n  END Durumu,\n"
     "  CAST([LOGTIME] AS DATE) AS GirisTarihi, \n  CAST([LOGTIME] AS TIME) AS GirisSaati,\n  CASE "
     "WHEN INCOMETYPE =0 THEN 'Satis ve Gelir Satista'\n  END AS GelirTipi\n"
     "FROM Qelda..VW_TOUR_TICKETS_SALESINCOME\nWHERE PORTALID=:PORTALID\n    AND "
     "[SALECHANNELID]=4\n"
     "    AND (CAST([SALEDATE] AS DATE)>=CONVERT(DATE, :D1) AND CAST([SALEDATE] AS "
     "DATE)<=CONVERT(DATE, :D2))",
     "SELECT [PORTALSELLER] Satici, tsql_convert('DATE', [SALEDATE]) SatisTarihi, CASE WHEN "
     "[LOGTIME] IS NULL THEN 'Aktif' ELSE 'Kullanilmis' END Durumu, "
     "tsql_convert('DATE', [LOGTIME]) AS GirisTarihi, tsql_convert('TIME', [LOGTIME]) AS "
     "GirisSaati, CASE WHEN INCOMETYPE =0 THEN 'Satis ve Gelir Satista' END AS GelirTipi "
     "FROM VW_TOUR_TICKETS_SALESINCOME WHERE PORTALID=:PORTALID AND [SALECHANNELID]=4 "
     "AND (tsql_convert('DATE', [SALEDATE])>=tsql_convert('DATE', :D1) AND tsql_convert('DATE', "
     "[SALEDATE])<=tsql_convert('DATE', :D2))"},
    {"guest blacklist",
     "SELECT ID, BLACKLIST,BLACKLISTREASON\nFROM HOTEL_GUEST \nWHERE ID =:GUESTID",
     "SELECT ID, BLACKLIST,BLACKLISTREASON FROM HOTEL_GUEST WHERE ID =:GUESTID"},
    {"campaigns",
     "SELECT * FROM  PACKAGETOUR_CAMPAIGN\nWHERE\nPORTALID=282\nAND ISDELETED=0\nORDER  BY NAME",
     "SELECT * FROM PACKAGETOUR_CAMPAIGN WHERE PORTALID=282 AND ISDELETED=0 ORDER BY NAME"},
    {"campaign codes target", "SELECT TOP 0 * FROM PACKAGETOUR_CAMPAIGN_CODE",
     "SELECT * FROM PACKAGETOUR_CAMPAIGN_CODE LIMIT 0"},
    {"ERP target, lower case", "select * FROM EBT_KASATONETSIS WHERE 1=0",
     "select * FROM EBT_KASATONETSIS WHERE 1=0"},

    {"keywords in any letter case",
     "select top 1 IsNull(a, 0) from dbo.t with (nolock) where x = getdate()",
     "select IFNULL(a, 0) from t where x = tsql_getdate() LIMIT 1"},

    // Names, hints and literals.
    {"three-part and schema names",
     "SELECT * FROM Qelda.dbo.PACKAGETOUR P JOIN [Qelda].[dbo].[STDUSER] U ON U.ID = P.CREATORID "
     "JOIN dbo.STDCURCODE C ON C.ID = P.CURRENCYID",
     "SELECT * FROM PACKAGETOUR P JOIN [STDUSER] U ON U.ID = P.CREATORID JOIN STDCURCODE C ON C.ID "
     "= P.CURRENCYID"},
    {"schema-qualified column", "SELECT dbo.T.COL, T.X FROM dbo.T", "SELECT T.COL, T.X FROM T"},
    {"old-style hint and hint after alias",
     "SELECT * FROM T (NOLOCK) JOIN R AS X WITH (NOLOCK, INDEX(IX_R)) ON X.ID = T.ID",
     "SELECT * FROM T JOIN R AS X ON X.ID = T.ID"},
    {"unicode literal", "SELECT * FROM T WHERE NAME = N'Çağ''ı' OR NAME = n'x'",
     "SELECT * FROM T WHERE NAME = 'Çağ''ı' OR NAME = 'x'"},
    {"nothing inside literals, comments or brackets",
     "SELECT 'GETDATE() ISNULL(a,b) TOP 5 dbo.X N''y''', [dbo.X], [ISNULL], \"TOP\" /* ISNULL(x, "
     "y) WITH(NOLOCK) */ FROM T -- TOP 5 GETDATE()\nWHERE A = ':B'",
     "SELECT 'GETDATE() ISNULL(a,b) TOP 5 dbo.X N''y''', [dbo.X], [ISNULL], \"TOP\" /* ISNULL(x, "
     "y) WITH(NOLOCK) */ FROM T -- TOP 5 GETDATE()\nWHERE A = ':B'"},
    {"T-SQL alias form", "SELECT Kullanici = [USER], Id = USERID, X FROM VW_TOUR_SALES",
     "SELECT [USER] AS Kullanici, USERID AS Id, X FROM VW_TOUR_SALES"},
    {"booleans are left as texts", "SELECT * FROM T WHERE ISDISABLED = 'False' AND X = 'True'",
     "SELECT * FROM T WHERE ISDISABLED = 'False' AND X = 'True'"},

    // TOP in every place.
    {"TOP in a subquery",
     "SELECT * FROM T WHERE ID IN (SELECT TOP 1 ID FROM R ORDER BY X DESC) AND Y = 1",
     "SELECT * FROM T WHERE ID IN (SELECT ID FROM R ORDER BY X DESC LIMIT 1) AND Y = 1"},
    {"paging", "SELECT * FROM T ORDER BY A OFFSET 20 ROWS FETCH NEXT :N ROWS ONLY",
     "SELECT * FROM T ORDER BY A LIMIT :N OFFSET 20"},
    {"offset alone", "SELECT * FROM T ORDER BY A OFFSET (:P) ROWS",
     "SELECT * FROM T ORDER BY A LIMIT -1 OFFSET (:P)"},
    {"TOP of a parameter", "SELECT TOP (:N) * FROM T ORDER BY A",
     "SELECT * FROM T ORDER BY A LIMIT (:N)"},
    {"TOP 100 PERCENT means all", "SELECT TOP 100 PERCENT * FROM T ORDER BY A",
     "SELECT * FROM T ORDER BY A"},
    {"TOP on a union member", "SELECT TOP 1 A FROM T UNION ALL SELECT B FROM R",
     "SELECT * FROM (SELECT A FROM T LIMIT 1) UNION ALL SELECT B FROM R"},
    {"TOP inside a scalar subquery and outside",
     "SELECT TOP 3 A, (SELECT TOP 1 B FROM R WHERE R.A = T.A ORDER BY B) AS FB FROM T WHERE (C = "
     "1) ORDER BY A",
     "SELECT A, (SELECT B FROM R WHERE R.A = T.A ORDER BY B LIMIT 1) AS FB FROM T WHERE (C = 1) "
     "ORDER BY A LIMIT 3"},
    {"derived table with conversions",
     "SELECT * FROM (SELECT TOP 0 CONVERT(DATETIME, [Satış Tarihi]) AS SatisTarihi, CONVERT(INT, "
     "Adet) AS Adet, CONVERT(FLOAT, Tutar) AS Tutar, [Yerli_Yabancı] FROM VW_TOUR_SALES_TOTAL "
     "WHERE PORTALID = :P) D WHERE SatisTarihi BETWEEN :D1 AND :D2",
     "SELECT * FROM (SELECT tsql_convert('DATETIME', [Satış Tarihi]) AS SatisTarihi, CAST(Adet AS "
     "INTEGER) AS Adet, CAST(Tutar AS REAL) AS Tutar, [Yerli_Yabancı] FROM VW_TOUR_SALES_TOTAL "
     "WHERE PORTALID = :P LIMIT 0) D WHERE SatisTarihi BETWEEN :D1 AND :D2"},

    // Functions.
    {"ISNULL and IS NULL", "SELECT ISNULL(RESCOUNT,0) FROM T WHERE X IS NULL",
     "SELECT IFNULL(RESCOUNT,0) FROM T WHERE X IS NULL"},
    {"server time", "SELECT GETDATE(), SYSDATETIME(), CURRENT_TIMESTAMP, GETUTCDATE()",
     "SELECT tsql_getdate(), tsql_getdate(), tsql_getdate(), tsql_getutcdate()"},
    {"days added to the server time",
     "SELECT * FROM T WHERE A >= GETDATE() - 7 AND B < GETDATE()+:N AND C = GETDATE() - 1 * 2",
     "SELECT * FROM T WHERE A >= tsql_dateadd('day', -(7), tsql_getdate()) AND B < "
     "tsql_dateadd('day', (:N), tsql_getdate()) AND C = tsql_getdate() - 1 * 2"},
    {"identities and keys", "SELECT SCOPE_IDENTITY(), @@IDENTITY, NEWID()",
     "SELECT last_insert_rowid(), last_insert_rowid(), tsql_newid()"},
    {"lengths",
     "SELECT TOP 800 ID FROM PACKAGETOUR_RESERVATION_TEMPDATA WHERE DATALENGTH(PHOTO)/1024 = 1200 "
     "AND LEN(NAME) > 0",
     "SELECT ID FROM PACKAGETOUR_RESERVATION_TEMPDATA WHERE length(CAST(PHOTO AS BLOB))/1024 = "
     "1200 AND length(rtrim(NAME)) > 0 LIMIT 800"},
    {"text pieces",
     "SELECT SUBSTRING(A, 2, 3), CHARINDEX(',', B), LEFT(C, 3), RIGHT(D, 2), UPPER(E) FROM T LEFT "
     "JOIN R ON R.ID = T.ID",
     "SELECT substr(A, 2, 3), tsql_charindex(',', B), substr(C, 1, 3), substr(D, -(2), 2), "
     "UPPER(E) FROM T LEFT JOIN R ON R.ID = T.ID"},
    {"date arithmetic",
     "SELECT DATEADD(day, 7, GETDATE()), DATEDIFF(dd, A, B), DATEPART(hh, C), YEAR(D), MONTH(D), "
     "DAY(D)",
     "SELECT tsql_dateadd('day', 7, tsql_getdate()), tsql_datediff('dd', A, B), "
     "tsql_datepart('hh', C), tsql_datepart('year', D), tsql_datepart('month', D), "
     "tsql_datepart('day', D)"},
    {"CONCAT treats NULL as empty", "SELECT CONCAT(A, '-', B) FROM T",
     "SELECT (IFNULL(A, '') || IFNULL('-', '') || IFNULL(B, '')) FROM T"},
    {"catalogue with computed flag",
     "SELECT COLUMN_NAME, COLUMN_DEFAULT, IS_NULLABLE, NUMERIC_PRECISION, NUMERIC_PRECISION_RADIX, "
     "NUMERIC_SCALE, COLUMNPROPERTY(OBJECT_ID(TABLE_NAME), COLUMN_NAME, 'IsComputed') AS "
     "ISCOMPUTED FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = :TABLE_NAME",
     "SELECT COLUMN_NAME, COLUMN_DEFAULT, IS_NULLABLE, NUMERIC_PRECISION, NUMERIC_PRECISION_RADIX, "
     "NUMERIC_SCALE, tsql_columnproperty(TABLE_NAME, COLUMN_NAME, 'IsComputed') AS ISCOMPUTED FROM "
     "INFORMATION_SCHEMA_COLUMNS WHERE TABLE_NAME = :TABLE_NAME"},
    {"bracketed catalogue",
     "SELECT DATA_TYPE FROM [INFORMATION_SCHEMA].[COLUMNS] WHERE TABLE_NAME = :T AND COLUMN_NAME = "
     ":C",
     "SELECT DATA_TYPE FROM INFORMATION_SCHEMA_COLUMNS WHERE TABLE_NAME = :T AND COLUMN_NAME = :C"},

    // Conversions.
    {"conversions SQLite can CAST",
     "SELECT CAST(A AS BIGINT), CAST(B AS FLOAT), CAST(C AS NVARCHAR(MAX)), CAST(D AS "
     "VARBINARY(MAX)), CONVERT(SMALLINT, E)",
     "SELECT CAST(A AS INTEGER), CAST(B AS REAL), CAST(C AS TEXT), CAST(D AS BLOB), CAST(E AS "
     "INTEGER)"},
    {"sized texts are cut",
     "SELECT CAST(NAME AS NVARCHAR(150)) AD, CONVERT(VARCHAR(10), X), CAST(Y AS NVARCHAR)",
     "SELECT substr(CAST(NAME AS TEXT), 1, 150) AD, substr(CAST(X AS TEXT), 1, 10), substr(CAST(Y "
     "AS TEXT), 1, 30)"},
    {"decimals are rounded",
     "SELECT CAST(A AS DECIMAL(18,2)), CONVERT(NUMERIC(10,3), B), CAST(C AS MONEY)",
     "SELECT round(CAST(A AS REAL), 2), round(CAST(B AS REAL), 3), round(CAST(C AS REAL), 4)"},
    {"conversions through the helper",
     "SELECT CAST(A AS BIT), CAST(B AS UNIQUEIDENTIFIER), CAST(C AS SMALLDATETIME), "
     "CONVERT(DATETIME2, D), CONVERT(DATE, E, 104)",
     "SELECT tsql_convert('BIT', A), tsql_convert('UNIQUEIDENTIFIER', B), "
     "tsql_convert('SMALLDATETIME', C), tsql_convert('DATETIME2', D), tsql_convert('DATE', E, "
     "104)"},
    {"styled text conversion", "SELECT CONVERT(NVARCHAR(10), TARIH, 104) FROM T",
     "SELECT tsql_convert('NVARCHAR(10)', TARIH, 104) FROM T"},

    // Concatenation.
    {"text chain", "SELECT 'PNR: ' + PNR + ' / ' + CAST(SERINO AS NVARCHAR(10)) FROM T",
     "SELECT 'PNR: ' || PNR || ' / ' || substr(CAST(SERINO AS TEXT), 1, 10) FROM T"},
    {"numeric plus untouched", "SELECT PRICE + 1, A + B, (A + B) * 2 FROM T WHERE X + 1 > 2",
     "SELECT PRICE + 1, A + B, (A + B) * 2 FROM T WHERE X + 1 > 2"},
    {"product in a text chain keeps its meaning", "SELECT 'x' + PRICE * 2 FROM T",
     "SELECT 'x' || (PRICE * 2) FROM T"},
    {"name of the issuer",
     "SELECT U.FIRSTNAME + ' ' + U.LASTNAME DUZENLEYEN, ISNULL(A, '') + B FROM STDUSER U",
     "SELECT U.FIRSTNAME || ' ' || U.LASTNAME DUZENLEYEN, IFNULL(A, '') || B FROM STDUSER U"},
    {"destination list match",
     "SELECT ID FROM PACKAGETOUR WHERE DESTINATIONLOCATION LIKE '%,' + CAST(:BOOTH AS "
     "NVARCHAR(10)) + ',%' OR DESTINATIONLOCATION IS NULL",
     "SELECT ID FROM PACKAGETOUR WHERE DESTINATIONLOCATION LIKE '%,' || substr(CAST(:BOOTH AS "
     "TEXT), 1, 10) || ',%' OR DESTINATIONLOCATION IS NULL"},
    {"chain of a CASE and a parenthesised text",
     "SELECT CASE WHEN A = 1 THEN 'x' ELSE 'y' END + B, ('a' + C) + D FROM T",
     "SELECT CASE WHEN A = 1 THEN 'x' ELSE 'y' END || B, ('a' || C) || D FROM T"},

    // Longer reads of the sale and reprint windows.
    {"product list",
     "SELECT T.ID, T.NAME AS URUNADI, T.PLU, C.CODE3 AS DOVIZ FROM PACKAGETOUR T WITH (NOLOCK) "
     "LEFT JOIN STDCURCODE C WITH (NOLOCK) ON C.ID = T.CURRENCYID "
     "WHERE T.PORTALID = :PORTALID AND GETDATE() BETWEEN T.SALESTART AND T.SALEEND AND T.QUOTA - "
     "ISNULL(T.RESCOUNT, 0) > 0 AND T.PLU NOT IN (1, 2) "
     "AND (T.DESTINATIONLOCATION LIKE '%,' + CAST(:BOOTH AS NVARCHAR(10)) + ',%' OR "
     "ISNULL(T.DESTINATIONLOCATION, '') = '') ORDER BY T.PORTALORDER DESC, T.NAME DESC",
     "SELECT T.ID, T.NAME AS URUNADI, T.PLU, C.CODE3 AS DOVIZ FROM PACKAGETOUR T LEFT JOIN "
     "STDCURCODE C ON C.ID = T.CURRENCYID "
     "WHERE T.PORTALID = :PORTALID AND tsql_getdate() BETWEEN T.SALESTART AND T.SALEEND AND "
     "T.QUOTA - IFNULL(T.RESCOUNT, 0) > 0 AND T.PLU NOT IN (1, 2) "
     "AND (T.DESTINATIONLOCATION LIKE '%,' || substr(CAST(:BOOTH AS TEXT), 1, 10) || ',%' OR "
     "IFNULL(T.DESTINATIONLOCATION, '') = '') ORDER BY T.PORTALORDER DESC, T.NAME DESC"},
    {"reprint groups",
     "SELECT R.OPERATIONID, T.PLU, ISNULL(T.ISCARDREQUIRED, 0) AS ISCARD, MAX(R2.PAYMENTCASH) AS "
     "CASH, COUNT(T.PLU) AS CNT, SUM(R2.TOTAL) AS TOTAL "
     "FROM PACKAGETOUR_RESERVATION_GUEST G JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID JOIN "
     "PACKAGETOUR_RESERVATION R2 ON R2.OPERATIONID = R.OPERATIONID "
     "JOIN PACKAGETOUR T ON T.ID = R2.PACKAGETOURID WHERE G.UID = :UID GROUP BY R.OPERATIONID, "
     "T.PLU, T.ISCARDREQUIRED ORDER BY R.REPRINT_RECEIPT DESC",
     "SELECT R.OPERATIONID, T.PLU, IFNULL(T.ISCARDREQUIRED, 0) AS ISCARD, MAX(R2.PAYMENTCASH) AS "
     "CASH, COUNT(T.PLU) AS CNT, SUM(R2.TOTAL) AS TOTAL "
     "FROM PACKAGETOUR_RESERVATION_GUEST G JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID JOIN "
     "PACKAGETOUR_RESERVATION R2 ON R2.OPERATIONID = R.OPERATIONID "
     "JOIN PACKAGETOUR T ON T.ID = R2.PACKAGETOURID WHERE G.UID = :UID GROUP BY R.OPERATIONID, "
     "T.PLU, T.ISCARDREQUIRED ORDER BY R.REPRINT_RECEIPT DESC"},

    // Writes.
    {"UPDATE with a join",
     "UPDATE A SET A.X = R.V, Y = 2 FROM T A JOIN R ON R.TID = A.ID WHERE R.V > 15",
     "UPDATE T AS A SET X = R.V, Y = 2 FROM R WHERE (R.TID = A.ID) AND (R.V > 15)"},
    {"UPDATE of the table by its name", "UPDATE T SET X = 1 FROM T INNER JOIN R ON R.TID = T.ID",
     "UPDATE T SET X = 1 FROM R WHERE (R.TID = T.ID)"},
    {"UPDATE of a table joined second",
     "UPDATE G SET G.ISDELETED = 1 FROM PACKAGETOUR_RESERVATION R JOIN "
     "PACKAGETOUR_RESERVATION_GUEST G ON G.RESID = R.ID JOIN PACKAGETOUR T ON T.ID = "
     "R.PACKAGETOURID WHERE T.PLU = 1",
     "UPDATE PACKAGETOUR_RESERVATION_GUEST AS G SET ISDELETED = 1 FROM PACKAGETOUR_RESERVATION R, "
     "PACKAGETOUR T WHERE (G.RESID = R.ID) AND (T.ID = R.PACKAGETOURID) AND (T.PLU = 1)"},
    {"UPDATE whose target is outer-joined",
     "UPDATE G SET G.LASTUPDATE = GETDATE(), LASTUPUSERID = :USERID FROM "
     "PACKAGETOUR_RESERVATION_GUEST G WITH (NOLOCK) INNER JOIN PACKAGETOUR_RESERVATION R ON R.ID = "
     "G.RESID LEFT JOIN PACKAGETOUR_RESERVATION_GUEST_PASSLOG L ON L.GUESTID = G.ID WHERE L.ID IS "
     "NULL",
     "UPDATE PACKAGETOUR_RESERVATION_GUEST AS __t SET LASTUPDATE = tsql_getdate(), LASTUPUSERID = "
     ":USERID FROM (SELECT rowid AS __rid, * FROM PACKAGETOUR_RESERVATION_GUEST) AS G INNER JOIN "
     "PACKAGETOUR_RESERVATION R ON R.ID = G.RESID LEFT JOIN PACKAGETOUR_RESERVATION_GUEST_PASSLOG "
     "L ON L.GUESTID = G.ID WHERE __t.rowid = G.__rid AND (L.ID IS NULL)"},
    {"UPDATE with qualified SET and no FROM",
     "UPDATE PACKAGETOUR_RESERVATION SET PACKAGETOUR_RESERVATION.REPRINT_RECEIPT = 0, "
     "PRINTED_COUNT += 1 WHERE ID = (SELECT RESID FROM G WHERE UID = :UID)",
     "UPDATE PACKAGETOUR_RESERVATION SET REPRINT_RECEIPT = 0, PRINTED_COUNT = PRINTED_COUNT + 1 "
     "WHERE ID = (SELECT RESID FROM G WHERE UID = :UID)"},
    {"UPDATE TOP",
     "UPDATE TOP (1) PACKAGETOUR_RESERVATION SET TOURSTART = '2026-12-24' WHERE ID = 5",
     "UPDATE PACKAGETOUR_RESERVATION SET TOURSTART = '2026-12-24' WHERE rowid IN (SELECT rowid "
     "FROM PACKAGETOUR_RESERVATION WHERE ID = 5 LIMIT (1))"},
    {"DELETE with a join", "DELETE A FROM T A JOIN R ON R.TID = A.ID WHERE R.V > 15",
     "DELETE FROM T WHERE rowid IN (SELECT A.rowid FROM T A JOIN R ON R.TID = A.ID WHERE R.V > "
     "15)"},
    {"DELETE without FROM", "DELETE EBT_ASISTONETSIS WHERE TARIH = :TARIH",
     "DELETE FROM EBT_ASISTONETSIS WHERE TARIH = :TARIH"},
    {"DELETE TOP", "DELETE TOP (2) FROM T WHERE A = 1",
     "DELETE FROM T WHERE rowid IN (SELECT rowid FROM T WHERE A = 1 LIMIT (2))"},
    {"INSERT without INTO", "INSERT LOG (A, B) VALUES (:A, N'b')",
     "INSERT INTO LOG (A, B) VALUES (:A, 'b')"},
    {"INSERT with OUTPUT", "INSERT INTO T (A) OUTPUT INSERTED.ID VALUES (1)",
     "INSERT INTO T (A) VALUES (1) RETURNING ID"},
    {"TRUNCATE", "TRUNCATE TABLE dbo.T", "DELETE FROM T"},
    {"ALTER TABLE ADD computed", "ALTER TABLE [T] ADD  [F] AS [A]+[B]",
     "ALTER TABLE [T] ADD [F] AS ([A]+[B])"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Translate : public ::testing::TestWithParam<Case> {};

TEST_P(Translate, GivesTheSqliteText) {
    const Case& c = GetParam();
    EXPECT_EQ(sqlOf(QString::fromUtf8(c.tsql)).toStdString(),
              norm(QString::fromUtf8(c.sqlite)).toStdString())
        << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Translate, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace

namespace {

using SK = Step::Kind;
using AK = ExecArg::Kind;

QList<SK> kinds(const Plan& p) {
    QList<SK> out;
    for (const Step& s : p.steps) out << s.kind;
    return out;
}

TEST(TranslateBatch, SplitsJuxtaposedStatementsButNotSubqueriesOrInsertSelect) {
    const Plan p = translate(QStringLiteral(
        "UPDATE PACKAGETOUR_RESERVATION SET TOURSTART = '2026-12-24' WHERE ID IN (SELECT RESID "
        "FROM G) SELECT 1\n"
        "INSERT INTO T (A) SELECT A FROM R UNION SELECT B FROM Q SELECT 2; ;\n"
        "WITH C AS (SELECT A FROM T) SELECT * FROM C UPDATE T SET A = 1 SET NOCOUNT ON DELETE T"));
    ASSERT_EQ(p.steps.size(), 7);  // SET NOCOUNT ON leaves no step
    EXPECT_TRUE(p.translated);
    EXPECT_EQ(norm(p.steps[0].sql),
              QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET TOURSTART = '2026-12-24' WHERE ID "
                             "IN (SELECT RESID FROM G)"));
    EXPECT_EQ(p.steps[1].sql, QStringLiteral("SELECT 1"));
    EXPECT_EQ(p.steps[2].sql,
              QStringLiteral("INSERT INTO T (A) SELECT A FROM R UNION SELECT B FROM Q"));
    EXPECT_EQ(p.steps[3].sql, QStringLiteral("SELECT 2"));
    EXPECT_EQ(p.steps[4].sql, QStringLiteral("WITH C AS (SELECT A FROM T) SELECT * FROM C"));
    EXPECT_EQ(p.steps[5].sql, QStringLiteral("UPDATE T SET A = 1"));
    EXPECT_EQ(p.steps[6].sql, QStringLiteral("DELETE FROM T"));
}

TEST(TranslateBatch, KeyCounterBatchDeclaresCallsAndSelects) {
    const Plan p = translate(QStringLiteral(
        "DECLARE @ID INT EXEC SPREADID2 :TABLENAME, :FIELDNAME, @ID OUTPUT SELECT @ID"));
    ASSERT_EQ(kinds(p), (QList<SK>{SK::Declare, SK::Exec, SK::Sql}));
    EXPECT_EQ(p.steps[0].variables, QStringList{QStringLiteral("@ID")});
    EXPECT_TRUE(p.steps[0].initial.isEmpty());
    const Step& exec = p.steps[1];
    EXPECT_EQ(exec.procedure, QStringLiteral("SPREADID2"));
    ASSERT_EQ(exec.args.size(), 3);
    EXPECT_EQ(exec.args[0].kind, AK::Parameter);
    EXPECT_EQ(exec.args[0].ref, QStringLiteral(":TABLENAME"));
    EXPECT_TRUE(exec.args[0].name.isEmpty());
    EXPECT_EQ(exec.args[2].kind, AK::Variable);
    EXPECT_EQ(exec.args[2].ref, QStringLiteral("@ID"));
    EXPECT_TRUE(exec.args[2].output);
    EXPECT_FALSE(exec.args[1].output);
    EXPECT_EQ(p.steps[2].sql, QStringLiteral("SELECT @ID"));
}

TEST(TranslateBatch, ExecWithNamedArgumentsOfEveryKind) {
    const Plan p = translate(QStringLiteral(
        "DECLARE @RC INT, @V NVARCHAR(20) = N'x''y';\n"
        "EXECUTE @RC = [Qelda].[dbo].[SP_CANCEL_PACKAGETOUR_RESERVATION] @RESID = :RESID, @USERID "
        "= 5, "
        "@NOTE = N'İade', @X = NULL, @Y = DEFAULT, @Z = -1.5, @OUT = @V OUT, @P = @CLIENT"));
    ASSERT_EQ(kinds(p), (QList<SK>{SK::Declare, SK::Exec}));
    EXPECT_EQ(p.steps[0].initial, (QList<QVariant>{QVariant(), QStringLiteral("x'y")}));
    const Step& e = p.steps[1];
    EXPECT_EQ(e.procedure, QStringLiteral("SP_CANCEL_PACKAGETOUR_RESERVATION"));
    EXPECT_EQ(e.returnVariable, QStringLiteral("@RC"));
    ASSERT_EQ(e.args.size(), 8);
    EXPECT_EQ(e.args[0].name, QStringLiteral("@RESID"));
    EXPECT_EQ(e.args[0].kind, AK::Parameter);
    EXPECT_EQ(e.args[1].value.toLongLong(), 5);
    EXPECT_EQ(e.args[2].value.toString(), QStringLiteral("İade"));
    EXPECT_EQ(e.args[3].kind, AK::Literal);
    EXPECT_TRUE(e.args[3].value.isNull());
    EXPECT_EQ(e.args[4].kind, AK::Default);
    EXPECT_DOUBLE_EQ(e.args[5].value.toDouble(), -1.5);
    EXPECT_EQ(e.args[6].kind, AK::Variable);
    EXPECT_TRUE(e.args[6].output);
    // Not declared in the batch: the client's parameter written with '@'.
    EXPECT_EQ(e.args[7].kind, AK::Parameter);
    EXPECT_EQ(e.args[7].ref, QStringLiteral("@CLIENT"));
}

TEST(TranslateBatch, ProcedureNamedAloneAndReceiptList) {
    Plan p = translate(QStringLiteral("[SP_READSTDCONFIG]"));
    ASSERT_EQ(kinds(p), QList<SK>{SK::Exec});
    EXPECT_EQ(p.steps[0].procedure, QStringLiteral("SP_READSTDCONFIG"));
    EXPECT_TRUE(p.steps[0].args.isEmpty());

    p = translate(QStringLiteral("EXEC SP_RES_LIST_RECEIPT :OPERATIONID"));
    ASSERT_EQ(kinds(p), QList<SK>{SK::Exec});
    ASSERT_EQ(p.steps[0].args.size(), 1);
    EXPECT_EQ(p.steps[0].args[0].ref, QStringLiteral(":OPERATIONID"));
}

TEST(TranslateBatch, AssignmentsBySetSelectAndDeclare) {
    const Plan p =
        translate(QStringLiteral("DECLARE @A INT = 5, @C DATETIME = GETDATE(); SET NOCOUNT ON; "
                                 "SET @A = (SELECT TOP 1 X FROM T ORDER BY Y) SET @A += 2 "
                                 "SELECT @CID = ID, @N = ISNULL(NAME, '') FROM "
                                 "PACKAGETOUR_CAMPAIGN WHERE CODE = 'TTELEKOM'"));
    ASSERT_EQ(kinds(p), (QList<SK>{SK::Declare, SK::Assign, SK::Assign, SK::Assign, SK::Assign}));
    EXPECT_EQ(p.steps[0].variables, (QStringList{QStringLiteral("@A"), QStringLiteral("@C")}));
    EXPECT_EQ(p.steps[0].initial, (QList<QVariant>{qlonglong(5), QVariant()}));
    EXPECT_EQ(p.steps[1].variables, QStringList{QStringLiteral("@C")});
    EXPECT_EQ(p.steps[1].sql, QStringLiteral("SELECT tsql_getdate()"));
    EXPECT_EQ(norm(p.steps[2].sql), QStringLiteral("SELECT (SELECT X FROM T ORDER BY Y LIMIT 1)"));
    EXPECT_EQ(norm(p.steps[3].sql), QStringLiteral("SELECT @A + (2)"));
    EXPECT_EQ(p.steps[4].variables, (QStringList{QStringLiteral("@CID"), QStringLiteral("@N")}));
    EXPECT_EQ(norm(p.steps[4].sql),
              QStringLiteral(
                  "SELECT ID, IFNULL(NAME, '') FROM PACKAGETOUR_CAMPAIGN WHERE CODE = 'TTELEKOM'"));
}

TEST(TranslateBatch, SimpleIfJoinsItsConditionToTheStatement) {
    const Plan p = translate(QStringLiteral(
        "IF @CID IS NOT NULL AND NOT EXISTS (SELECT TOP 1 1 FROM CC WHERE CODE = :CODE) "
        "INSERT INTO CC (CAMPAIGNID, CODE, CREATEDATE) VALUES (@CID, :CODE, GETDATE())\n"
        "IF @@ROWCOUNT = 0 UPDATE CC SET ISUSED = 0 WHERE CODE = :CODE OR CODE = ''\n"
        "IF EXISTS (SELECT 1 FROM T) DELETE T\n"
        "IF 1 = 1 INSERT CC (CODE) SELECT CODE FROM X"));
    ASSERT_EQ(p.steps.size(), 4);
    EXPECT_EQ(
        norm(p.steps[0].sql),
        QStringLiteral(
            "INSERT INTO CC (CAMPAIGNID, CODE, CREATEDATE) SELECT @CID, :CODE, tsql_getdate() "
            "WHERE "
            "(@CID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM CC WHERE CODE = :CODE LIMIT 1))"));
    EXPECT_EQ(
        norm(p.steps[1].sql),
        QStringLiteral(
            "UPDATE CC SET ISUSED = 0 WHERE (CODE = :CODE OR CODE = '') AND (changes() = 0)"));
    EXPECT_EQ(norm(p.steps[2].sql),
              QStringLiteral("DELETE FROM T WHERE (EXISTS (SELECT 1 FROM T))"));
    EXPECT_EQ(
        norm(p.steps[3].sql),
        QStringLiteral("INSERT INTO CC (CODE) SELECT * FROM (SELECT CODE FROM X) WHERE (1 = 1)"));
}

TEST(TranslateBatch, TransactionStatements) {
    const Plan p = translate(QStringLiteral(
        "BEGIN TRAN; UPDATE T SET A = 1 COMMIT TRANSACTION BEGIN TRANSACTION X ROLLBACK TRAN X"));
    ASSERT_EQ(p.steps.size(), 5);
    EXPECT_EQ(p.steps[0].sql, QStringLiteral("BEGIN"));
    EXPECT_EQ(p.steps[2].sql, QStringLiteral("COMMIT"));
    EXPECT_EQ(p.steps[3].sql, QStringLiteral("BEGIN"));
    EXPECT_EQ(p.steps[4].sql, QStringLiteral("ROLLBACK"));
}

TEST(TranslateBatch, WhatCannotBeAdaptedPassesUnchanged) {
    // Control flow: nothing of the batch may run on its own.
    const QString ifBatch = QStringLiteral(
        "UPDATE T SET A = 1\nIF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T VALUES (1) ELSE DELETE "
        "T");
    Plan p = translate(ifBatch);
    EXPECT_FALSE(p.translated);
    ASSERT_EQ(p.steps.size(), 1);
    EXPECT_EQ(p.steps[0].sql, ifBatch);

    // One statement that cannot be adapted keeps its text; the others are adapted.
    p = translate(QStringLiteral(
        "SELECT TOP 10 WITH TIES A FROM T WITH(NOLOCK) ORDER BY A; SELECT ISNULL(A, 0) FROM T"));
    EXPECT_TRUE(p.translated);
    ASSERT_EQ(p.steps.size(), 2);
    EXPECT_EQ(p.steps[0].sql,
              QStringLiteral("SELECT TOP 10 WITH TIES A FROM T WITH(NOLOCK) ORDER BY A"));
    EXPECT_EQ(p.steps[1].sql, QStringLiteral("SELECT IFNULL(A, 0) FROM T"));

    p = translate(QStringLiteral("EXEC ('SELECT 1')"));
    EXPECT_FALSE(p.translated);
    ASSERT_EQ(p.steps.size(), 1);
    EXPECT_EQ(p.steps[0].sql, QStringLiteral("EXEC ('SELECT 1')"));

    p = translate(QStringLiteral("  -- nothing\n"));
    EXPECT_TRUE(p.steps.isEmpty());

    // Fragments read past their end once: they reach SQLite as written.
    for (const char* broken :
         {"SELECT", "SELECT TOP", "UPDATE", "UPDATE T SET", "DELETE A FROM", "EXEC", "DECLARE",
          "CAST(", "SELECT 'a' +", "INSERT INTO T OUTPUT"}) {
        p = translate(QString::fromLatin1(broken));
        ASSERT_EQ(p.steps.size(), 1) << broken;
        EXPECT_EQ(p.steps[0].kind, Step::Kind::Sql) << broken;
    }
}

TEST(Tokenizer, GivesTheTextBackAndEndsUnterminatedPieces) {
    const QString text = QStringLiteral(
        "SELECT[a]]b],N'x''y'/* /* nested */ */:P1,@v,@@ROWCOUNT,0x1F,1.5e-3,.5 "
        "FROM\"q\"\"r\"--c\n'open");
    const Tokens t = tokenize(text);
    QString back;
    for (const Token& tok : t) back += tok.text;
    EXPECT_EQ(back, text);
    QList<TokenKind> sig;
    for (const Token& tok : t)
        if (!tok.isTrivia() && tok.kind != TokenKind::Comma) sig << tok.kind;
    EXPECT_EQ(sig, (QList<TokenKind>{TokenKind::Word, TokenKind::Bracketed, TokenKind::NString,
                                     TokenKind::Parameter, TokenKind::Variable, TokenKind::Global,
                                     TokenKind::Binary, TokenKind::Number, TokenKind::Number,
                                     TokenKind::Word, TokenKind::DoubleQuoted, TokenKind::String}));
    EXPECT_EQ(t[1].name(), QStringLiteral("a]b"));
}

TEST(TranslatorCache, GivesTheSamePlanAndStaysBounded) {
    Translator cache(2);
    const QString a = QStringLiteral("SELECT TOP 1 * FROM A");
    const Plan fresh = translate(a);
    for (int i = 0; i < 5; ++i)
        cache.translate(QStringLiteral("SELECT %1").arg(i));  // more texts than it holds
    const Plan& hit = cache.translate(a);
    ASSERT_EQ(hit.steps.size(), 1);
    EXPECT_EQ(hit.steps[0].sql, fresh.steps[0].sql);
    const Plan& again = cache.translate(a);
    EXPECT_EQ(norm(again.steps[0].sql), QStringLiteral("SELECT * FROM A LIMIT 1"));
}

// A caller carrying out a plan may translate other texts meanwhile (a routine running SQL),
// and the cache may be cleared: the plan it holds must stay what it was.
TEST(TranslatorCache, PlanInUseSurvivesLaterTranslations) {
    Translator cache(1);
    const Plan& held = cache.translate(QStringLiteral("SELECT TOP 1 A FROM T; SELECT 2"));
    for (int i = 0; i < 5; ++i) cache.translate(QStringLiteral("SELECT %1").arg(i));
    ASSERT_EQ(held.steps.size(), 2);
    EXPECT_EQ(norm(held.steps[0].sql), QStringLiteral("SELECT A FROM T LIMIT 1"));
    EXPECT_EQ(held.steps[1].sql, QStringLiteral("SELECT 2"));
}

}  // namespace

TEST(TranslatePlan, AlterColumnAndIdentityColumnsBecomeStepsSqliteCanRun) {
    const Plan alter = translate(QStringLiteral("ALTER TABLE [T] ALTER COLUMN [C] NVARCHAR(50) "));
    ASSERT_EQ(alter.steps.size(), 1);
    EXPECT_EQ(alter.steps[0].kind, Step::Kind::AlterColumn);
    EXPECT_EQ(alter.steps[0].table, QStringLiteral("T"));
    EXPECT_EQ(alter.steps[0].column, QStringLiteral("C"));
    EXPECT_EQ(alter.steps[0].sql, QStringLiteral("NVARCHAR(50)"));

    const Plan identity =
        translate(QStringLiteral("ALTER TABLE [T] ADD  [F] INT IDENTITY(1,1) NOT NULL "));
    ASSERT_EQ(identity.steps.size(), 3);
    EXPECT_EQ(norm(identity.steps[0].sql),
              QStringLiteral("ALTER TABLE [T] ADD COLUMN \"F\" INTEGER"));
    EXPECT_EQ(norm(identity.steps[1].sql), QStringLiteral("UPDATE [T] SET \"F\" = rowid"));
    EXPECT_TRUE(identity.steps[2].sql.startsWith(QStringLiteral("CREATE TRIGGER")));
}

TEST(TranslatePlan, ResultColumnTypesComeFromConversionsAndAliases) {
    const Plan p = translate(QStringLiteral(
        "SELECT CONVERT(DATETIME, A) AS DA, CAST(B AS DATE) DB, CAST(C AS NVARCHAR(150)), "
        "[VALIDEND] GecerliTarihi, ISNULL(G.VALIDEND, R.TOURSTART) AS GECERLILIK, X = CONVERT(INT, "
        "Y) FROM (SELECT CONVERT(FLOAT, Z) AS Tutar FROM V) Q"));
    ASSERT_EQ(p.steps.size(), 1);
    const Step& s = p.steps[0];
    EXPECT_EQ(s.columnTypes.value(QStringLiteral("DA")), QStringLiteral("DATETIME"));
    EXPECT_EQ(s.columnTypes.value(QStringLiteral("DB")), QStringLiteral("DATE"));
    EXPECT_EQ(s.columnTypes.value(QStringLiteral("X")), QStringLiteral("INT"));
    EXPECT_EQ(s.columnTypes.value(QStringLiteral("TUTAR")), QStringLiteral("FLOAT"));
    EXPECT_EQ(s.columnTypesAt.value(2), QStringLiteral("NVARCHAR(150)"));
    EXPECT_EQ(s.columnSources.value(QStringLiteral("GECERLITARIHI")), QStringLiteral("VALIDEND"));
    EXPECT_EQ(s.columnSources.value(QStringLiteral("GECERLILIK")), QStringLiteral("VALIDEND"));
}
