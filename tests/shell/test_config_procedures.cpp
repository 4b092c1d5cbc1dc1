#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "kit/sql/connection.h"
#include "kit/sql/routines.h"
#include "shell/config.h"

using namespace tavro;

namespace {

// Stand-ins for the two configuration procedures: they record what the client
// passed and answer with whatever the test put into `answer`.
struct Recorder {
    QHash<QString, QVariant> args;
    QVariant answer;
    bool noRow = false;
    bool fail = false;
};
Recorder g_rec;

sql::ResultSet answerFrom(sql::ProcedureCall& call, const QStringList& names) {
    g_rec.args.clear();
    for (const QString& n : names) g_rec.args.insert(n, call.arg(n));
    if (g_rec.fail) throw sql::SqlError(QStringLiteral("Invalid object name 'STDCONFIG'."));
    sql::ResultSet rs;
    rs.addColumn(QStringLiteral("VALUE"), QMetaType::QString);
    rs.addColumn(QStringLiteral("OTHER"), QMetaType::QString);
    if (!g_rec.noRow) rs.rows.append({g_rec.answer, QStringLiteral("second column")});
    return rs;
}

class ConfigProcedures : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    sql::Connection db;
    static void SetUpTestSuite() {
        const QStringList std{QStringLiteral("@PROGNAME"), QStringLiteral("@SECTIONSTR"),
                              QStringLiteral("@KEYSTR"), QStringLiteral("@DEFAULTVALUE")};
        const QStringList portal{QStringLiteral("@PORTALID"), QStringLiteral("@KEYSTR"),
                                 QStringLiteral("@DEFAULTVALUE")};
        auto& reg = sql::RoutineRegistry::global();
        reg.addProcedure({QStringLiteral("SP_READSTDCONFIG"), std,
                          [std](sql::ProcedureCall& c) { return answerFrom(c, std); }});
        reg.addProcedure({QStringLiteral("SP_READPORTALCONFIG"), portal,
                          [portal](sql::ProcedureCall& c) { return answerFrom(c, portal); }});
    }
    void SetUp() override {
        g_rec = Recorder{};
        const QString file = tmp.filePath(QStringLiteral("Qelda.db"));
        QFile empty(file);  // an empty file is an empty SQLite database
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        db.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
    }
};

TEST_F(ConfigProcedures, StdConfigPassesItsArgumentsAndReadsTheFirstColumn) {
    g_rec.answer = QStringLiteral("1");
    const QString key = QStringLiteral("Yazarkasa Fislerini Fislimitine Gore Bolerek Kes");
    EXPECT_EQ(shell::ReadStdConfig(db, QStringLiteral("Tavro"), key, QStringLiteral("0")),
              QStringLiteral("1"));
    EXPECT_EQ(g_rec.args.value(QStringLiteral("@PROGNAME")), QStringLiteral("Tavro"));
    EXPECT_EQ(g_rec.args.value(QStringLiteral("@SECTIONSTR")), QStringLiteral("Tavro"));
    EXPECT_EQ(g_rec.args.value(QStringLiteral("@KEYSTR")), key);
    EXPECT_EQ(g_rec.args.value(QStringLiteral("@DEFAULTVALUE")), QStringLiteral("0"));

    g_rec.answer = 1200;  // a number comes back as its text
    EXPECT_EQ(shell::ReadStdConfig(db, QStringLiteral("Tavro"),
                                   QStringLiteral("Yazarkasa Fis Limiti"), QStringLiteral("1200")),
              QStringLiteral("1200"));
}

TEST_F(ConfigProcedures, PortalConfigNullAndNoRowGiveEmptyText) {
    const QString key =
        QStringLiteral("PC:KASA1 Tavro:7 Mac:00-1A-2B-3C-4D-5E Yazarkasa Fis Kesilmesin");
    g_rec.answer = QStringLiteral("3");
    EXPECT_EQ(shell::ReadPortalConfig(db, QStringLiteral("282"), key, QStringLiteral("0")),
              QStringLiteral("3"));
    EXPECT_EQ(g_rec.args.value(QStringLiteral("@PORTALID")), QStringLiteral("282"));
    EXPECT_EQ(g_rec.args.value(QStringLiteral("@KEYSTR")), key);
    EXPECT_EQ(g_rec.args.value(QStringLiteral("@DEFAULTVALUE")), QStringLiteral("0"));

    g_rec.answer = QVariant();
    EXPECT_EQ(shell::ReadPortalConfig(db, QStringLiteral("282"), key, QStringLiteral("0")),
              QString());
    g_rec.noRow = true;
    EXPECT_EQ(shell::ReadPortalConfig(db, QStringLiteral("282"), key, QStringLiteral("0")),
              QString());
}

TEST_F(ConfigProcedures, DatabaseErrorsReachTheCaller) {
    g_rec.fail = true;
    try {
        shell::ReadStdConfig(db, QStringLiteral("Tavro"), QStringLiteral("k"), QStringLiteral("d"));
        FAIL() << "no error raised";
    } catch (const sql::SqlError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Invalid object name 'STDCONFIG'."));
    }
    sql::Connection broken;  // no connection string: the driver's refusal comes through
    EXPECT_THROW(shell::ReadPortalConfig(broken, QStringLiteral("282"), QStringLiteral("k"), {}),
                 sql::SqlError);
}

}  // namespace
