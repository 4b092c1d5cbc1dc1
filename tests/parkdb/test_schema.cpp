// The park's schema: files, declared types, generated columns, the catalogue view, collations.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "kit/sql/sqlite.h"
#include "parkdb/parkdb.h"
#include "parkdb/schema.h"
#include "parkdb/schema_ddl.h"
#include "tests/support/temppark.h"

using namespace tavro;
using tavro::testing::RawDb;
using tavro::testing::TempPark;

namespace {

// Checks the database files that createSchema writes: their objects, declared types, computed
// columns, defaults, catalogue view and connection settings, and the comparison functions behind
// the collations. The first test builds the files in its own directory; the other schema tests
// start from a fresh TempPark and open its file with a RawDb, while the collation test calls the
// functions directly and needs no database. Names are read from sqlite_schema, which also lists
// the tables SQLite creates for itself.
QStringList names(const RawDb& db, const char* type) {
    QStringList out;
    const auto rs = db.query(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = ?1"),
                             {QString::fromLatin1(type)});
    for (const auto& row : rs.rows) out.append(row[0].toString());
    return out;
}

}  // namespace

TEST(Schema, CreatesEveryObjectOfTheThreeDatabases) {
    QTemporaryDir dir;
    parkdb::installEmbeddedPlatform();
    parkdb::createSchema(dir.path());

    RawDb platform(QDir(dir.path()).absoluteFilePath(parkdb::kPlatformFile));
    const QStringList tables = names(platform, "table");
    // Only presence is tested here, so adding a table does not break the test, but renaming or
    // dropping a listed one does.
    for (const char* t : {"TOUR_PARK_BOOTH",
                          "PORTAL_SESSION",
                          "STDUSER",
                          "STDCURCODE",
                          "STDEXCHANGERATES",
                          "PORTAL_SELLER",
                          "PORTAL_SELLER_GROUP",
                          "PACKAGETOUR",
                          "PACKAGETOUR_EXCURSIONRATES",
                          "PACKAGETOUR_TICKETTYPE",
                          "PACKAGETOUR_CAMPAIGN",
                          "PACKAGETOUR_CAMPAIGN_CODE",
                          "BASKET_PROFILE",
                          "PACKAGETOUR_RESERVATION",
                          "PACKAGETOUR_RESERVATION_GUEST",
                          "PACKAGETOUR_RESERVATION_GUEST_PASSLOG",
                          "PACKAGETOUR_RESERVATION_TEMPDATA",
                          "HOTEL_GUEST",
                          "HOTEL_MARKET",
                          "PORTAL_EXPENSERECEIPT",
                          "PACKAGETOUR_CASHIER_CLOSE",
                          "LOG",
                          "LANGSENT",
                          "LANGSENTD",
                          "PORTAL_USER",
                          "STDCONFIG",
                          "PORTAL_CONFIG"})
        EXPECT_TRUE(tables.contains(QLatin1String(t))) << t;
    const QStringList views = names(platform, "view");
    for (const char* v :
         {"VW_TOURTICKETLIST", "VW_TOURCARDLIST", "VW_TOUR_SALES", "VW_TOUR_SALES_KASA",
          "VW_TOUR_SALES_TOTAL", "VW_TOUR_TICKETS_SALESINCOME", "VOlvaris_TavroSatislari",
          "VOlvaris_WebSatislari"})
        EXPECT_TRUE(views.contains(QLatin1String(v))) << v;

    RawDb log(QDir(dir.path()).absoluteFilePath(parkdb::kLogFile));
    // Unlike the platform file, the log is compared as an exact list, so a new table there must be
    // added here. SQLite creates sqlite_sequence itself once a table uses AUTOINCREMENT.
    EXPECT_EQ(names(log, "table"),
              QStringList({QStringLiteral("STDLOGATTEMPT"), QStringLiteral("sqlite_sequence")}));
    RawDb erp(QDir(dir.path()).absoluteFilePath(parkdb::kErpFile));
    EXPECT_TRUE(names(erp, "table").contains(QStringLiteral("EBT_KASATONETSIS")));
    EXPECT_TRUE(names(erp, "table").contains(QStringLiteral("EBT_ASISTONETSIS")));
}

TEST(Schema, RecreatingReplacesTheFiles) {
    TempPark park;
    {
        // The inner block ends this handle's life before createSchema replaces the file it has
        // open; the check afterwards uses a new handle.
        RawDb db(park.file());
        db.exec(QStringLiteral("INSERT INTO STDUSER (ID, ADMINLEVEL) VALUES (99, 3)"));
    }
    parkdb::createSchema(park.dir());
    RawDb db(park.file());
    // Zero shows two things: row 99 went with the old file, and a newly created schema brings no
    // users of its own.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM STDUSER")).toInt(), 0);
}

// The client derives its field types from the declared types of what it reads.
TEST(Schema, DeclaredTypesGiveTheClientsFieldTypes) {
    TempPark park;
    RawDb db(park.file());
    // The size is the one carried by the declared type, such as 6 for PNR or 16 for the decimal
    // CASHTOTAL, and 0 where none is reported.
    struct Case {
        const char* table;
        const char* column;
        QMetaType::Type type;
        int size;
    };
    const Case cases[] = {
        {"PACKAGETOUR_RESERVATION", "PNR", QMetaType::QString, 6},
        {"PACKAGETOUR_RESERVATION", "OPERATIONID", QMetaType::LongLong, 0},
        {"PACKAGETOUR_RESERVATION", "REPRINT_RECEIPT", QMetaType::Bool, 0},
        {"PACKAGETOUR_RESERVATION", "TOTAL", QMetaType::Double, 0},
        {"PACKAGETOUR_RESERVATION", "TOURSTART", QMetaType::QDate, 0},
        {"PACKAGETOUR_RESERVATION_GUEST", "UID", QMetaType::QString, 0},
        {"PACKAGETOUR_RESERVATION_GUEST", "NAME", QMetaType::QString, 250},
        {"PACKAGETOUR_RESERVATION_GUEST", "BIRTHDATE", QMetaType::QDateTime, 0},
        {"PACKAGETOUR_RESERVATION_TEMPDATA", "PHOTO", QMetaType::QByteArray, 0},
        {"PACKAGETOUR_CASHIER_CLOSE", "CASHTOTAL", QMetaType::Double, 16},
        {"STDEXCHANGERATES", "DATE", QMetaType::QString, 10},
        {"STDEXCHANGERATES", "ALL", QMetaType::Double, 0},
        {"VW_TOURTICKETLIST", "CREATION_DATE", QMetaType::QDateTime, 0},
        {"VW_TOURTICKETLIST", "ISDISABLED", QMetaType::Bool, 0},
    };
    for (const Case& c : cases) {
        const QString decl =
            db.scalar(QStringLiteral("SELECT type FROM pragma_table_xinfo(?1) WHERE name = ?2"),
                      {QString::fromLatin1(c.table), QString::fromLatin1(c.column)})
                .toString();
        // Starts at -1, a value no case expects, so a size that typeFromDecl left unset cannot
        // pass as 0.
        int size = -1;
        EXPECT_EQ(sql::lite::typeFromDecl(decl, &size), c.type) << c.table << "." << c.column;
        EXPECT_EQ(size, c.size) << c.table << "." << c.column;
    }
}

TEST(Schema, KeywordCurrencyColumnsAreUsable) {
    TempPark park;
    RawDb db(park.file());
    // ALL is an SQL keyword, so the statement has to quote it as an identifier; unquoted it would
    // be a syntax error.
    db.exec(
        QStringLiteral("INSERT INTO STDEXCHANGERATES (PORTALID, DATE, \"ALL\", \"TOP\", \"STD\")"
                       " VALUES (1, '2000-01-01', 3.5, 1.25, 28)"));
    const auto rs = db.query(QStringLiteral("SELECT * FROM STDEXCHANGERATES WHERE PORTALID = 1"));
    ASSERT_EQ(rs.rowCount(), 1);
    // The result must carry the bare column name, without the quotes the insert needed.
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("ALL")).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("TOP")).toDouble(), 1.25);
    // Four fixed columns plus one for each entry of currencyColumns, so the table and that list
    // cannot drift apart unnoticed.
    EXPECT_EQ(rs.columnCount(), 4 + parkdb::ddl::currencyColumns().size());
}

TEST(Schema, DatabaseComputesCashClosingAndReservationTotal) {
    TempPark park;
    RawDb db(park.file());
    // Denominations left out of the insert have to count as zero, because a NULL in a plain sum
    // would turn the totals into NULL.
    db.exec(QStringLiteral(
        "INSERT INTO PACKAGETOUR_CASHIER_CLOSE (ID, ADVANCE, B200, B050, B001, K050, K005, A001, "
        "A003, CREDIT, ZCASH, ZCREDIT) VALUES (1, 100, 3, 1, 2, 1, 1, 40, 10.5, 900, 600, 950)"));
    const auto rs = db.query(QStringLiteral("SELECT * FROM PACKAGETOUR_CASHIER_CLOSE"));
    // Counted 600 + 50 + 2 + 0.5 + 0.05 = 652.55, handed over 50.5, float 100.
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("SUBTOTAL")).toDouble(), 50.5);
    // 652.55 counted plus 50.5 handed over minus the float of 100 gives 603.05.
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("CASHTOTAL")).toDouble(), 603.05);
    // 603.05 less the 600 of ZCASH. EXPECT_DOUBLE_EQ tolerates only 4 units in the last place, and
    // a bare floating-point subtraction misses 3.05 by more than that, so the column has to round
    // its result.
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("CASHDIFF")).toDouble(), 3.05);
    // Credit 900 against ZCREDIT 950 gives -50. The next column adds both differences, 3.05 - 50 =
    // -46.95, and ZTOTAL adds 600 and 950.
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("CREDITDIFF")).toDouble(), -50);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("CASHCREDITDIFF")).toDouble(), -46.95);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("ZTOTAL")).toDouble(), 1550);
    // Computed columns refuse writes, as read-only columns of the platform do.
    EXPECT_THROW(db.exec(QStringLiteral("UPDATE PACKAGETOUR_CASHIER_CLOSE SET ZTOTAL = 1")),
                 sql::SqlError);

    // TOTAL is derived from SALETOTAL with two decimals, and a third digit of 5 rounds up: 10.005
    // becomes 10.01.
    db.exec(
        QStringLiteral("INSERT INTO PACKAGETOUR_RESERVATION (ID, SALETOTAL) VALUES (77, 10.005)"));
    EXPECT_DOUBLE_EQ(
        db.scalar(QStringLiteral("SELECT TOTAL FROM PACKAGETOUR_RESERVATION WHERE ID = 77"))
            .toDouble(),
        10.01);
}

TEST(Schema, DefaultsStampCreationTimeInStoredForm) {
    TempPark park;
    RawDb db(park.file());
    // CREATION_DATE is left out on purpose so that the column default has to supply it.
    db.exec(QStringLiteral("INSERT INTO PORTAL_EXPENSERECEIPT (ID, PORTALID) VALUES (5, 282)"));
    const QString stamp =
        db.scalar(QStringLiteral("SELECT CREATION_DATE FROM PORTAL_EXPENSERECEIPT WHERE ID = 5"))
            .toString();
    // The text must fit the stored format as a whole; with a missing or extra part fromString
    // gives an invalid date.
    EXPECT_TRUE(QDateTime::fromString(stamp, QLatin1String(sql::lite::kDateTimeFormat)).isValid())
        << stamp.toStdString();
}

TEST(Schema, CatalogueViewDescribesColumnsTheSqlServerWay) {
    TempPark park;
    RawDb db(park.file());
    // The order by position matters: the checks on the last row below take it to be the table's
    // last column.
    const auto rs = db.query(
        QStringLiteral(
            "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
            "NUMERIC_SCALE, NUMERIC_PRECISION_RADIX, IS_NULLABLE, ORDINAL_POSITION, IS_COMPUTED, "
            "COLUMN_DEFAULT FROM INFORMATION_SCHEMA_COLUMNS WHERE TABLE_NAME = ?1 "
            "ORDER BY ORDINAL_POSITION"),
        {QStringLiteral("PACKAGETOUR_CASHIER_CLOSE")});
    ASSERT_GT(rs.rowCount(), 10);
    // Gives the index of the result row that describes the named column, or -1 when there is none.
    auto row = [&](const char* name) {
        for (int i = 0; i < rs.rowCount(); ++i)
            if (rs.value(i, 0).toString() == QLatin1String(name)) return i;
        return -1;
    };
    const int id = row("ID"), cash = row("CASHTOTAL"), b200 = row("B200"), close = row("CLOSEDATE");
    ASSERT_GE(id, 0);
    EXPECT_EQ(rs.value(id, QStringLiteral("ORDINAL_POSITION")).toInt(), 1);
    EXPECT_EQ(rs.value(id, QStringLiteral("IS_NULLABLE")).toString(), QStringLiteral("NO"));
    EXPECT_EQ(rs.value(cash, QStringLiteral("DATA_TYPE")).toString(), QStringLiteral("decimal"));
    // Precision 16 is the same figure the client's type mapping reports as the size of CASHTOTAL.
    EXPECT_EQ(rs.value(cash, QStringLiteral("NUMERIC_PRECISION")).toInt(), 16);
    EXPECT_EQ(rs.value(cash, QStringLiteral("NUMERIC_SCALE")).toInt(), 2);
    EXPECT_EQ(rs.value(cash, QStringLiteral("IS_COMPUTED")).toInt(), 1);
    EXPECT_EQ(rs.value(b200, QStringLiteral("IS_COMPUTED")).toInt(), 0);
    // 10 is the precision SQL Server reports for an int column.
    EXPECT_EQ(rs.value(b200, QStringLiteral("NUMERIC_PRECISION")).toInt(), 10);
    EXPECT_EQ(rs.value(b200, QStringLiteral("COLUMN_DEFAULT")).toString(), QStringLiteral("0"));
    EXPECT_EQ(rs.value(close, QStringLiteral("IS_NULLABLE")).toString(), QStringLiteral("YES"));
    // Positions follow the table's order, computed columns included.
    EXPECT_EQ(rs.value(rs.rowCount() - 1, 0).toString(), QStringLiteral("ZTOTAL"));
    // Positions start at 1, so the last one equals the row count only if the computed columns are
    // numbered without a gap.
    EXPECT_EQ(rs.value(rs.rowCount() - 1, QStringLiteral("ORDINAL_POSITION")).toInt(),
              rs.rowCount());

    const auto pnr = db.query(
        QStringLiteral("SELECT DATA_TYPE, CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA_COLUMNS "
                       "WHERE TABLE_NAME = 'PACKAGETOUR_RESERVATION' AND COLUMN_NAME = 'PNR'"));
    EXPECT_EQ(pnr.value(0, 0).toString(), QStringLiteral("nchar"));
    // The length is read from the declared type; SQLite itself does not enforce it.
    EXPECT_EQ(pnr.value(0, 1).toInt(), 6);
}

TEST(Schema, HandlesUseWalWithNormalSync) {
    TempPark park;
    RawDb db(park.file());
    // WAL mode is stored in the database file, whereas the three settings below belong to each
    // connection and must be set whenever a handle is opened.
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 1);  // NORMAL
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
    // Counted in pages. SQLite's own default is 1000, so a handle that skipped this setting would
    // fail.
    EXPECT_GE(db.scalar(QStringLiteral("PRAGMA wal_autocheckpoint")).toInt(), 10000);
}

// Orderings the collations define; indexes rely on them being consistent.
TEST(Collations, GuidAndDateTimeComparison) {
    using parkdb::ddl::compareDateTime;
    using parkdb::ddl::compareGuid;
    struct Case {
        const char* a;
        const char* b;
        int guid;      // expected sign under GUID
        int dateTime;  // expected sign under DATETIME
    };
    // Each pair is judged under both orderings. GUID ignores braces and letter case, while
    // DATETIME puts '{' after 'a' and 'a' after 'A'. DATETIME reads a bare date as midnight and
    // accepts T or a space before the time, with missing seconds as zero; under GUID the shorter
    // of two texts with the same start comes first.
    const Case cases[] = {
        {"{ABCDEF12-0000-4000-8000-000000000001}", "abcdef12-0000-4000-8000-000000000001", 0, 1},
        {"abcdef12-0000-4000-8000-000000000001", "ABCDEF12-0000-4000-8000-000000000002", -1, 1},
        {"2026-12-20", "2026-12-20 00:00:00.000", -1, 0},
        {"2026-12-20T10:30", "2026-12-20 10:30:00.000", 1, 0},
        {"2026-12-20", "2026-12-20 00:00:00.001", -1, -1},
        {"2026-12-19 23:59:59.999", "2026-12-20", -1, -1},
        {"2026-12-21", "2026-12-20 23:00:00.000", 1, 1},
        {"Aktif", "Pasif", -1, -1},
    };
    // A comparison function promises only the sign of its result, so the size is dropped before
    // comparing.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const Case& c : cases) {
        // Lengths are passed explicitly, as SQLite gives a collation byte counts and no
        // terminating zero.
        const int na = int(strlen(c.a)), nb = int(strlen(c.b));
        EXPECT_EQ(sign(compareGuid(c.a, na, c.b, nb)), c.guid) << c.a << " / " << c.b;
        // Swapping the arguments must reverse the sign and keep 0 as 0. An ordering that broke
        // this could make an index miss rows it contains.
        EXPECT_EQ(sign(compareGuid(c.b, nb, c.a, na)), -c.guid) << c.b << " / " << c.a;
        EXPECT_EQ(sign(compareDateTime(c.a, na, c.b, nb)), c.dateTime) << c.a << " / " << c.b;
        EXPECT_EQ(sign(compareDateTime(c.b, nb, c.a, na)), -c.dateTime) << c.b << " / " << c.a;
    }
}
