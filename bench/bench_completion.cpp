// A completion-shaped transaction (basket profile, reservation, 4 guests, quota update) through
// the completion routine as the booth calls it over the connection, against the same rows
// inserted directly with raw prepared sqlite3 statements in one transaction. The two alternate,
// sale by sale, 5,000 sales each on one demo park whose connection checkpoints off its own
// thread. Figures per sale: routine_p50/p99/p999/max_us, direct_*, ratio_p50 and ratio_p99
// (routine / direct).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include "bench/benchstats.h"
#include "kit/os/clock.h"
#include "kit/sql/connection.h"
#include "kit/sql/sqlite.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"

namespace {

using namespace tavro;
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
        sql::lite::exec(h,
                        QStringLiteral("INSERT INTO PACKAGETOUR_EXCURSIONRATES (PORTALID, "
                                       "PACKAGETOURID, MARKETID, ADULTPRICE, BOOTHENABLED) VALUES "
                                       "(282, ?1, 1444, 100, 1)"),
                        {tour});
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
void throughRoutine(Park& p, bench::Samples& samples) {
    const QString basket = uid();
    const QString xml = peopleXml({uid(), uid(), uid(), uid()});
    const QString now = QStringLiteral("2027-03-01 10:00:00.000");
    sql::ResultSet rs;
    samples.time([&] {
        p.db.beginTransaction();
        p.db.execute(QString::fromLatin1(kBasketSql),
                     {{QStringLiteral("UID"), u'{' + basket + u'}'}, {QStringLiteral("NOW"), now}});
        rs = p.db.callProcedure(
            QStringLiteral("SP_PORTAL_TOUR_COMPLETERES"),
            {{QStringLiteral("@BASKETPROFILEID"), basket},
             {QStringLiteral("@_PEOPLEXML"), xml},
             {QStringLiteral("@FORDATE"), QDateTime(os::Clock::today(), QTime(10, 0))},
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
}

// The same rows written directly, with statements prepared once: the basket profile, the
// reservation with the columns the routine fills, its operation, four guests and the quota. What
// comes from the sale is bound, as any client must; what is the same for every sale is written
// into the statements.
struct Direct {
    sql::lite::Stmt basket, res, operation, guest, quota;
    explicit Direct(sqlite3* h)
        : basket(h, QString::fromLatin1(kBasketSql)
                        .replace(QLatin1String(":UID"), QLatin1String("?1"))
                        .replace(QLatin1String(":NOW"), QLatin1String("?2"))),
          res(h,
              "INSERT INTO PACKAGETOUR_RESERVATION (UID, PORTALID, PNR, BASKETPROFILEID, "
              "PACKAGETOURID, BOOTHNO, SALECHANNEL, PRINTEDNAME, PRINTEDPRICE, INCOMETYPE, "
              "TOURSTART, FORDATE, ADULT, CHILD, BABY, SP1, SP2, TICKETTYPEID, PORTALSELLERID, "
              "CAMPAIGNID, CAMPAIGNCODE, MARKETID, TCCITIZEN, SESSIONID, CHARGED_AMOUNT, "
              "SALETOTAL, "
              "RESPRICE_LAST, CREATIONDATE, CREATION_DATE, CREATORID, ISDELETED, RESSTATEID, "
              "REPRINT_RECEIPT) VALUES (?1, 282, ?2, ?3, ?4, ?5, ?6, NULL, NULL, ?7, ?8, ?9, ?10, "
              "?11, ?12, ?13, ?14, NULL, NULL, NULL, NULL, ?15, ?16, ?17, ?18, ?19, ?18, ?20, ?21, "
              "?22, 0, 0, 0)"),
          operation(h, "UPDATE PACKAGETOUR_RESERVATION SET OPERATIONID = ?1 WHERE ID = ?1"),
          guest(h,
                "INSERT INTO PACKAGETOUR_RESERVATION_GUEST (UID, RESID, PORTALID, TYPE, NAME, "
                "SURNAME, EMAIL, PHONE, IDNO, CARDNO, DEPART, AUTHOR, PERSON_AMOUNT, "
                "PERSON_TOTAL_AMOUNT, VALIDEND, SORTORDER, BIRTHDATE, TCCITIZEN, GUESTID, "
                "ISDISABLED, ISDELETED, LASTUPDATE, LASTUPUSERID) VALUES (?1, ?2, 282, ?3, ?4, ?5, "
                "NULL, NULL, NULL, NULL, NULL, NULL, ?6, ?6, ?7, ?8, NULL, ?9, NULL, 0, 0, ?10, "
                "?11)"),
          quota(h, "UPDATE PACKAGETOUR SET RESCOUNT = IFNULL(RESCOUNT, 0) + ?2 WHERE ID = ?1") {}

    void run(Park& p, qint64 n, bench::Samples& samples) {
        const QString basketUid = u'{' + uid() + u'}', resUid = u'{' + uid() + u'}';
        const QStringList guests = {u'{' + uid() + u'}', u'{' + uid() + u'}', u'{' + uid() + u'}',
                                    u'{' + uid() + u'}'};
        const QDate today = os::Clock::today();
        const QString now = sql::lite::dateTimeText(os::Clock::now());
        const QString day = sql::lite::dateText(today);
        const QString midnight = sql::lite::dateTimeText(today, QTime(0, 0));
        const QString pnr = QStringLiteral("B%1").arg(n % 100000, 5, 10, QLatin1Char('0'));
        const QString session = u'{' + p.session + u'}';
        samples.time([&] {
            sql::lite::execScript(p.h, QStringLiteral("BEGIN IMMEDIATE"));
            basket.bind(1, basketUid).bind(2, now).exec();
            basket.reset();
            const qint64 basketId = sqlite3_last_insert_rowid(p.h);
            const QVariant values[] = {resUid,   pnr,   basketId, p.tour, 1,   1, 2,    day,
                                       midnight, 4,     0,        0,      0,   0, 1444, true,
                                       session,  400.0, 400.0,    day,    now, 1};
            for (int i = 0; i < int(std::size(values)); ++i) res.bind(i + 1, values[i]);
            res.exec();
            res.reset();
            const qint64 resId = sqlite3_last_insert_rowid(p.h);
            operation.bind(1, resId).exec();
            operation.reset();
            for (int i = 0; i < guests.size(); ++i) {
                guest.bind(1, guests[i]).bind(2, resId).bind(3, QStringLiteral("ADULT"));
                guest.bind(4, QStringLiteral("Ali")).bind(5, QStringLiteral("Veli")).bind(6, 100.0);
                guest.bind(7, midnight).bind(8, i + 1).bind(9, true).bind(10, now).bind(11, 1);
                guest.exec();
                guest.reset();
            }
            quota.bind(1, p.tour).bind(2, 4).exec();
            quota.reset();
            sql::lite::execScript(p.h, QStringLiteral("COMMIT"));
        });
    }
};

void BM_CompletionVsDirect(benchmark::State& state) {
    Park& p = park();
    Direct direct(p.h);
    bench::Samples routine, plain;
    qint64 n = 0;
    for (auto _ : state) {
        // Alternate so that both see the same growing tables and the same log.
        direct.run(p, n, plain);
        throughRoutine(p, routine);
        ++n;
    }
    bench::reportRatio(state, "routine", routine, "direct", plain);
    // One sale in a thousand: whether the slowest sales are a pattern or a stray stall.
    state.counters["routine_p999_us"] = routine.quantile(0.999);
    state.counters["direct_p999_us"] = plain.quantile(0.999);
}
BENCHMARK(BM_CompletionVsDirect)->Unit(benchmark::kMicrosecond)->Iterations(5000);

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
