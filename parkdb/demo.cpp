// The demo park: the platform's reference data for portal 282 and a few finished sales.
#include "parkdb/demo.h"

#include <QDir>
#include <QRandomGenerator>
#include <future>
#include <vector>

#include "kit/sql/sqlite.h"
#include "parkdb/generator.h"
#include "parkdb/parkdb.h"
#include "parkdb/password.h"
#include "parkdb/schema.h"

namespace tavro::parkdb {

void addDemoReferenceData(sqlite3* db, const QDate& today);  // demo_data.cpp
void addDemoSales(sqlite3* db, const QDate& today);          // demo_sales.cpp

namespace {

using namespace tavro::sql;

struct DemoUser {
    int id;
    const char* email;
    const char* first;
    const char* last;
    int level;
};

const DemoUser kUsers[] = {
    {1, "yonetici@tavro.park", "Yasemin", "Yönetici", 10},
    {2, "sef@tavro.park", "Serkan", "Şef", 9},
    {3, "yetkili@tavro.park", "Yusuf", "Yetkili", 5},
    {4, "kasiyer@tavro.park", "Kader", "Kasiyer", 1},
    {5, "stajyer@tavro.park", "Sinem", "Stajyer", 0},
};

// A password of letters and digits that is easy to type from a printout.
QString newPassword() {
    static const char kChars[] = "abcdefghjkmnpqrstuvwxyz23456789";
    QString p;
    for (int i = 0; i < 10; ++i)
        p.append(QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)]));
    return p;
}

}  // namespace

DemoPark createDemoPark(const QString& dir, const QDate& today) {
    if (!today.isValid()) throw AppError(QStringLiteral("Geçersiz tarih."));
    createSchema(dir);
    DemoPark park;
    park.dir = QDir(dir).absolutePath();
    park.boothNo = QStringLiteral("1");

    // Each demo park gets its own passwords: none is written in the program, and only their
    // salted hashes are stored. The slow hashes are made side by side.
    QStringList passwords;
    std::vector<std::future<QString>> hashes;
    for (size_t i = 0; i < std::size(kUsers); ++i) {
        passwords.append(newPassword());
        hashes.push_back(
            std::async(std::launch::async, [p = passwords.last()] { return hashPassword(p); }));
    }

    ParkHandle h(QDir(dir).absoluteFilePath(kPlatformFile));
    sqlite3* db = h.get();
    lite::execScript(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        addDemoReferenceData(db, today);
        lite::Stmt stdUser(db,
                           "INSERT INTO STDUSER (ID, ADMINLEVEL, FULLNAME, FIRSTNAME, LASTNAME, "
                           "EMAIL, ISDISABLED) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0)");
        lite::Stmt portal(db,
                          "INSERT INTO PORTAL_USER (ID, PORTALID, EMAIL, PASSWORDHASH, NAME, "
                          "STDUSERID, ISCORP, ISDISABLED, ISDELETED) "
                          "VALUES (?1, 282, ?2, ?3, ?4, ?1, 1, 0, 0)");
        for (size_t i = 0; i < std::size(kUsers); ++i) {
            const DemoUser& u = kUsers[i];
            const QString email = QString::fromUtf8(u.email);
            const QString full = QString::fromUtf8(u.first) + u' ' + QString::fromUtf8(u.last);
            const QString& password = passwords[int(i)];
            stdUser.bind(1, u.id)
                .bind(2, u.level)
                .bind(3, full)
                .bind(4, QString::fromUtf8(u.first));
            stdUser.bind(5, QString::fromUtf8(u.last)).bind(6, email);
            stdUser.exec();
            stdUser.reset();
            portal.bind(1, u.id).bind(2, email).bind(3, hashes[i].get()).bind(4, full);
            portal.exec();
            portal.reset();
            park.logins.append({email, password, u.level});
        }
        addDemoSales(db, today);
        lite::execScript(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    h.checkpoint();
    return park;
}

}  // namespace tavro::parkdb
