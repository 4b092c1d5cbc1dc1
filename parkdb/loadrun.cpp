#include "parkdb/loadrun.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <vector>

#include "kit/os/apperror.h"
#include "kit/sql/sqlite.h"
#include "parkdb/loadbooth.h"
#include "parkdb/parkdb.h"
#include "parkdb/password.h"
#include "parkdb/schema.h"

namespace tavro::parkdb {

namespace {

using namespace tavro::sql;

QString randomPassword() {
    static const char kChars[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString p;
    for (int i = 0; i < 16; ++i)
        p.append(QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)]));
    return p;
}

struct Prepared {
    QList<QString> passwords;  // per booth number, 1-based at index booth - 1
    qint64 lastReservation = 0;
    qint64 limitedSoldBefore = 0;
    int quota = 0;
};

// Cashiers with this run's passwords (only their salted hashes are stored) and the limited ride.
Prepared prepare(const QString& dir, int accounts, int quota) {
    Prepared p;
    std::vector<std::future<QString>> hashes;
    for (int i = 0; i < accounts; ++i) {
        p.passwords.append(randomPassword());
        hashes.push_back(
            std::async(std::launch::async, [pw = p.passwords.last()] { return hashPassword(pw); }));
    }
    ParkHandle h(QDir(dir).absoluteFilePath(kPlatformFile));
    sqlite3* db = h.get();
    lite::execScript(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (int i = 0; i < accounts; ++i) {
            const int booth = i + 1, user = kLoadFirstUser + i;
            lite::exec(db,
                       QStringLiteral("INSERT OR REPLACE INTO STDUSER (ID, ADMINLEVEL, FULLNAME, "
                                      "FIRSTNAME, LASTNAME, EMAIL, ISDISABLED) VALUES (?1, 1, ?2, "
                                      "'Yük', ?3, ?4, 0)"),
                       {user, QStringLiteral("Yük Testi %1").arg(booth),
                        QStringLiteral("Testi %1").arg(booth), loadEmail(booth)});
            lite::exec(
                db, QStringLiteral("DELETE FROM PORTAL_USER WHERE PORTALID = 282 AND EMAIL = ?1"),
                {loadEmail(booth)});
            lite::exec(db,
                       QStringLiteral("INSERT INTO PORTAL_USER (PORTALID, EMAIL, PASSWORDHASH, "
                                      "NAME, STDUSERID, ISCORP, ISDISABLED, ISDELETED) VALUES "
                                      "(282, ?1, ?2, ?3, ?4, 1, 0, 0)"),
                       {loadEmail(booth), hashes[size_t(i)].get(),
                        QStringLiteral("Yük Testi %1").arg(booth), user});
        }
        lite::exec(db,
                   QStringLiteral(
                       "INSERT OR IGNORE INTO PACKAGETOUR (ID, PORTALID, NAME, VALIDPERIOD, PLU, "
                       "ISCARDREQUIRED, CURRENCYID, DEFAULTINCOMETYPE, QUOTA, RESCOUNT, "
                       "ISDISABLED, ISDELETED, BOOTHENABLED, PORTALORDER) VALUES (?1, 282, "
                       "'Yük Testi Sınırlı Etkinlik', 1, 4, 0, 142, 2, 0, 0, 0, 0, 1, 1)"),
                   {kLoadLimitedProduct});
        if (lite::scalar(
                db,
                QStringLiteral(
                    "SELECT COUNT(*) FROM PACKAGETOUR_EXCURSIONRATES WHERE PACKAGETOURID = ?1"),
                {kLoadLimitedProduct})
                .toInt() == 0) {
            // Booth prices and the agencies' template (10), domestic and foreign.
            lite::execScript(
                db, QStringLiteral("INSERT INTO PACKAGETOUR_EXCURSIONRATES (PORTALID, "
                                   "PORTALSELLERID, PACKAGETOURID, MARKETID, CURRENCY, "
                                   "ADULTPRICE, CHILDPRICE, BOOTHENABLED, ISDELETED) VALUES "
                                   "(282, NULL, %1, 1444, 'TRY', 200, 100, 1, 0), "
                                   "(282, NULL, %1, 1453, 'TRY', 400, 200, 1, 0), "
                                   "(282, 10, %1, 1444, 'TRY', 180, 90, 1, 0), "
                                   "(282, 10, %1, 1453, 'TRY', 360, 180, 1, 0)")
                        .arg(kLoadLimitedProduct));
        }
        p.limitedSoldBefore =
            lite::scalar(
                db, QStringLiteral("SELECT IFNULL(RESCOUNT, 0) FROM PACKAGETOUR WHERE ID = ?1"),
                {kLoadLimitedProduct})
                .toLongLong();
        p.quota = quota;
        lite::exec(db, QStringLiteral("UPDATE PACKAGETOUR SET QUOTA = ?2 WHERE ID = ?1"),
                   {kLoadLimitedProduct, p.limitedSoldBefore + quota});
        p.lastReservation =
            lite::scalar(db,
                         QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM PACKAGETOUR_RESERVATION"))
                .toLongLong();
        lite::execScript(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return p;
}

// What the children reported.
struct Tally {
    int sold = 0, refused = 0, errors = 0, lockErrors = 0, reservations = 0, guests = 0;
    int logins = 0, loginErrors = 0, finishedBooths = 0;
    std::vector<double> saleMs, loginMs;
    QStringList refusals, errorTexts;

    void read(const QString& line) {
        const QString kind = line.section(u' ', 0, 0);
        const double ms = line.section(u' ', 1, 1).toDouble();
        const QString rest = line.section(u' ', 2);
        if (kind == u"sale") {
            ++sold;
            saleMs.push_back(ms);
            reservations += rest.section(u' ', 0, 0).toInt();
            guests += rest.section(u' ', 1, 1).toInt();
        } else if (kind == u"refused") {
            ++refused;
            saleMs.push_back(ms);
            // One line per reason: the figures in parentheses differ from sale to sale.
            const QString reason = rest.section(QStringLiteral(" ("), 0, 0);
            if (!refusals.contains(reason)) refusals << reason;
        } else if (kind == u"error") {
            ++errors;
            if (rest.contains(QStringLiteral("kilitli")) || rest.contains(QStringLiteral("locked")))
                ++lockErrors;
            if (errorTexts.size() < 5) errorTexts << rest;
        } else if (kind == u"login") {
            ++logins;
            loginMs.push_back(ms);
        } else if (kind == u"loginerror") {
            ++loginErrors;
            if (errorTexts.size() < 5) errorTexts << line.section(u' ', 1);
        } else if (kind == u"done") {
            ++finishedBooths;
        }
    }
};

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    const size_t rank = size_t(std::clamp(std::ceil(q * double(v.size())), 1.0, double(v.size())));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(rank - 1), v.end());
    return v[rank - 1];
}

QString ms(double v) {
    return QLocale(QLocale::Turkish).toString(v, 'f', 2) + QStringLiteral(" ms");
}

// Starts the children, feeds each its cashier's login on standard input and reads what they
// write until all have finished.
Tally runChildren(const LoadOptions& o, const Prepared& p) {
    Tally tally;
    std::vector<std::unique_ptr<QProcess>> children;
    QEventLoop loop;
    int running = 0;
    const int total = o.booths + (o.logins > 0 ? 1 : 0);
    for (int i = 0; i < total; ++i) {
        const int booth = i + 1;
        const bool loginOnly = i >= o.booths;
        auto child = std::make_unique<QProcess>();
        QProcess* c = child.get();
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(c, &QProcess::readyReadStandardOutput, [c, buffer, &tally] {
            buffer->append(c->readAllStandardOutput());
            qsizetype nl;
            while ((nl = buffer->indexOf('\n')) >= 0) {
                tally.read(QString::fromUtf8(buffer->left(nl)));
                buffer->remove(0, nl + 1);
            }
        });
        QObject::connect(c, &QProcess::finished, &loop, [&running, &loop] {
            if (--running == 0) loop.quit();
        });
        c->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        c->start(o.program, {QStringLiteral("load-booth"), o.dir, QStringLiteral("--booth"),
                             QString::number(booth), QStringLiteral("--sales"),
                             QString::number(loginOnly ? 0 : o.sales), QStringLiteral("--logins"),
                             QString::number(loginOnly ? o.logins : 0), QStringLiteral("--seed"),
                             QString::number(o.seed * 1000 + quint32(booth))});
        if (!c->waitForStarted(10000))
            throw AppError(QStringLiteral("Gişe süreci başlatılamadı: ") + c->errorString());
        // The password travels on standard input: a command line is visible to every user.
        c->write((loadEmail(booth) + u'\n' + p.passwords[i] + u'\n').toUtf8());
        c->closeWriteChannel();
        ++running;
        children.push_back(std::move(child));
    }
    if (running > 0) loop.exec();
    for (auto& c : children) {
        const QByteArray rest = c->readAllStandardOutput();
        for (const QByteArray& line : rest.split('\n'))
            if (!line.isEmpty()) tally.read(QString::fromUtf8(line));
    }
    return tally;
}

}  // namespace

QStringList prepareLoadPark(const QString& dir, int accounts, int quota) {
    installEmbeddedPlatform();
    return prepare(dir, accounts, quota).passwords;
}

int runLoad(const LoadOptions& o, QTextStream& out) {
    installEmbeddedPlatform();
    const QString platform = QDir(o.dir).absoluteFilePath(kPlatformFile);
    if (!QFileInfo::exists(platform))
        throw AppError(QStringLiteral("Park bulunamadı: ") + QDir::toNativeSeparators(platform));
    // About a tenth of the groups want the limited ride, some 0.4 persons a sale: half of
    // them find a seat.
    const int quota = o.quota >= 0 ? o.quota : std::max(1, o.booths * o.sales / 5);
    const Prepared p = prepare(o.dir, o.booths + (o.logins > 0 ? 1 : 0), quota);
    const Tally t = runChildren(o, p);

    ParkHandle h(platform);
    sqlite3* db = h.get();
    // Rows of this run are those after the last reservation the park held before it.
    auto count = [&](const QString& sql) {
        return lite::scalar(db, sql, {p.lastReservation}).toLongLong();
    };
    auto countAll = [&](const QString& sql) { return lite::scalar(db, sql).toLongLong(); };
    const qint64 reservations =
        count(QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION WHERE ID > ?1"));
    const qint64 guests = count(
        QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST WHERE RESID > ?1"));
    const qint64 operations = count(QStringLiteral(
        "SELECT COUNT(DISTINCT OPERATIONID) FROM PACKAGETOUR_RESERVATION WHERE ID > ?1"));
    const qint64 duplicatePnrs = countAll(
        QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT PNR) FROM PACKAGETOUR_RESERVATION"));
    const qint64 oversold = countAll(QStringLiteral(
        "SELECT COUNT(*) FROM PACKAGETOUR WHERE IFNULL(RESCOUNT, 0) > IFNULL(QUOTA, 0)"));
    const qint64 incomplete = count(QStringLiteral(
        "SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION R WHERE R.ID > ?1 AND IFNULL(R.ADULT, 0) + "
        "IFNULL(R.CHILD, 0) + IFNULL(R.BABY, 0) + IFNULL(R.SP1, 0) + IFNULL(R.SP2, 0) <> (SELECT "
        "COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST G WHERE G.RESID = R.ID)"));
    const qint64 unpaid = count(
        QStringLiteral("SELECT COUNT(*) FROM (SELECT OPERATIONID AS OP, SUM(TOTAL) AS T FROM "
                       "PACKAGETOUR_RESERVATION WHERE ID > ?1 GROUP BY OPERATIONID) S LEFT JOIN "
                       "PACKAGETOUR_RESERVATION H ON H.ID = S.OP WHERE H.ID IS NULL OR ABS(S.T - "
                       "(IFNULL(H.PAYMENTCASH, 0) + IFNULL(H.PAYMENTCARD, 0) + "
                       "IFNULL(H.PAYMENTOPEN, 0))) > 0.005"));
    const qint64 limitedSold = count(QStringLiteral(
        "SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST G JOIN PACKAGETOUR_RESERVATION R ON "
        "R.ID = G.RESID WHERE R.ID > ?1 AND R.PACKAGETOURID = 4995"));
    const qint64 limitedCount =
        lite::scalar(db, QStringLiteral("SELECT RESCOUNT FROM PACKAGETOUR WHERE ID = ?1"),
                     {kLoadLimitedProduct})
            .toLongLong() -
        p.limitedSoldBefore;
    const bool limitedRanOut = t.refusals.join(u'\n').contains(QStringLiteral("Kontenjan"));

    const QLocale tr(QLocale::Turkish);
    out << "Yük testi: " << o.booths << " gişe × " << o.sales << " satış"
        << (o.logins > 0 ? QStringLiteral(", satış sırasında %1 giriş").arg(o.logins) : QString())
        << "\n";
    out << "Satış: " << t.sold << ", ret: " << t.refused << ", hata: " << t.errors
        << " (kilit hatası: " << t.lockErrors << ")\n";
    out << "Satış başına süre: p50 " << ms(quantile(t.saleMs, 0.5)) << ", p99 "
        << ms(quantile(t.saleMs, 0.99)) << ", en kötü " << ms(quantile(t.saleMs, 1.0)) << "\n";
    out << "Giriş: " << t.logins << " başarılı, " << t.loginErrors << " başarısız; p50 "
        << ms(quantile(t.loginMs, 0.5)) << ", p99 " << ms(quantile(t.loginMs, 0.99)) << "\n";
    for (const QString& r : t.refusals) out << "  ret nedeni: " << r << "\n";
    for (const QString& e : t.errorTexts) out << "  hata: " << e << "\n";

    struct Check {
        bool ok;
        QString text;
    };
    const Check checks[] = {
        {t.finishedBooths == o.booths + (o.logins > 0 ? 1 : 0),
         QStringLiteral("her gişe işini bitirdi (%1)").arg(t.finishedBooths)},
        {operations == t.sold && reservations == t.reservations && guests == t.guests,
         QStringLiteral("kaybolan satış yok: %1 satış, %2 rezervasyon, %3 misafir yazıldı")
             .arg(operations)
             .arg(reservations)
             .arg(guests)},
        {duplicatePnrs == 0, QStringLiteral("PNR'ler tekil")},
        {oversold == 0 && limitedCount == limitedSold && limitedSold <= p.quota,
         QStringLiteral("kontenjan aşılmadı; Yük Testi Sınırlı Etkinlik: %1 kişilik kontenjanın "
                        "%2 kişisi satıldı%3")
             .arg(p.quota)
             .arg(limitedSold)
             .arg(limitedRanOut ? QStringLiteral(", sonrası reddedildi") : QString())},
        {incomplete == 0, QStringLiteral("her rezervasyonun misafirleri tam")},
        {unpaid == 0, QStringLiteral("her satışın ödemesi ilk rezervasyonunda, tutarı tam")},
        {t.errors == 0 && t.loginErrors == 0,
         QStringLiteral("hiçbir satış ya da giriş hata vermedi")},
    };
    bool ok = true;
    out << "Denetim:\n";
    for (const Check& c : checks) {
        out << (c.ok ? "  tamam: " : "  HATA: ") << c.text << "\n";
        ok = ok && c.ok;
    }
    out << "Sonuç: " << (ok ? "BAŞARILI" : "BAŞARISIZ") << "\n";
    out.flush();
    return ok ? 0 : 1;
}

int runLoadBooth(const QString& dir, int booth, int sales, int logins, quint32 seed,
                 QTextStream& in, QTextStream& out) {
    installEmbeddedPlatform();
    const QString email = in.readLine().trimmed();
    const QString password = in.readLine();
    LoadBooth b(dir, booth, seed);
    auto report = [&](const QString& line) {
        out << line << '\n';
        out.flush();
    };
    // The time a failed statement took is not measured: an error line carries 0.
    try {
        report(QStringLiteral("login %1").arg(b.login(email, password), 0, 'f', 3));
    } catch (const std::exception& e) {
        report(QStringLiteral("loginerror ") + QString::fromUtf8(e.what()).simplified());
        report(QStringLiteral("done"));
        return 1;
    }
    for (int i = 1; i < logins; ++i) {
        try {
            report(QStringLiteral("login %1").arg(b.login(email, password), 0, 'f', 3));
        } catch (const std::exception& e) {
            report(QStringLiteral("loginerror ") + QString::fromUtf8(e.what()).simplified());
        }
    }
    for (int i = 0; i < sales; ++i) {
        try {
            const LoadBooth::Sale s = b.sell();
            if (s.sold)
                report(QStringLiteral("sale %1 %2 %3")
                           .arg(s.ms, 0, 'f', 3)
                           .arg(s.reservations)
                           .arg(s.guests));
            else
                report(QStringLiteral("refused %1 %2")
                           .arg(s.ms, 0, 'f', 3)
                           .arg(s.refusal.simplified()));
        } catch (const std::exception& e) {
            report(QStringLiteral("error 0 ") + QString::fromUtf8(e.what()).simplified());
        }
    }
    report(QStringLiteral("done"));
    return 0;
}

}  // namespace tavro::parkdb
