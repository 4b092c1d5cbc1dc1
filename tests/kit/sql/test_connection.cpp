// Connection: strings, lazy open and its failures, parameters, transactions, time-outs,
// catalogue metadata and the routine registry on SQLite.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "kit/sql/connection.h"
#include "kit/sql/routines.h"
#include "kit/sql/sqlite.h"
#include "kit/sql/sqlserverbatch.h"

using namespace tavro::sql;

namespace {

Column named(const QString& name) {
    Column c;
    c.name = name;
    return c;
}

// A small SQLite file with one table of each interesting column kind.
class SqliteFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Test.db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        lite::execScript(
            db,
            QStringLiteral(
                "CREATE TABLE ITEMS (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME NVARCHAR(40) NOT "
                "NULL,"
                " PRICE FLOAT DEFAULT 0, QTY INT, ACTIVE BIT, CREATED DATETIME,"
                " TOTAL FLOAT GENERATED ALWAYS AS (PRICE * QTY) VIRTUAL);"
                "INSERT INTO ITEMS (NAME, PRICE, QTY, ACTIVE, CREATED) VALUES"
                " ('Bilet', 100.5, 2, 1, '2026-12-20 10:30:00.000'), ('Kart', 50, 1, 0, NULL);"));
        sqlite3_close(db);
        conn.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + path);
    }

    QTemporaryDir dir;
    QString path;
    Connection conn{QStringLiteral("test")};
};

}  // namespace

TEST(ConnectionString, ResolvesEachForm) {
    struct Case {
        const char* input;
        Dialect dialect;
        const char* odbcOrPath;
        const char* database;
    } cases[] = {
        {"Provider=SQLOLEDB.1;Password=s3;Persist Security Info=True;User ID=sa;"
         "Initial Catalog=Qelda;Data Source=SRV\\PARK",
         Dialect::SqlServer, "DRIVER=FreeTDS;SERVER=SRV\\PARK;DATABASE=Qelda;UID=sa;PWD=s3;",
         "Qelda"},
        {"Provider=SQLOLEDB;Integrated Security=SSPI;Initial Catalog=Qelda_LOGS;Data Source=.",
         Dialect::SqlServer, "DRIVER=FreeTDS;SERVER=.;DATABASE=Qelda_LOGS;Trusted_Connection=yes;",
         "Qelda_LOGS"},
        // A password with ';' must stay one value on both sides.
        {"Provider=SQLOLEDB;Password=\"a;b\";User ID=u;Data Source=h", Dialect::SqlServer,
         "DRIVER=FreeTDS;SERVER=h;UID=u;PWD={a;b};", ""},
        {"provider=sqlite; data source=/x/y/Qelda.db", Dialect::SQLite, "/x/y/Qelda.db", "Qelda"},
    };
    for (const Case& c : cases) {
        const ConnectionTarget t =
            resolveConnectionString(QString::fromUtf8(c.input), QStringLiteral("FreeTDS"));
        SCOPED_TRACE(c.input);
        EXPECT_EQ(t.dialect, c.dialect);
        EXPECT_EQ(t.dialect == Dialect::SQLite ? t.sqlitePath : t.odbc,
                  QString::fromUtf8(c.odbcOrPath));
        EXPECT_EQ(t.databaseName, QString::fromUtf8(c.database));
        EXPECT_TRUE(t.error.isEmpty());
    }
}

TEST(ConnectionString, UnusableStringsFailWithATextNotACrash) {
    for (const char* s :
         {"", "   ", "garbage without pairs", "Provider=SQLite", "Provider=SQLOLEDB;User ID=sa"}) {
        Connection c;
        c.setConnectionString(QString::fromUtf8(s));
        try {
            c.open();
            ADD_FAILURE() << "opened: " << s;
        } catch (const SqlError& e) {
            EXPECT_FALSE(e.text().isEmpty()) << s;
        }
        EXPECT_FALSE(c.connected());
    }
}

TEST(ConnectionString, MissingSqliteFileIsAnErrorAndIsNotCreated) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Yok.db"));
    Connection c;
    c.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + path);
    EXPECT_THROW(c.execute(QStringLiteral("SELECT 1")), SqlError);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SqliteFile, OpensLazilyAndReadsTypedValues) {
    EXPECT_FALSE(conn.connected());
    const ResultSet rs = conn.execute(
        QStringLiteral(
            "SELECT ID, NAME, PRICE, QTY, ACTIVE, CREATED, TOTAL FROM ITEMS WHERE NAME = :name"),
        {{QStringLiteral("NAME"), QStringLiteral("Bilet")}});  // parameter names ignore case
    EXPECT_TRUE(conn.connected());
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, QStringLiteral("name")).toString(), QStringLiteral("Bilet"));
    EXPECT_EQ(rs.value(0, QStringLiteral("ACTIVE")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(rs.value(0, QStringLiteral("ACTIVE")).toBool());
    EXPECT_EQ(rs.value(0, QStringLiteral("CREATED")).toDateTime(),
              QDateTime(QDate(2026, 12, 20), QTime(10, 30)));
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("TOTAL")).toDouble(), 201.0);

    const Column& id = rs.columns[rs.indexOf(QStringLiteral("ID"))];
    EXPECT_TRUE(id.key);
    EXPECT_TRUE(id.autoIncrement);
    const Column& name = rs.columns[rs.indexOf(QStringLiteral("NAME"))];
    EXPECT_EQ(name.size, 40);
    EXPECT_FALSE(name.nullable);
    EXPECT_EQ(name.table, QStringLiteral("ITEMS"));
    EXPECT_TRUE(rs.columns[rs.indexOf(QStringLiteral("TOTAL"))].readOnly);
    EXPECT_EQ(rs.columns[rs.indexOf(QStringLiteral("PRICE"))].defaultValue, QStringLiteral("0"));
}

TEST_F(SqliteFile, MissingParameterAndBadSqlRaiseTheDatabaseText) {
    try {
        conn.execute(QStringLiteral("SELECT * FROM ITEMS WHERE ID = :ID"));
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral(":ID")));
    }
    try {
        conn.execute(QStringLiteral("SELECT * FROM NOPE"));
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("no such table")));
        EXPECT_EQ(e.statement(), QStringLiteral("SELECT * FROM NOPE"));
    }
    // The connection is still usable.
    EXPECT_EQ(conn.execute(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).scalar().toInt(), 2);
}

TEST_F(SqliteFile, TransactionsCommitRollBackAndNest) {
    conn.beginTransaction();
    conn.execute(QStringLiteral("INSERT INTO ITEMS (NAME) VALUES ('A')"));
    conn.beginTransaction();  // nested: a savepoint
    conn.execute(QStringLiteral("INSERT INTO ITEMS (NAME) VALUES ('B')"));
    conn.rollback();
    conn.commit();
    EXPECT_FALSE(conn.inTransaction());
    const ResultSet rs = conn.execute(QStringLiteral("SELECT NAME FROM ITEMS ORDER BY ID"));
    ASSERT_EQ(rs.rowCount(), 3);
    EXPECT_EQ(rs.value(2, 0).toString(), QStringLiteral("A"));

    conn.beginTransaction();
    conn.execute(QStringLiteral("DELETE FROM ITEMS"));
    conn.rollback();
    EXPECT_EQ(conn.execute(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).scalar().toInt(), 3);
    EXPECT_THROW(conn.commit(), SqlError);
}

// Regression: a cached "SELECT *" kept its old column list after ALTER TABLE ADD, and the
// catalogue (defaults, read-only) stayed as first read.
TEST_F(SqliteFile, SchemaChangesReachCachedStatementsAndTheCatalogue) {
    const QString sql = QStringLiteral("SELECT * FROM [ITEMS] WITH(NOLOCK ) WHERE ID = 1");
    EXPECT_EQ(conn.execute(sql).indexOf(QStringLiteral("FLAG")), -1);
    conn.execute(QStringLiteral("ALTER TABLE [ITEMS] ADD [FLAG] BIT DEFAULT 1"));
    const ResultSet rs = conn.execute(sql);
    const int flag = rs.indexOf(QStringLiteral("FLAG"));
    ASSERT_GE(flag, 0);
    EXPECT_EQ(rs.columns[flag].type, QMetaType::Bool);
    EXPECT_EQ(rs.columns[flag].defaultValue, QStringLiteral("1"));
}

TEST_F(SqliteFile, InsertReportsChangesAndIdentity) {
    const ResultSet rs =
        conn.execute(QStringLiteral("INSERT INTO ITEMS (NAME, QTY) VALUES (:n, :q)"),
                     {{QStringLiteral("n"), QStringLiteral("Çay")}, {QStringLiteral("q"), 3}});
    EXPECT_EQ(rs.rowsAffected, 1);
    EXPECT_EQ(conn.lastInsertId().toInt(), 3);
}

TEST_F(SqliteFile, CommandTimeoutInterruptsARunawayStatement) {
    conn.setCommandTimeout(1);
    try {
        conn.execute(
            QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT "
                           "COUNT(*) FROM c"));
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("zaman aşımı")));
    }
    conn.setCommandTimeout(30);
    EXPECT_EQ(conn.execute(QStringLiteral("SELECT 7")).scalar().toInt(), 7);
}

TEST_F(SqliteFile, ProceduresRunInASavepointAndTableFunctionsTakeArguments) {
    auto& reg = RoutineRegistry::global();
    reg.addProcedure({QStringLiteral("SP_TEST_ADD"),
                      {QStringLiteral("@NAME"), QStringLiteral("@FAIL")},
                      [](ProcedureCall& call) {
                          lite::exec(call.db, QStringLiteral("INSERT INTO ITEMS (NAME) VALUES (?)"),
                                     {call.arg(QStringLiteral("@name"))});
                          if (call.arg(QStringLiteral("@FAIL")).toBool())
                              throw SqlError(QStringLiteral("Reddedildi"));
                          call.setOutput(QStringLiteral("@NEWID"),
                                         qint64(sqlite3_last_insert_rowid(call.db)));
                          call.returnValue = 5;
                          ResultSet rs;
                          rs.addColumn(QStringLiteral("OK"));
                          rs.rows.append(QVariantList{1});
                          return rs;
                      }});
    TableFunctionDef tvf;
    tvf.name = QStringLiteral("FN_TEST_RANGE");
    tvf.params = {QStringLiteral("@FROM"), QStringLiteral("@TO")};
    tvf.columns = {named(QStringLiteral("N"))};
    tvf.fn = [](sqlite3*, const QVariantList& args) {
        ResultSet rs;
        rs.addColumn(QStringLiteral("N"));
        for (int i = args[0].toInt(); i <= args[1].toInt(); ++i) rs.rows.append(QVariantList{i});
        return rs;
    };
    reg.addTableFunction(tvf);

    QList<ProcParam> params{{QStringLiteral("@NAME"), QStringLiteral("X")},
                            {QStringLiteral("@NEWID"), QVariant(), true}};
    int rv = 0;
    const ResultSet ok = conn.callProcedure(QStringLiteral("[dbo].[SP_TEST_ADD]"), params, &rv);
    EXPECT_EQ(ok.scalar().toInt(), 1);
    EXPECT_EQ(rv, 5);
    EXPECT_EQ(params[1].value.toInt(), 3);

    QList<ProcParam> failing{{QStringLiteral("@NAME"), QStringLiteral("Y")},
                             {QStringLiteral("@FAIL"), true}};
    EXPECT_THROW(conn.callProcedure(QStringLiteral("SP_TEST_ADD"), failing), SqlError);
    EXPECT_EQ(conn.execute(QStringLiteral("SELECT COUNT(*) FROM ITEMS WHERE NAME = 'Y'"))
                  .scalar()
                  .toInt(),
              0);

    QList<ProcParam> hostile{{QStringLiteral("@NAME; DROP TABLE ITEMS"), 1}};
    EXPECT_THROW(conn.callProcedure(QStringLiteral("SP_TEST_ADD"), hostile), SqlError);
    EXPECT_THROW(conn.callProcedure(QStringLiteral("SP_NOT_THERE"), std::move(params)), SqlError);

    const ResultSet range = conn.execute(QStringLiteral("SELECT SUM(N) FROM FN_TEST_RANGE(:a, 4)"),
                                         {{QStringLiteral("a"), 2}});
    EXPECT_EQ(range.scalar().toInt(), 9);
}

// Regression: SQLite re-checks arguments past the 16th itself, and NULL = NULL is never true, so a
// NULL there used to drop every row of the function.
TEST_F(SqliteFile, TableFunctionsKeepNullArgumentsPastTheSixteenth) {
    TableFunctionDef tvf;
    tvf.name = QStringLiteral("FN_TEST_MANY");
    for (int i = 0; i < 21; ++i) tvf.params << QStringLiteral("@A%1").arg(i);
    tvf.columns = {named(QStringLiteral("NULLS")), named(QStringLiteral("LAST"))};
    tvf.fn = [](sqlite3*, const QVariantList& args) {
        ResultSet rs;
        rs.addColumn(QStringLiteral("NULLS"));
        rs.addColumn(QStringLiteral("LAST"));
        int nulls = 0;
        for (const QVariant& a : args) nulls += a.isNull() ? 1 : 0;
        rs.rows.append(QVariantList{nulls, args.value(20)});
        return rs;
    };
    RoutineRegistry::global().addTableFunction(tvf);
    const QString args = QStringLiteral(
        "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, NULL, NULL, :x, NULL, :last");
    const ResultSet rs = conn.execute(
        QStringLiteral("SELECT * FROM [dbo].[FN_TEST_MANY](") + args + u')',
        {{QStringLiteral("x"), QVariant()}, {QStringLiteral("last"), QStringLiteral("son")}});
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, QStringLiteral("NULLS")).toInt(), 4);
    EXPECT_EQ(rs.value(0, QStringLiteral("LAST")).toString(), QStringLiteral("son"));
}

// Computed columns of views carry no declared type in SQLite; the registry's hints give them the
// type SQL Server reports.
TEST_F(SqliteFile, ExpressionColumnsTakeTheirHintedType) {
    RoutineRegistry::global().addResultTypeHint(QStringLiteral("HINTED_WHEN"),
                                                QStringLiteral("DATETIME"));
    const ResultSet rs = conn.execute(
        QStringLiteral("SELECT COALESCE(CREATED, '2026-01-02 03:04:05.000') AS HINTED_WHEN, "
                       "COALESCE(CREATED, '') AS PLAIN FROM ITEMS ORDER BY ID"));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.columns[0].type, QMetaType::QDateTime);
    EXPECT_EQ(rs.value(1, 0).toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(rs.value(0, 1).typeId(), QMetaType::QString);
}

TEST_F(SqliteFile, ExecAndBatchesGoThroughTheAdaptation) {
    RoutineRegistry::global().addProcedure(
        {QStringLiteral("SP_TEST_NEXT"),
         {QStringLiteral("@TABLE"), QStringLiteral("@ID")},
         [](ProcedureCall& call) {
             call.setOutput(QStringLiteral("@ID"),
                            call.arg(QStringLiteral("@TABLE")).toString().size() * 10);
             return ResultSet();
         }});
    const ResultSet rs =
        conn.execute(QStringLiteral("DECLARE @N INT; EXEC SP_TEST_NEXT :T, @N OUTPUT; SELECT @N"),
                     {{QStringLiteral("T"), QStringLiteral("ITEMS")}});
    EXPECT_EQ(rs.scalar().toInt(), 50);

    const ResultSet upd =
        conn.execute(QStringLiteral("UPDATE ITEMS SET QTY = 9 WHERE ID = 2 SELECT 1"));
    EXPECT_EQ(upd.scalar().toInt(), 1);
    EXPECT_EQ(
        conn.execute(QStringLiteral("SELECT TOP 1 QTY FROM [ITEMS] WITH(NOLOCK ) WHERE ID = 2"))
            .scalar()
            .toInt(),
        9);
}

TEST_F(SqliteFile, AlterColumnWidensInPlaceAndRefusesWhatWouldChangeTheRows) {
    conn.execute(QStringLiteral("ALTER TABLE [ITEMS] ALTER COLUMN [NAME] nvarchar(80) "));
    const ResultSet rs = conn.execute(QStringLiteral("SELECT * FROM ITEMS ORDER BY ID"));
    EXPECT_EQ(rs.columns[rs.indexOf(QStringLiteral("NAME"))].size, 80);
    EXPECT_FALSE(rs.columns[rs.indexOf(QStringLiteral("NAME"))].nullable);  // NOT NULL kept
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, QStringLiteral("NAME")).toString(), QStringLiteral("Bilet"));
    for (const char* bad :
         {"ALTER TABLE ITEMS ALTER COLUMN NAME INT", "ALTER TABLE ITEMS ALTER COLUMN ID BIGINT",
          "ALTER TABLE ITEMS ALTER COLUMN NOPE NVARCHAR(5)"}) {
        EXPECT_THROW(conn.execute(QString::fromLatin1(bad)), SqlError) << bad;
    }
    EXPECT_EQ(conn.execute(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).scalar().toInt(), 2);
    EXPECT_EQ(conn.execute(QStringLiteral("SELECT * FROM ITEMS")).columns[1].size, 80);
}

TEST_F(SqliteFile, AddedIdentityColumnNumbersOldAndNewRows) {
    conn.execute(QStringLiteral("ALTER TABLE [ITEMS] ADD  [SIRA]  INT IDENTITY(1,1) NOT NULL "));
    conn.execute(QStringLiteral("INSERT INTO ITEMS (NAME) VALUES ('Yeni')"));
    const ResultSet rs = conn.execute(QStringLiteral("SELECT ID, SIRA FROM ITEMS ORDER BY ID"));
    ASSERT_EQ(rs.rowCount(), 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(rs.value(r, 1).toLongLong(), rs.value(r, 0).toLongLong());
}

TEST(SqlServerIdentity, ASingleInsertAsksForItsIdentityInItsOwnBatch) {
    using tavro::sql::detail::withScopeIdentity;
    EXPECT_EQ(withScopeIdentity(QStringLiteral("INSERT INTO [T] ([A]) VALUES (:p0);")),
              QStringLiteral("INSERT INTO [T] ([A]) VALUES (:p0);\nSELECT SCOPE_IDENTITY() AS "
                             "TAVRO_IDENTITY"));
    EXPECT_FALSE(
        withScopeIdentity(QStringLiteral("insert T (A) select A from U where B = 'x;y'")).isNull());
    for (const char* other :
         {"SELECT * FROM T", "UPDATE T SET A = 1",
          "INSERT INTO T (A) OUTPUT INSERTED.ID VALUES (1)",
          "INSERT INTO T (A) VALUES (1) SELECT 1", "INSERT INTO T (A) VALUES (1); DELETE FROM U",
          "-- INSERT\nSELECT 1", "EXEC SP_X"}) {
        EXPECT_TRUE(withScopeIdentity(QString::fromLatin1(other)).isNull()) << other;
    }
}
