// Turkish text as a Turkish case-insensitive server collation treats it: equality, order,
// UPPER/LOWER and LIKE, on an indexed and an unindexed column, and the index still used.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "kit/sql/connection.h"
#include "kit/sql/sqlite.h"
#include "kit/sql/tsql.h"
#include "tests/kit/sql/emptydatabase.h"

using namespace tavro::sql;

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

class TurkishText : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tavro::testing::openEmptyDatabase(dir, conn));
        conn.execute(QStringLiteral(
            "CREATE TABLE PEOPLE (ID INTEGER PRIMARY KEY, NAME NVARCHAR(50) COLLATE TURKISH_CI_AS,"
            " NOTE NVARCHAR(50) COLLATE TURKISH_CI_AS)"));
        conn.execute(QStringLiteral("CREATE INDEX IX_PEOPLE_NAME ON PEOPLE (NAME)"));
        const char* names[] = {"Zeynep", "Ümit",  "Çağla", "Şule",  "İpek",  "Irmak", "Cem",
                               "Oya",    "Öykü",  "Sema",  "Umut",  "Dilek", "Gül",   "Ğ",
                               "AYŞE",   "ayşe",  "Ayten", "ılık",  "ILIK",  "Ali",   "ALI",
                               "GÜNLÜK", "Émile", "Ebru",  "Pelin", "Tuna",  "Veli"};
        int id = 1;
        for (const char* n : names)
            conn.execute(QStringLiteral("INSERT INTO PEOPLE (ID, NAME, NOTE) VALUES (:ID, :N, :N)"),
                         {{QStringLiteral("ID"), id++}, {QStringLiteral("N"), u8(n)}});
    }

    QStringList column(const QString& sql) {
        QStringList out;
        for (const QVariantList& row : conn.execute(sql).rows) out << row.value(0).toString();
        return out;
    }

    // The plan SQLite picks for the statement as the connection sends it.
    QString plan(const QString& tsql) {
        const QString sqlite = tavro::sql::tsql::translate(tsql).steps.value(0).sql;
        QString out;
        for (const QVariantList& row :
             lite::query(conn.sqliteHandle(), QStringLiteral("EXPLAIN QUERY PLAN ") + sqlite).rows)
            out += row.value(3).toString() + u'\n';
        return out;
    }

    QTemporaryDir dir;
    Connection conn;
};

}  // namespace

TEST_F(TurkishText, EqualityFollowsTheTurkishLetterPairs) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"AYŞE", "ayşe", true},    {"GÜNLÜK", "günlük", true}, {"ali", "ALİ", true},
        {"ali", "ALI", false},     {"ılık", "ILIK", true},     {"ılık", "İLİK", false},
        {"Çağla", "ÇAĞLA", true},  {"Cagla", "Çağla", false},  {"Émile", "émile", true},
        {"Émile", "Emile", false}, {"Öykü", "ÖYKÜ", true},     {"Şule", "sule", false},
    };
    for (const auto& c : cases) {
        for (const char* col : {"NAME", "NOTE"}) {  // with and without an index
            SCOPED_TRACE(std::string(c.a) + " / " + c.b + " on " + col);
            const QString sql =
                QStringLiteral("SELECT COUNT(*) FROM PEOPLE WHERE %1 = :A").arg(QLatin1String(col));
            const int rows = conn.execute(sql, {{QStringLiteral("A"), u8(c.a)}}).scalar().toInt();
            const bool stored = rows > 0;
            // Compare the two values directly too: the collation decides, not the data.
            const bool same =
                conn.execute(QStringLiteral("SELECT :A = :B COLLATE TURKISH_CI_AS"),
                             {{QStringLiteral("A"), u8(c.a)}, {QStringLiteral("B"), u8(c.b)}})
                    .scalar()
                    .toBool();
            EXPECT_EQ(same, c.equal);
            if (stored && c.equal) {
                const int other =
                    conn.execute(sql, {{QStringLiteral("A"), u8(c.b)}}).scalar().toInt();
                EXPECT_EQ(other, rows);
            }
        }
    }
}

TEST_F(TurkishText, SortsInTheTurkishAlphabet) {
    const QStringList expected = {
        u8("ALI"),   u8("Ali"),   u8("AYŞE"),  u8("ayşe"), u8("Ayten"),  u8("Cem"),   u8("Çağla"),
        u8("Dilek"), u8("Ebru"),  u8("Émile"), u8("Gül"),  u8("GÜNLÜK"), u8("Ğ"),     u8("ılık"),
        u8("ILIK"),  u8("Irmak"), u8("İpek"),  u8("Oya"),  u8("Öykü"),   u8("Pelin"), u8("Sema"),
        u8("Şule"),  u8("Tuna"),  u8("Umut"),  u8("Ümit"), u8("Veli"),   u8("Zeynep")};
    // Equal names keep their insertion order: the row id breaks the tie.
    for (const char* col : {"NAME", "NOTE"})
        EXPECT_EQ(
            column(QStringLiteral("SELECT %1 FROM PEOPLE ORDER BY %1, ID").arg(QLatin1String(col))),
            expected)
            << col;
}

TEST_F(TurkishText, UpperAndLowerUseTheTurkishPairs) {
    const struct {
        const char* in;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"Güneş Turizm", "GÜNEŞ TURİZM", "güneş turizm"},
        {"IŞIK İzmir", "IŞIK İZMİR", "ışık izmir"},
        {"çiğdem öğün", "ÇİĞDEM ÖĞÜN", "çiğdem öğün"},
        {"Émile ß 123", "ÉMİLE ß 123", "émile ß 123"},
    };
    for (const auto& c : cases) {
        const ResultSet rs = conn.execute(QStringLiteral("SELECT UPPER(:T), LOWER(:T)"),
                                          {{QStringLiteral("T"), u8(c.in)}});
        EXPECT_EQ(rs.value(0, 0).toString(), u8(c.upper)) << c.in;
        EXPECT_EQ(rs.value(0, 1).toString(), u8(c.lower)) << c.in;
    }
    EXPECT_TRUE(conn.execute(QStringLiteral("SELECT UPPER(NULL)")).scalar().isNull());
}

TEST_F(TurkishText, LikePrefixesFindEveryCaseAndUseTheIndex) {
    const QStringList notAOrC = {
        u8("Cem"),  u8("Dilek"), u8("Ebru"),  u8("Émile"), u8("Gül"),  u8("GÜNLÜK"), u8("Ğ"),
        u8("ılık"), u8("ILIK"),  u8("Irmak"), u8("İpek"),  u8("Oya"),  u8("Öykü"),   u8("Pelin"),
        u8("Sema"), u8("Şule"),  u8("Tuna"),  u8("Umut"),  u8("Ümit"), u8("Veli"),   u8("Zeynep")};
    const struct {
        const char* filter;  // a column filter as the booth writes it
        QStringList names;
    } cases[] = {
        {" ([NAME] LIKE 'ayş%')", {u8("AYŞE"), u8("ayşe")}},
        {" ([NAME] LIKE 'günl%')", {u8("GÜNLÜK")}},
        {" ([NAME] LIKE 'ILI%')", {u8("ılık"), u8("ILIK")}},
        {" ([NAME] LIKE 'i%')", {u8("İpek")}},
        {" ([NAME] LIKE 'ç%')", {u8("Çağla")}},
        {" ([NAME] LIKE '%LÜK')", {u8("GÜNLÜK")}},
        {" ([NAME] LIKE 'A_i%')", {u8("Ali")}},
        {"NOT ( ([NAME] LIKE 'A%') OR  ([NAME]  LIKE  'Ç%'))", notAOrC},
    };
    for (const auto& c : cases) {
        for (const char* col : {"NAME", "NOTE"}) {  // with and without an index
            QString filter = u8(c.filter);
            filter.replace(QStringLiteral("[NAME]"),
                           QStringLiteral("[%1]").arg(QLatin1String(col)));
            EXPECT_EQ(
                column(QStringLiteral("SELECT %1 FROM PEOPLE WITH(NOLOCK) WHERE %2 ORDER BY %1, ID")
                           .arg(QLatin1String(col), filter)),
                c.names)
                << col << c.filter;
        }
    }
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM PEOPLE WHERE ([NAME] LIKE 'ayş%')"))
                    .contains(QStringLiteral("IX_PEOPLE_NAME")));
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM PEOPLE WHERE NAME = 'günlük'"))
                    .contains(QStringLiteral("IX_PEOPLE_NAME")));
}
