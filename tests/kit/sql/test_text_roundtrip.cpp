// Every string reaches the database and comes back exactly: as a parameter, as a quoted literal
// (as the booth's SqlStr writes one) and through a routine; what cannot be stored is refused
// with a clear text and writes nothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "kit/sql/connection.h"
#include "kit/sql/routines.h"
#include "kit/sql/sqlite.h"
#include "tests/kit/sql/emptydatabase.h"

using namespace tavro::sql;

namespace {

QString chars(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units) s.append(QChar(u));
    return s;
}

// The literal the booth's SqlStr writes: quotes doubled, nothing else changed.
QString sqlStr(QString s) { return u'\'' + s.replace(u'\'', QStringLiteral("''")) + u'\''; }

class TextRoundTrip : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ScalarFunctionDef echo;
        echo.name = QStringLiteral("TEST_ECHO");
        echo.argCount = 1;
        echo.fn = [](const QVariantList& args) { return args.value(0); };
        RoutineRegistry::global().addScalarFunction(echo);
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tavro::testing::openEmptyDatabase(dir, conn));
        conn.execute(QStringLiteral(
            "CREATE TABLE T (ID INTEGER PRIMARY KEY, S NVARCHAR(4000) COLLATE TURKISH_CI_AS)"));
    }

    int rows() { return conn.execute(QStringLiteral("SELECT COUNT(*) FROM T")).scalar().toInt(); }

    QTemporaryDir dir;
    Connection conn;
};

}  // namespace

TEST_F(TextRoundTrip, HostileStringsComeBackExactly) {
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"leading U+FEFF", chars({0xFEFF, u'A', u'l', u'i'})},
        {"leading U+FFFE", chars({0xFFFE, u'A', u'l', u'i'})},
        {"U+FEFF alone", chars({0xFEFF})},
        {"surrogate pair", chars({u'x', 0xD83D, 0xDE00, u'y'})},
        {"NUL inside", chars({u'a', 0, u'b', 0})},
        {"quotes and Turkish", QString::fromUtf8("O'Neil İĞŞ ''")},
        {"empty", QStringLiteral("")},
        {"100 kB", QString(100 * 1024, QChar(0x15F))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        conn.execute(QStringLiteral("DELETE FROM T"));
        conn.execute(QStringLiteral("INSERT INTO T (ID, S) VALUES (1, :S)"),
                     {{QStringLiteral("S"), c.text}});
        conn.execute(QStringLiteral("INSERT INTO T (ID, S) VALUES (2, %1)").arg(sqlStr(c.text)));
        const ResultSet rs = conn.execute(QStringLiteral("SELECT S, LENGTH(S) FROM T ORDER BY ID"));
        ASSERT_EQ(rs.rowCount(), 2);
        for (int r = 0; r < 2; ++r) {
            const QString back = rs.value(r, 0).toString();
            EXPECT_EQ(back.size(), c.text.size()) << "row " << r;
            EXPECT_TRUE(back == c.text) << "row " << r;
            EXPECT_FALSE(rs.value(r, 0).isNull());
        }
        // Found again by the value itself, and returned unchanged by a routine.
        EXPECT_EQ(conn.execute(QStringLiteral("SELECT COUNT(*) FROM T WHERE S = :S"),
                               {{QStringLiteral("S"), c.text}})
                      .scalar()
                      .toInt(),
                  2);
        EXPECT_TRUE(
            conn.execute(QStringLiteral("SELECT TEST_ECHO(:S)"), {{QStringLiteral("S"), c.text}})
                .scalar()
                .toString() == c.text);
    }
}

TEST_F(TextRoundTrip, LoneSurrogatesAreRefusedAndWriteNothing) {
    const QString lone[] = {chars({u'a', 0xD800, u'b'}), chars({0xDC00}), chars({u'x', 0xD83D})};
    for (const QString& s : lone) {
        try {
            conn.execute(QStringLiteral("INSERT INTO T (ID, S) VALUES (1, :S)"),
                         {{QStringLiteral("S"), s}});
            ADD_FAILURE() << "stored a lone surrogate";
        } catch (const SqlError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("vekil karakter")))
                << e.text().toStdString();
        }
        EXPECT_THROW(
            conn.execute(QStringLiteral("INSERT INTO T (ID, S) VALUES (1, %1)").arg(sqlStr(s))),
            SqlError);
        EXPECT_EQ(rows(), 0);
    }
    // A NUL outside any literal cannot be part of a statement.
    EXPECT_THROW(
        conn.execute(QStringLiteral("SELECT 1") + QChar(0) + QStringLiteral("; DELETE FROM T")),
        SqlError);
}
