// Translated statements run on SQLite and give the answers SQL Server gives.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QHash>
#include <QStringList>
#include <ctime>
#include <functional>

#include "kit/os/clock.h"
#include "kit/sql/sqlite.h"
#include "kit/sql/tsql.h"

using namespace tavro::sql::tsql;
using tavro::os::Clock;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

class TsqlOnSqlite : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        registerHelperFunctions(db);
        Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(23, 8, 34, 123)));
        exec(
            "CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT, PRICE REAL, QTY INT,"
            " SALEDATE TEXT, TOTAL AS (PRICE * QTY))");
        exec(
            "INSERT INTO T VALUES (1, 'Bilet', 10.5, 2, '2026-12-20 09:15:00.000'),"
            " (2, 'Kart  ', 30, 1, '2026-12-19 23:59:59.997'), (3, 'Müze', 5, 4, '2026-12-20 "
            "00:00:00.000'),"
            " (4, 'Su', 1.25, 10, NULL), (5, 'Tur', 99, 1, '2026-11-30 12:00:00.000')");
        exec("CREATE TABLE R (TID INT, V INT)");
        exec("INSERT INTO R VALUES (1, 10), (2, 20), (3, 30)");
    }
    void TearDown() override {
        Clock::reset();
        sqlite3_close(db);
    }

    void exec(const char* sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }

    // Runs one prepared text; binds "@NAME"/":NAME" from `vars`. Rows as "a|b" lines.
    QStringList runSql(const QString& sql, const QHash<QString, QVariant>& vars = {}) {
        sqlite3_stmt* st = nullptr;
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
            lastError = QString::fromUtf8(sqlite3_errmsg(db));
            return {QStringLiteral("<error>")};
        }
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
            const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(st, i)).toUpper();
            const QVariant v = vars.value(name);
            if (v.isNull()) {
                sqlite3_bind_null(st, i);
            } else if (v.typeId() == QMetaType::QString) {
                const QByteArray b = v.toString().toUtf8();
                sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i, v.toLongLong());
            }
        }
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cols;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                cols << (sqlite3_column_type(st, c) == SQLITE_NULL
                             ? QStringLiteral("NULL")
                             : QString::fromUtf8(
                                   reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            rows << cols.join(u'|');
        }
        if (rc != SQLITE_DONE) {
            lastError = QString::fromUtf8(sqlite3_errmsg(db));
            rows = QStringList{QStringLiteral("<error>")};
        }
        sqlite3_finalize(st);
        return rows;
    }

    // Carries out a whole plan the way the connection does; Exec steps call `procedure`.
    QStringList run(const QString& tsql, QHash<QString, QVariant> vars = {}) {
        const Plan plan = translate(tsql);
        QStringList last;
        for (const Step& s : plan.steps) {
            switch (s.kind) {
                case Step::Kind::Sql:
                    last = runSql(s.sql, vars);
                    break;
                case Step::Kind::Declare:
                    for (int i = 0; i < s.variables.size(); ++i)
                        vars[s.variables[i].toUpper()] =
                            s.initial.isEmpty() ? QVariant() : s.initial[i];
                    break;
                case Step::Kind::Assign: {
                    const QStringList rows = runSql(s.sql, vars);
                    if (!rows.isEmpty()) {
                        const QStringList cols = rows.last().split(u'|');
                        for (int i = 0; i < s.variables.size(); ++i)
                            vars[s.variables[i].toUpper()] = cols.value(i);
                    }
                    break;
                }
                case Step::Kind::Exec:
                    if (procedure) procedure(s, vars);
                    break;
                case Step::Kind::AlterColumn:
                    tavro::sql::lite::alterColumnType(db, s.table, s.column, s.sql);
                    break;
            }
        }
        return last;
    }

    QString one(const QString& tsql) {
        const QStringList rows = run(tsql);
        return rows.size() == 1 ? rows[0] : rows.join(u'/');
    }

    sqlite3* db = nullptr;
    QString lastError;
    std::function<void(const Step&, QHash<QString, QVariant>&)> procedure;
};

TEST_F(TsqlOnSqlite, TopWithOrderByAndInSubqueries) {
    EXPECT_EQ(
        run(QStringLiteral("SELECT TOP 2 ID FROM [dbo].[T] WITH (NOLOCK) ORDER BY PRICE DESC")),
        (QStringList{QStringLiteral("5"), QStringLiteral("2")}));
    EXPECT_EQ(one(QStringLiteral(
                  "SELECT NAME FROM T WHERE ID = (SELECT TOP 1 ID FROM T ORDER BY PRICE)")),
              QStringLiteral("Su"));
    EXPECT_EQ(
        one(QStringLiteral(
            "SELECT COUNT(*) FROM T WHERE ID IN (SELECT TOP (2) ID FROM T ORDER BY ID DESC)")),
        QStringLiteral("2"));
    EXPECT_EQ(run(QStringLiteral("SELECT TOP 0 * FROM T")), QStringList());
    EXPECT_EQ(
        run(QStringLiteral("SELECT ID FROM T ORDER BY ID OFFSET 1 ROWS FETCH NEXT 2 ROWS ONLY")),
        (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(run(QStringLiteral(
                  "SELECT * FROM (SELECT TOP 1 ID FROM T ORDER BY ID DESC) A "
                  "UNION ALL SELECT * FROM (SELECT TOP 1 ID FROM T ORDER BY ID) B ORDER BY 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("5")}));
}

TEST_F(TsqlOnSqlite, PlusJoinsTextsAndAddsNumbers) {
    EXPECT_EQ(one(QStringLiteral("SELECT NAME + ' - ' + CAST(QTY AS NVARCHAR(10)) + N'ş', QTY + 1, "
                                 "'x' + CAST(QTY * 2 AS VARCHAR) FROM T WHERE ID = 1")),
              QStringLiteral("Bilet - 2ş|3|x4"));
    // T-SQL's NULL + text is NULL
    EXPECT_EQ(one(QStringLiteral("SELECT 'a' + NULL")), QStringLiteral("NULL"));
}

TEST_F(TsqlOnSqlite, DatesOfDateTimeTextsAndStyles) {
    EXPECT_EQ(
        one(QStringLiteral(
            "SELECT COUNT(*) FROM T WHERE CONVERT(DATE, SALEDATE) = CONVERT(DATE,GETDATE())")),
        QStringLiteral("2"));
    EXPECT_EQ(
        one(QStringLiteral(
            "SELECT CONVERT(NVARCHAR(10), SALEDATE, 104), CONVERT(VARCHAR(10), SALEDATE, 120), "
            "CONVERT(VARCHAR(8), SALEDATE, 112), CONVERT(NVARCHAR(10), SALEDATE, 103) FROM T WHERE "
            "ID = 1")),
        QStringLiteral("20.12.2026|2026-12-20|20261220|20/12/2026"));
    EXPECT_EQ(
        one(QStringLiteral("SELECT CONVERT(DATE, '05.01.2027'), CONVERT(DATE, '05/01/2027', 103), "
                           "CAST('2026-12-20T10:11:12' AS DATETIME), CAST(SALEDATE AS TIME), "
                           "GETDATE() FROM T WHERE ID = 1")),
        QStringLiteral("2027-01-05|2027-01-05|2026-12-20 10:11:12.000|09:15:00.0000000|2026-12-20 "
                       "23:08:34.123"));
    EXPECT_EQ(one(QStringLiteral(
                  "SELECT CONVERT(DATE, NULL), CAST(SALEDATE AS DATE) FROM T WHERE ID = 4")),
              QStringLiteral("NULL|NULL"));
}

TEST_F(TsqlOnSqlite, UnreadableDateFailsWithAMessage) {
    EXPECT_EQ(one(QStringLiteral("SELECT CONVERT(DATE, '31.02.2026')")), QStringLiteral("<error>"));
    EXPECT_TRUE(lastError.contains(QStringLiteral("31.02.2026"))) << lastError.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT CAST('abc' AS INT)")), QStringLiteral("0"))
        << "CAST to INTEGER stays SQLite's own CAST";
    EXPECT_EQ(one(QStringLiteral("SELECT CONVERT(UNIQUEIDENTIFIER, 'nope')")),
              QStringLiteral("<error>"));
    EXPECT_EQ(one(QStringLiteral("SELECT DATEADD(year, 9000, '2026-01-01')")),
              QStringLiteral("<error>"));
    EXPECT_TRUE(lastError.contains(QStringLiteral("taşması"))) << lastError.toStdString();
    // A type name cut short is read as far as it goes.
    EXPECT_EQ(one(QStringLiteral("SELECT tsql_convert('NVARCHAR(', '2026-12-20', 104)")),
              QStringLiteral("20.12.2026"));
}

TEST_F(TsqlOnSqlite, DateArithmeticCountsBoundaries) {
    EXPECT_EQ(one(QStringLiteral("SELECT DATEDIFF(day, '2026-12-31 23:59', '2027-01-01 00:01'), "
                                 "DATEDIFF(year, '2026-12-31', '2027-01-01'), DATEDIFF(mi, "
                                 "'2026-01-01 10:59:59', '2026-01-01 11:00:00'), "
                                 "DATEDIFF(week, '2026-12-19', '2026-12-20')")),
              QStringLiteral("1|1|1|1"));
    EXPECT_EQ(
        one(QStringLiteral("SELECT DATEADD(month, 1, '2026-01-31'), DATEADD(dd, 1, '2026-12-31'), "
                           "DATEADD(hour, -2, '2026-12-20 01:00:00.000'), DATEPART(weekday, "
                           "'2026-12-20'), YEAR('2026-12-20')")),
        QStringLiteral("2026-02-28|2027-01-01|2026-12-19 23:00:00.000|1|2026"));
    EXPECT_EQ(one(QStringLiteral("SELECT CONVERT(DATE, GETDATE() - 1), COUNT(*) FROM T WHERE "
                                 "SALEDATE >= GETDATE() - 1")),
              QStringLiteral("2026-12-19|3"));
}

// Stored times are wall-clock times: a zone's daylight-saving gap must not move or drop them.
TEST_F(TsqlOnSqlite, WallClockTimesIgnoreDaylightSaving) {
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const QString got = one(QStringLiteral(
        "SELECT DATEADD(hour, 1, '2026-03-29 01:30:00'), CONVERT(DATETIME, '2026-03-29 02:30'), "
        "DATEDIFF(hour, '2026-03-29 01:00', '2026-03-29 04:00')"));
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    EXPECT_EQ(got, QStringLiteral("2026-03-29 02:30:00.000|2026-03-29 02:30:00.000|3"));
}

TEST_F(TsqlOnSqlite, TextFunctionsAsTsqlCountsThem) {
    EXPECT_EQ(
        one(QStringLiteral(
            "SELECT LEN(NAME), DATALENGTH(NAME), RIGHT(NAME, 0), RIGHT(NAME, 9), LEFT(NAME, 2), "
            "CHARINDEX('ar', NAME), CHARINDEX('AR', NAME), SUBSTRING(NAME, 2, 2) FROM T WHERE ID = "
            "2")),
        QStringLiteral("4|6||Kart  |Ka|2|2|ar"));
    EXPECT_EQ(one(QStringLiteral(
                  "SELECT CAST(NAME AS NVARCHAR(2)), CAST('True' AS BIT), CAST(0.0 AS BIT), "
                  "CAST(PRICE AS DECIMAL(10,1)), ISNULL(SALEDATE, 'yok') FROM T WHERE ID = 4")),
              QStringLiteral("Su|1|0|1.3|yok"));
    EXPECT_EQ(one(QStringLiteral(
                  "SELECT CONVERT(UNIQUEIDENTIFIER, '{6f9619ff-8b86-d011-b42d-00c04fc964ff}')")),
              QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
}

TEST_F(TsqlOnSqlite, ComputedColumnsAreReported) {
    EXPECT_EQ(
        one(QStringLiteral("SELECT COLUMNPROPERTY(OBJECT_ID('dbo.T'), 'TOTAL', 'IsComputed'), "
                           "COLUMNPROPERTY(OBJECT_ID('T'), 'PRICE', 'IsComputed'), "
                           "COLUMNPROPERTY(OBJECT_ID('T'), 'NOPE', 'IsComputed')")),
        QStringLiteral("1|0|NULL"));
}

TEST_F(TsqlOnSqlite, UpdateAndDeleteThroughJoins) {
    run(QStringLiteral("UPDATE A SET A.QTY = R.V FROM T A JOIN R ON R.TID = A.ID WHERE R.V > 15"));
    EXPECT_EQ(run(QStringLiteral("SELECT ID, QTY FROM T ORDER BY ID")),
              (QStringList{QStringLiteral("1|2"), QStringLiteral("2|20"), QStringLiteral("3|30"),
                           QStringLiteral("4|10"), QStringLiteral("5|1")}));
    // Rows without a match on the outer side: those are the ones to change.
    run(
        QStringLiteral("UPDATE A SET NAME = 'X' FROM T A WITH (NOLOCK) LEFT JOIN R ON R.TID = A.ID "
                       "WHERE R.TID IS NULL"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM T WHERE NAME = 'X' AND ID IN (4, 5)")),
              QStringLiteral("2"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM T WHERE NAME = 'X'")), QStringLiteral("2"));
    run(QStringLiteral("DELETE A FROM T A JOIN R ON R.TID = A.ID WHERE R.V >= 20"));
    EXPECT_EQ(run(QStringLiteral("SELECT ID FROM T ORDER BY ID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("5")}));
    run(QStringLiteral("UPDATE TOP (1) T SET NAME = 'Y' WHERE NAME = 'X'"));
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM T WHERE NAME = 'Y'")), QStringLiteral("1"));
}

TEST_F(TsqlOnSqlite, DeclareExecSelectBatch) {
    int next = 41;
    procedure = [&](const Step& s, QHash<QString, QVariant>& vars) {
        ASSERT_EQ(s.procedure, QStringLiteral("SPREADID2"));
        ASSERT_EQ(s.args.size(), 3);
        ASSERT_TRUE(s.args[2].output);
        vars[s.args[2].ref.toUpper()] = ++next;
    };
    EXPECT_EQ(run(QStringLiteral(
                  "DECLARE @ID INT EXEC SPREADID2 :TABLENAME, :FIELDNAME, @ID OUTPUT SELECT @ID")),
              QStringList{QStringLiteral("42")});
    // Code registration: the insert happens once, the second run finds the row.
    exec("CREATE TABLE C (ID INTEGER PRIMARY KEY, CODE TEXT)");
    exec("CREATE TABLE CC (ID INTEGER PRIMARY KEY, CAMPAIGNID INT, CODE TEXT, CREATEDATE TEXT)");
    exec("INSERT INTO C VALUES (75, 'TTELEKOM')");
    const QString batch = QStringLiteral(
        "DECLARE @CID INT; SELECT @CID = ID FROM C WHERE CODE = 'TTELEKOM'; "
        "INSERT INTO CC (CAMPAIGNID, CODE, CREATEDATE) SELECT @CID, :CODE, GETDATE() "
        "WHERE @CID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM CC WHERE CAMPAIGNID = @CID AND CODE "
        "= :CODE) "
        "SELECT COUNT(*) FROM CC");
    const QHash<QString, QVariant> params{{QStringLiteral(":CODE"), QStringLiteral("ABC123")}};
    EXPECT_EQ(run(batch, params), QStringList{QStringLiteral("1")});
    EXPECT_EQ(run(batch, params), QStringList{QStringLiteral("1")});
    EXPECT_EQ(one(QStringLiteral("SELECT CAMPAIGNID, CREATEDATE FROM CC")),
              QStringLiteral("75|2026-12-20 23:08:34.123"));
    // The same with IF, as it is usually written.
    const QString withIf = QStringLiteral(
        "DECLARE @CID INT\nSELECT @CID = ID FROM C WHERE CODE = 'TTELEKOM'\n"
        "IF @CID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM CC WHERE CAMPAIGNID = @CID AND CODE = "
        ":CODE)\n"
        "  INSERT INTO CC (CAMPAIGNID, CODE, CREATEDATE) VALUES (@CID, :CODE, GETDATE())\n"
        "SELECT COUNT(*) FROM CC");
    const QHash<QString, QVariant> other{{QStringLiteral(":CODE"), QStringLiteral("XYZ")}};
    EXPECT_EQ(run(withIf, other), QStringList{QStringLiteral("2")});
    EXPECT_EQ(run(withIf, other), QStringList{QStringLiteral("2")});
}

// The server time is computed once per run of a statement, but anew on every run.
TEST_F(TsqlOnSqlite, ServerTimeIsReadOnEveryRun) {
    const QByteArray sql = translate(QStringLiteral("SELECT GETDATE()")).steps[0].sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const QString first =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    Clock::setFixed(QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
    sqlite3_reset(st);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const QString second =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    EXPECT_EQ(first, QStringLiteral("2026-12-20 23:08:34.123"));
    EXPECT_EQ(second, QStringLiteral("2027-01-02 08:00:00.000"));
}

}  // namespace
