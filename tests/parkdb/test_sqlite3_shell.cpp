// The stock sqlite3 shell on a park, with the park's loadable extension: it reads every view as
// the booth does, checks and rebuilds the file, writes through the GUID index without harming it,
// and reloads its own dump. Skipped where the shell is not installed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "kit/sql/connection.h"
#include "tests/support/temppark.h"

using tavro::testing::RawDb;
using tavro::testing::TempPark;

namespace {

// Runs the sqlite3 command-line shell as a separate process on a temporary park and compares its
// answers with the client's or with known results. The shell helper feeds a script to standard
// input and hands back exit code, output and errors as one ShellRun. The fixture finds the program
// first and skips the test if there is none. Each test has its own park, so rows written or files
// added by one don't reach another.
struct ShellRun {
    int exitCode = -1;
    QString out, err;
};

// Runs the shell on `file` with the extension loaded (unless `plain`), `script` on its input.
ShellRun shell(const QString& program, const QString& file, const QString& script,
               bool plain = false) {
    // -bail ends the run at the first failing statement with a non-zero exit code, so an error in
    // the middle of a script shows in exitCode.
    QStringList args = {QStringLiteral("-batch"), QStringLiteral("-bail")};
    // -cmd is carried out before standard input is read, so the extension's collations and
    // functions exist when the script's first statement is prepared.
    if (!plain)
        args << QStringLiteral("-cmd")
             << QStringLiteral(".load ") + QStringLiteral(TAVRO_PARK_EXTENSION);
    args << file;
    QProcess p;
    p.start(program, args);
    p.write(script.toUtf8());
    // End of input is what makes the shell exit; with the channel open it would wait for more
    // until the 30-second limit below.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class StockShell : public ::testing::Test {
  protected:
    void SetUp() override {
        program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        // A skip in SetUp also keeps the test body from running, so the tests can rely on program
        // being set.
        if (program.isEmpty())
            GTEST_SKIP() << "sqlite3 is not installed here; the stock shell cannot be tried";
    }
    QString program;
    TempPark park;
};

}  // namespace

TEST_F(StockShell, ReadsEveryViewAsTheBoothDoes) {
    tavro::sql::Connection booth;
    booth.setConnectionString(park.platformConnectionString());
    const auto views = booth.execute(
        QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'view' ORDER BY name"));
    ASSERT_GE(views.rowCount(), 8);
    QString script;
    QStringList expected;
    for (const QVariantList& v : views.rows) {
        const QString name = v[0].toString();
        // Both %1 marks take the view name, and the shell prints one name=count line for each
        // view, for example VW_TOURTICKETLIST=7 for the seven demo tickets. The expected lines are
        // added in the same loop, so the order agrees.
        script += QStringLiteral("SELECT '%1=' || COUNT(*) FROM \"%1\";\n").arg(name);
        expected << QStringLiteral("%1=%2").arg(name).arg(
            booth.execute(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(name)).scalar().toInt());
    }
    booth.close();
    const ShellRun r = shell(program, park.file(), script);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().split(u'\n'), expected);
    // Without the extension the shell cannot read the views at all.
    const ShellRun plain = shell(program, park.file(),
                                 QStringLiteral("SELECT COUNT(*) FROM VW_TOURTICKETLIST;"), true);
    EXPECT_NE(plain.exitCode, 0);
    EXPECT_TRUE(plain.err.contains(QStringLiteral("collation"))) << plain.err.toStdString();
}

TEST_F(StockShell, ChecksRebuildsAndWritesSafely) {
    // The key goes in with braces and lower case and is looked up bare in capitals. INDEXED BY
    // makes the statement fail if that index can't serve it, so the count proves the index entry.
    // Casing follows Turkish rules: 'ş' becomes 'Ş' and 'I' becomes the dotless 'ı'. The second
    // integrity check covers the written row after REINDEX and VACUUM.
    const QString script = QStringLiteral(
        "PRAGMA integrity_check;\n"
        "INSERT INTO PACKAGETOUR_RESERVATION_GUEST (UID, RESID, NAME, SURNAME) VALUES "
        "('{abcdef01-2345-4678-9abc-def012345678}', 1, 'şule', 'Işık');\n"
        "SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST INDEXED BY IX_GUEST_UID "
        "WHERE UID = 'ABCDEF01-2345-4678-9ABC-DEF012345678';\n"
        "SELECT UPPER(NAME) || ' ' || LOWER(SURNAME) FROM PACKAGETOUR_RESERVATION_GUEST "
        "WHERE NAME = 'ŞULE';\n"
        "REINDEX;\nVACUUM;\nPRAGMA integrity_check;\n");
    const ShellRun r = shell(program, park.file(), script);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The insert, REINDEX and VACUUM print nothing, which leaves four lines.
    EXPECT_EQ(r.out.trimmed().split(u'\n'),
              (QStringList{QStringLiteral("ok"), QStringLiteral("1"),
                           QString::fromUtf8("ŞULE ışık"), QStringLiteral("ok")}));
    // The booth finds the row the shell wrote, by the key in its own form.
    RawDb db(park.file());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST "
                                       "WHERE UID = ?1"),
                        {QStringLiteral("abcdef01-2345-4678-9abc-def012345678")})
                  .toInt(),
              1);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(StockShell, ReloadsItsOwnDump) {
    const ShellRun dump = shell(program, park.file(), QStringLiteral(".dump\n"));
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    // This file doesn't exist yet; the shell creates it while running the dump. The extension is
    // loaded for that run too, because the dumped schema names its collations.
    const QString copy = park.dir() + QStringLiteral("/Reloaded.db");
    const ShellRun load = shell(program, copy, dump.out);
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString();
    const QString check = QStringLiteral(
        "PRAGMA integrity_check;\n"
        "SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST;\n"
        "SELECT COUNT(*) FROM VW_TOURTICKETLIST;\n");
    const ShellRun a = shell(program, park.file(), check);
    const ShellRun b = shell(program, copy, check);
    ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
    // The first line is the copy's own integrity check; comparing the full outputs then matches
    // its guest and ticket counts with the source park.
    EXPECT_TRUE(b.out.startsWith(QStringLiteral("ok\n")));
    EXPECT_EQ(a.out, b.out);
}
