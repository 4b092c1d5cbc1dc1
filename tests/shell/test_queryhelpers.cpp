// The shared query helpers, the connection-string rules and the attempt log, on a demo park.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>
#include <limits>

#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "kit/os/inifile.h"
#include "kit/widgets/dialogs.h"
#include "shell/attemptlog.h"
#include "shell/config.h"
#include "shell/connections.h"
#include "shell/queryhelpers.h"
#include "tests/support/temppark.h"

using namespace tavro;
using namespace tavro::shell;

TEST(QueryHelpers, SelectDetectionLooksAtTheFirstThreeCharacters) {
    struct Case {
        const char* statement;
        bool select;
    } cases[] = {
        {"SELECT 1", true},
        {"   select * from X", true},  // trimmed and upper-cased first
        {"(SELECT 1)", true},
        {"\n\t Select 1", true},
        {"WITH C AS (SELECT 1) SELECT * FROM C", false},  // a common table expression is a command
        {"UPDATE X SET A = 1 SELECT 1", false},
        {"EXEC SP_X", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSelectStatement(QString::fromUtf8(c.statement)), c.select) << c.statement;
}

TEST(QueryHelpers, SqlTextFormatters) {
    EXPECT_EQ(SqlStr(QStringLiteral("O'Neil'in")), QStringLiteral("'O''Neil''in'"));
    EXPECT_EQ(SqlStr(QString()), QStringLiteral("''"));
    EXPECT_EQ(SqlDate(QDateTime(QDate(2026, 1, 5), QTime(23, 59))), QStringLiteral("'2026-01-05'"));
    struct {
        double v;
        const char* text;
    } floats[] = {{1195.5, "1195.5"},
                  {-0.25, "-0.25"},
                  {100, "100"},
                  {0.1 + 0.2, "0.3"},
                  {123456789012.345, "123456789012.345"}};
    for (const auto& f : floats) EXPECT_EQ(SqlFloat(f.v), QString::fromUtf8(f.text));
    EXPECT_THROW(SqlFloat(std::numeric_limits<double>::quiet_NaN()), AppError);
}

TEST(QueryHelpers, TarihReadsTheShortDateOfTheLocale) {
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(Tarih(QStringLiteral("20.12.2026")), QDate(2026, 12, 20));
    EXPECT_THROW(Tarih(QStringLiteral("31.02.2026")), AppError);
    EXPECT_THROW(Tarih(QStringLiteral("yarın")), AppError);
    QLocale::setDefault(QLocale::c());
}

TEST(QueryHelpers, LogStringReplacesEveryQeldaCaseSensitively) {
    EXPECT_EQ(logConnectionString(QStringLiteral("Initial Catalog=Qelda;Application Name=Qelda")),
              QStringLiteral("Initial Catalog=Qelda_LOGS;Application Name=Qelda_LOGS"));
    EXPECT_EQ(logConnectionString(QStringLiteral("Initial Catalog=qelda")),
              QStringLiteral("Initial Catalog=qelda"));
    EXPECT_EQ(logConnectionString(QStringLiteral("Provider=SQLite;Data Source=/p/Qelda.db")),
              QStringLiteral("Provider=SQLite;Data Source=/p/Qelda_LOGS.db"));
}

class ParkHelpers : public ::testing::Test {
  protected:
    tavro::testing::TempPark park;
    widgets::ScriptedDialogs dialogs;
    Connections conns;
    QueryHelpers helpers{conns.DB};

    void SetUp() override {
        conns.DB.setConnectionString(park.platformConnectionString());
        conns.dbLog.setConnectionString(logConnectionString(park.platformConnectionString()));
    }
};

TEST_F(ParkHelpers, SqlLookupIntegerGivesZeroForNoRowAStoredZeroAndErrors) {
    const int booth = helpers.SqlLookupInteger(
        QStringLiteral("SELECT ID FROM TOUR_PARK_BOOTH WHERE BOOTHNO = :NO"),
        {{QStringLiteral("NO"), QStringLiteral("1")}});
    EXPECT_GT(booth, 0);
    EXPECT_EQ(helpers.SqlLookupInteger(
                  QStringLiteral("SELECT ID FROM TOUR_PARK_BOOTH WHERE BOOTHNO = :NO"),
                  {{QStringLiteral("NO"), QStringLiteral("no-such-booth")}}),
              0);
    EXPECT_EQ(helpers.SqlLookupInteger(QStringLiteral("SELECT 0")), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    EXPECT_EQ(helpers.SqlLookupInteger(QStringLiteral("SELECT ID FROM NO_SUCH_TABLE")), 0);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.first().startsWith(QStringLiteral("Query Calismadi : ")));
    EXPECT_TRUE(dialogs.lastMessage().contains(QStringLiteral("no such table")));
    EXPECT_FALSE(helpers.qL.active());
}

TEST_F(ParkHelpers, QRunLRunsCommandsAndShowsTheirFailureWithTheStatement) {
    helpers.qRunL(QStringLiteral("UPDATE TOUR_PARK_BOOTH SET BOOTHNO = BOOTHNO WHERE 1=0"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    helpers.qRunL(QStringLiteral("DELETE FROM NOWHERE"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastMessage().endsWith(QStringLiteral(" DELETE FROM NOWHERE")));

    auto q = helpers.QRun(QStringLiteral("SELECT ADMINLEVEL FROM STDUSER WHERE ID = :ID"),
                          {{QStringLiteral("ID"), -1}});
    EXPECT_TRUE(q->active());
    EXPECT_TRUE(q->eof());
    EXPECT_THROW(helpers.QRun(QStringLiteral("SELECT * FROM NOWHERE")), AppError);
}

TEST_F(ParkHelpers, AttemptLogStampsEveryPost) {
    os::Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(14, 5, 6)));
    AttemptLog tLog(conns.dbLog);
    tLog.open();
    tLog.setStamp(QStringLiteral("Ayşe Kasiyer"), QStringLiteral("BOOTH-PC-WITH-A-VERY-LONG-NAME"));
    tLog.insert();
    tLog.setField(QStringLiteral("ACTION"), QStringLiteral("Bilet İptal"));
    tLog.setField(QStringLiteral("RECID"), QStringLiteral("42"));
    tLog.setField(QStringLiteral("MODELNAME"), QStringLiteral("overwritten"));
    const QVariant id = tLog.post();
    EXPECT_FALSE(id.isNull());
    EXPECT_THROW(tLog.setField(QStringLiteral("NO_SUCH_FIELD"), 1), AppError);

    const sql::ResultSet rs =
        conns.dbLog.execute(QStringLiteral("SELECT ACTION, MODELNAME, ACTIONTIME, IPADDRESS, RECID "
                                           "FROM STDLOGATTEMPT WHERE ID = :ID"),
                            {{QStringLiteral("ID"), id}});
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, QStringLiteral("ACTION")).toString(), QStringLiteral("Bilet İptal"));
    EXPECT_EQ(rs.value(0, QStringLiteral("MODELNAME")).toString(), QStringLiteral("Ayşe Kasiyer"));
    EXPECT_EQ(rs.value(0, QStringLiteral("ACTIONTIME")).toDateTime(),
              QDateTime(QDate(2026, 12, 20), QTime(14, 5, 6)));
    // "PC: " + the name, cut to the column's 20 characters rather than failing the post.
    EXPECT_EQ(rs.value(0, QStringLiteral("IPADDRESS")).toString(),
              QStringLiteral("PC: BOOTH-PC-WITH-A-"));
    os::Clock::reset();
}

TEST_F(ParkHelpers, ApplyConnectionStringsReadsInvertedStringsAndTheTestRule) {
    QTemporaryDir appDir, configDir;
    setAppDir(appDir.path());
    qputenv("TAVRO_CONFIG_DIR", configDir.path().toUtf8());
    const QString main = park.platformConnectionString();
    const QString test = QStringLiteral("Provider=SQLite;Data Source=") + park.dir() +
                         QStringLiteral("/Qelda.db;Mode=Test");
    DatabaseIniWrite(QStringLiteral("Sql Server Params"), QStringLiteral("Param1"),
                     InvertText(main));
    DatabaseIniWrite(QStringLiteral("Test Sql Server Params"), QStringLiteral("Param1"),
                     InvertText(test));
    DatabaseIniWrite(QStringLiteral("EntDb Sql Server Params"), QStringLiteral("Param1"),
                     InvertText(park.erpConnectionString()));

    Connections c;
    c.ApplyConnectionStrings();
    EXPECT_EQ(c.DB.connectionString(), main);
    EXPECT_EQ(c.dbLog.connectionString(), logConnectionString(main));
    EXPECT_EQ(c.dbEnt.connectionString(), park.erpConnectionString());
    EXPECT_TRUE(c.uniDb.connectionString().isEmpty());
    // The ODBC driver is the workstation's setting, written with its default on the first run.
    EXPECT_EQ(sql::odbcDriver(), sql::defaultOdbcDriver());
    EXPECT_EQ(
        ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("ODBC Surucusu"), QString()),
        sql::defaultOdbcDriver());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(c.dbLog.execute(QStringLiteral("SELECT COUNT(*) FROM STDLOGATTEMPT")).rowCount(), 1);

    c.testBuild = true;
    c.ApplyConnectionStrings();
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Test Exe de Çalışıyorsunuz.")});
    EXPECT_EQ(c.DB.connectionString(), test);
    EXPECT_EQ(c.dbLog.connectionString(), logConnectionString(test));
    EXPECT_EQ(c.dbEnt.connectionString(), park.erpConnectionString());

    os::IniFile(configIniPath())
        .writeString(QStringLiteral("Sistem"), QStringLiteral("ODBC Surucusu"),
                     QStringLiteral("ODBC Driver 18 for SQL Server"));
    c.ApplyConnectionStrings();
    EXPECT_EQ(sql::odbcDriver(), QStringLiteral("ODBC Driver 18 for SQL Server"));
    qunsetenv("TAVRO_CONFIG_DIR");
}
