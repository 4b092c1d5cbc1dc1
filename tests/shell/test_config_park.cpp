#include <gtest/gtest.h>

#include "kit/sql/connection.h"
#include "shell/config.h"
#include "tests/support/temppark.h"

using namespace tavro;

namespace {

// The readers against the embedded platform's own procedures, on a fresh demo park.
class ConfigOnPark : public ::testing::Test {
  protected:
    tavro::testing::TempPark park;
    sql::Connection db;
    void SetUp() override { db.setConnectionString(park.platformConnectionString()); }
};

TEST_F(ConfigOnPark, StdConfigGivesStoredValueOrDefault) {
    const QString key = QStringLiteral("Yazarkasa Fislerini Fislimitine Gore Bolerek Kes");
    tavro::testing::RawDb raw(park.file());
    raw.exec(QStringLiteral("DELETE FROM STDCONFIG WHERE KEYSTR = ?1"), {key});

    EXPECT_EQ(shell::ReadStdConfig(db, QStringLiteral("Tavro"), key, QStringLiteral("0")),
              QStringLiteral("0"));
    raw.exec(QStringLiteral("UPDATE STDCONFIG SET VALUESTR = '1' WHERE PROGNAME = 'Tavro' AND "
                            "SECTIONSTR = 'Tavro' AND KEYSTR = ?1"),
             {key});
    EXPECT_EQ(shell::ReadStdConfig(db, QStringLiteral("Tavro"), key, QStringLiteral("0")),
              QStringLiteral("1"));
}

TEST_F(ConfigOnPark, PortalConfigReadsThePortalsKeys) {
    const QString key = QStringLiteral("Analizler Admin Level Seviyesi");
    tavro::testing::RawDb raw(park.file());
    raw.exec(QStringLiteral("DELETE FROM PORTAL_CONFIG WHERE KEYSTR = ?1"), {key});
    raw.exec(QStringLiteral("INSERT INTO PORTAL_CONFIG (PORTALID, KEYSTR, VALUESTR) "
                            "VALUES (999, ?1, '3')"),
             {key});

    // Another portal's value does not leak into ours; ours is recorded with the default.
    EXPECT_EQ(shell::ReadPortalConfig(db, QStringLiteral("282"), key, QStringLiteral("8")),
              QStringLiteral("8"));
    EXPECT_EQ(shell::ReadPortalConfig(db, QStringLiteral("999"), key, QStringLiteral("8")),
              QStringLiteral("3"));
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT VALUESTR FROM PORTAL_CONFIG WHERE PORTALID = 282 "
                                        "AND KEYSTR = ?1"),
                         {key})
                  .toString(),
              QStringLiteral("8"));
}

}  // namespace
