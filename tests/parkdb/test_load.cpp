// A small run of the load tool: booth processes selling at once on one demo park lose no sale,
// meet no lock error, and leave the park consistent.
#include <gtest/gtest.h>

#include <QProcess>

#include "parkdb/loadbooth.h"
#include "tests/support/temppark.h"

using tavro::testing::RawDb;
using tavro::testing::TempPark;

TEST(LoadTool, BoothsSellingAtOnceLoseNothing) {
    TempPark park;
    QProcess tool;
    tool.start(QStringLiteral(TAVRO_PARKDB_TOOL),
               {QStringLiteral("load"), park.dir(), QStringLiteral("--booths"), QStringLiteral("4"),
                QStringLiteral("--sales"), QStringLiteral("15"), QStringLiteral("--logins"),
                QStringLiteral("3"), QStringLiteral("--quota"), QStringLiteral("6")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_EQ(tool.exitCode(), 0) << out.toStdString() << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("hata: 0 (kilit hatası: 0)"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Giriş: 7 başarılı, 0 başarısız")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Sonuç: BAŞARILI")));

    // The park itself, read apart from the tool's own checks.
    RawDb db(park.file());
    const qint64 sales =
        db.scalar(QStringLiteral("SELECT COUNT(DISTINCT OPERATIONID) FROM PACKAGETOUR_RESERVATION "
                                 "WHERE CREATORID BETWEEN ?1 AND ?1 + 10"),
                  {tavro::parkdb::kLoadFirstUser})
            .toLongLong();
    EXPECT_GT(sales, 30);
    EXPECT_EQ(db.scalar(QStringLiteral(
                            "SELECT COUNT(*) - COUNT(DISTINCT PNR) FROM PACKAGETOUR_RESERVATION"))
                  .toInt(),
              0);
    // Six seats of the limited ride: run out, refused, never oversold.
    EXPECT_TRUE(out.contains(QStringLiteral("ret nedeni: Kontenjan yetersiz")))
        << out.toStdString();
    const auto ride =
        db.query(QStringLiteral(
                     "SELECT QUOTA, RESCOUNT, (SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST "
                     "G JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID WHERE R.PACKAGETOURID = "
                     "P.ID) FROM PACKAGETOUR P WHERE ID = ?1"),
                 {tavro::parkdb::kLoadLimitedProduct});
    EXPECT_EQ(ride.value(0, 0).toInt(), 6);
    EXPECT_EQ(ride.value(0, 1).toInt(), ride.value(0, 2).toInt());
    EXPECT_LE(ride.value(0, 2).toInt(), 6);
    EXPECT_GE(ride.value(0, 2).toInt(), 4);
    // Only salted hashes of the run's passwords are stored.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PORTAL_USER WHERE EMAIL LIKE "
                                       "'yuk%' AND PASSWORDHASH LIKE 'pbkdf2-sha256$%'"))
                  .toInt(),
              5);
}

TEST(LoadTool, RefusesBadArgumentsAndAMissingPark) {
    for (const QStringList& args :
         {QStringList{QStringLiteral("load"), QStringLiteral("/nonexistent/park")},
          QStringList{QStringLiteral("load"), QStringLiteral("/tmp"), QStringLiteral("--booths"),
                      QStringLiteral("0")},
          QStringList{QStringLiteral("load"), QStringLiteral("/tmp"), QStringLiteral("--sales"),
                      QStringLiteral("-3")}}) {
        QProcess tool;
        tool.start(QStringLiteral(TAVRO_PARKDB_TOOL), args);
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_NE(tool.exitCode(), 0) << args.join(u' ').toStdString();
        EXPECT_FALSE(tool.readAllStandardError().isEmpty());
    }
}
