// A completion-shaped transaction (basket profile, reservation, 4 guests, quota update) through
// the completion routine, against the same rows inserted directly with sqlite3 in one
// transaction. Both run alternately in one benchmark on one demo park. Counters: "ratio" is
// routine / direct elapsed time, "cpu_ratio" the same for the thread's CPU time (steadier when the
// machine is busy); *_us are the per-transaction means.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <ctime>

#include "kit/sql/connection.h"
#include "kit/sql/sqlite.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"

namespace {

using namespace tavro;
using Clock = std::chrono::steady_clock;

// Elapsed and CPU microseconds of one transaction.
struct Cost {
    double wall = 0, cpu = 0;
    Cost& operator+=(const Cost& o) {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
};

double threadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Measures `work` in both clocks.
template <typename F>
Cost measure(F&& work) {
    const double c0 = threadCpuUs();
    const auto t0 = Clock::now();
    work();
    const auto t1 = Clock::now();
    return {std::chrono::duration<double, std::micro>(t1 - t0).count(), threadCpuUs() - c0};
}

const char* kBasketSql =
    "INSERT INTO BASKET_PROFILE (UID, NAME, SURNAME, EMAIL, PHONE, CITY, TAXTYPE, TAXNAME, TAXNO, "
    "TAXPLACENAME, TAXADDRESS, CREATEDATE, PORTALID, STATUS, BASKETTOTAL, BASKETTOTALCURRENCYID, "
    "BASKETNAME, HOTELID, LANGUAGE, TAXEMAIL, TAXPHONE, TAXFORMAT) VALUES (:UID, '', '', '', '', "
    "'', 1, "
    "'', '', '', ' ', :NOW, 282, 3, 400, 142, 'Kasiyer - 01.03.2027 10:00', 0, 'TR', '', '', 0)";

struct Park {
    QTemporaryDir dir;
    sql::Connection db;
    sqlite3* h = nullptr;
    QString session;
    qint64 tour = 0;

    Park() {
        parkdb::installEmbeddedPlatform();
        const parkdb::DemoPark demo = parkdb::createDemoPark(dir.path(), QDate::currentDate());
        db.setConnectionString(parkdb::connectionStringFor(dir.path()));
        h = db.sqliteHandle();
        const sql::ResultSet login =
            db.callProcedure(QStringLiteral("SP_PORTAL_LOGIN"),
                             {{QStringLiteral("@EMAIL"), demo.logins.value(0).email},
                              {QStringLiteral("@PASSORRESID"), demo.logins.value(0).password},
                              {QStringLiteral("@PORTALID"), 282}});
        session = login.value(0, QStringLiteral("SESSION")).toString().remove(u'{').remove(u'}');
        sql::lite::exec(
            h, QStringLiteral(
                   "INSERT INTO PACKAGETOUR (PORTALID, NAME, VALIDPERIOD, PLU, QUOTA, RESCOUNT, "
                   "ISDISABLED, BOOTHENABLED) VALUES (282, 'Bench', 1, 1, 2000000000, 0, 0, 1)"));
        tour = sqlite3_last_insert_rowid(h);
    }
};

Park& park() {
    static Park p;
    return p;
}

QString uid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString peopleXml(const QStringList& uids) {
    QString xml = QStringLiteral("<PEOPLE>");
    for (int i = 0; i < uids.size(); ++i)
        xml += QStringLiteral(
                   "<PERSON         UID    ='%1'        TYPE   ='ADULT'        NAME   ='Ali'"
                   "        DEPART =''        AUTHOR =''        PERSON_TOTAL_AMOUNT='100.00'"
                   "        SORTORDER='%2'        SURNAME='Veli'></PERSON>")
                   .arg(uids[i])
                   .arg(i + 1);
    return xml + QStringLiteral("</PEOPLE>");
}

// The booth's way: append the basket profile, call the routine, commit.
Cost throughRoutine(Park& p) {
    const QString basket = uid();
    const QString xml = peopleXml({uid(), uid(), uid(), uid()});
    const QString now = QStringLiteral("2027-03-01 10:00:00.000");
    sql::ResultSet rs;
    const Cost cost = measure([&] {
        p.db.beginTransaction();
        p.db.execute(QString::fromLatin1(kBasketSql),
                     {{QStringLiteral("UID"), u'{' + basket + u'}'}, {QStringLiteral("NOW"), now}});
        rs = p.db.callProcedure(
            QStringLiteral("SP_PORTAL_TOUR_COMPLETERES"),
            {{QStringLiteral("@BASKETPROFILEID"), basket},
             {QStringLiteral("@_PEOPLEXML"), xml},
             {QStringLiteral("@FORDATE"), QDateTime(QDate(2027, 3, 1), QTime(10, 0))},
             {QStringLiteral("@SESSION"), p.session},
             {QStringLiteral("@TOURID"), p.tour},
             {QStringLiteral("@ADULT"), 4},
             {QStringLiteral("@CHILDCOUNT"), 0},
             {QStringLiteral("@BABYCOUNT"), 0},
             {QStringLiteral("@SP1"), 0},
             {QStringLiteral("@SP2"), 0},
             {QStringLiteral("@CHARGED_AMOUNT"), 400.0},
             {QStringLiteral("@PORTALID"), 282},
             {QStringLiteral("@CHARGED_CURCODE"), QStringLiteral("TRY")},
             {QStringLiteral("@SALETOTAL"), 400.0},
             {QStringLiteral("@SALECURRENCY"), QStringLiteral("TRY")},
             {QStringLiteral("@TCCITIZEN"), true},
             {QStringLiteral("@MARKETID"), 1444},
             {QStringLiteral("@CAMPAIGNCODE"), QString()},
             {QStringLiteral("@SALECHANNEL"), 1},
             {QStringLiteral("@INCOMETYPE"), 2},
             {QStringLiteral("@BOOTHNO"), 1}});
        p.db.commit();
    });
    if (rs.value(0, QStringLiteral("RESID")).toLongLong() < 1)
        qFatal("completion refused: %s",
               qPrintable(rs.value(0, QStringLiteral("MESSAGE")).toString()));
    return cost;
}

// The same rows written directly, with statements prepared once.
struct Direct {
    sql::lite::Stmt basket, res, guest, quota;
    explicit Direct(sqlite3* h)
        : basket(h, QString::fromLatin1(kBasketSql)
                        .replace(QLatin1String(":UID"), QLatin1String("?1"))
                        .replace(QLatin1String(":NOW"), QLatin1String("?2"))),
          res(h,
              "INSERT INTO PACKAGETOUR_RESERVATION (UID, PORTALID, PNR, BASKETPROFILEID, "
              "PACKAGETOURID, BOOTHNO, "
              "SALECHANNEL, INCOMETYPE, TOURSTART, FORDATE, ADULT, CHILD, BABY, SP1, SP2, "
              "MARKETID, TCCITIZEN, "
              "SESSIONID, CHARGED_AMOUNT, SALETOTAL, RESPRICE_LAST, CREATIONDATE, CREATION_DATE, "
              "CREATORID, "
              "ISDELETED, RESSTATEID, REPRINT_RECEIPT, OPERATIONID) VALUES (?1, 282, ?2, ?3, ?4, "
              "1, 1, 2, "
              "'2027-03-01', '2027-03-01 00:00:00.000', 4, 0, 0, 0, 0, 1444, 1, ?5, 400, 400, 400, "
              "'2027-03-01', ?6, 1, 0, 0, 0, NULL)"),
          guest(h,
                "INSERT INTO PACKAGETOUR_RESERVATION_GUEST (UID, RESID, PORTALID, TYPE, NAME, "
                "SURNAME, "
                "PERSON_AMOUNT, PERSON_TOTAL_AMOUNT, VALIDEND, SORTORDER, TCCITIZEN, ISDISABLED, "
                "ISDELETED, "
                "LASTUPDATE) VALUES (?1, ?2, 282, 'ADULT', 'Ali', 'Veli', 100, 100, '2027-03-01 "
                "00:00:00.000', "
                "?3, 1, 0, 0, ?4)"),
          quota(h, "UPDATE PACKAGETOUR SET RESCOUNT = IFNULL(RESCOUNT, 0) + 4 WHERE ID = ?1") {}

    Cost run(Park& p, qint64 n) {
        const QString basketUid = u'{' + uid() + u'}', resUid = u'{' + uid() + u'}';
        const QStringList guests = {u'{' + uid() + u'}', u'{' + uid() + u'}', u'{' + uid() + u'}',
                                    u'{' + uid() + u'}'};
        const QString now = QStringLiteral("2027-03-01 10:00:00.000");
        const QString pnr = QStringLiteral("B%1").arg(n % 100000, 5, 10, QLatin1Char('0'));
        return measure([&] {
            sql::lite::execScript(p.h, QStringLiteral("BEGIN"));
            basket.bind(1, basketUid).bind(2, now).exec();
            basket.reset();
            const qint64 basketId = sqlite3_last_insert_rowid(p.h);
            res.bind(1, resUid)
                .bind(2, pnr)
                .bind(3, basketId)
                .bind(4, p.tour)
                .bind(5, p.session)
                .bind(6, now)
                .exec();
            res.reset();
            const qint64 resId = sqlite3_last_insert_rowid(p.h);
            for (int i = 0; i < guests.size(); ++i) {
                guest.bind(1, guests[i]).bind(2, resId).bind(3, i + 1).bind(4, now).exec();
                guest.reset();
            }
            quota.bind(1, p.tour).exec();
            quota.reset();
            sql::lite::execScript(p.h, QStringLiteral("COMMIT"));
        });
    }
};

void BM_CompletionVsDirect(benchmark::State& state) {
    Park& p = park();
    Direct direct(p.h);
    Cost routine, plain;
    qint64 n = 0;
    for (auto _ : state) {
        // Alternate so that both see the same growing tables and the same WAL state.
        plain += direct.run(p, n);
        routine += throughRoutine(p);
        ++n;
    }
    state.counters["direct_us"] = plain.wall / double(n);
    state.counters["routine_us"] = routine.wall / double(n);
    state.counters["ratio"] = routine.wall / plain.wall;
    state.counters["cpu_ratio"] = routine.cpu / plain.cpu;
}
// A busy machine moves single runs a lot: the median of several repetitions is the figure.
BENCHMARK(BM_CompletionVsDirect)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // What a commit costs depends on these; they are the park's own settings.
    Park& p = park();
    benchmark::AddCustomContext(
        "journal_mode",
        sql::lite::scalar(p.h, QStringLiteral("PRAGMA journal_mode")).toString().toStdString());
    benchmark::AddCustomContext(
        "synchronous",
        sql::lite::scalar(p.h, QStringLiteral("PRAGMA synchronous")).toString().toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
