// The ticket and card views on a park with a million guests: the list's first 100 rows and the
// searches by PNR, card number and identity number, each against the equivalent indexed query
// on the base tables, alternating in the same run; per operation (view_*, base_*, ratio_p50,
// ratio_p99 = view / base).
//
// TAVRO_BENCH_GUESTS sets the number of guests (default 1000000). The park is generated once and
// kept in the system temporary folder, keyed by that number and the schema.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/benchmain.h"
#include "bench/benchpark.h"
#include "bench/benchraw.h"
#include "bench/benchstats.h"
#include "kit/os/clock.h"
#include "kit/sql/sqlite.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"
#include "parkdb/schema.h"
#include "parkdb/schema_ddl.h"

namespace {

using namespace tavro;

using bench::guestCount;
using bench::parkDir;

struct Park {
    parkdb::ParkHandle handle{QDir(parkDir()).absoluteFilePath(parkdb::kPlatformFile)};
    QStringList pnrs, cardNos, idNos;

    Park() {
        sqlite3* db = handle.get();
        // Keys spread over the history: one sale in every stretch of reservation IDs.
        const auto rs = sql::lite::query(
            db, QStringLiteral("SELECT R.PNR, G.CARDNO, G.IDNO FROM PACKAGETOUR_RESERVATION R "
                               "JOIN PACKAGETOUR_RESERVATION_GUEST G ON G.RESID = R.ID "
                               "JOIN PACKAGETOUR T ON T.ID = R.PACKAGETOURID "
                               "WHERE T.ISCARDREQUIRED = 1 AND IFNULL(R.ISDELETED, 0) = 0 "
                               "AND R.ID % 97 = 0 LIMIT 64"));
        for (const auto& row : rs.rows) {
            cardNos.append(row[1].toString());
            idNos.append(row[2].toString());
        }
        const auto tickets = sql::lite::query(
            db, QStringLiteral("SELECT PNR FROM PACKAGETOUR_RESERVATION R JOIN PACKAGETOUR T "
                               "ON T.ID = R.PACKAGETOURID WHERE IFNULL(T.ISCARDREQUIRED, 0) = 0 "
                               "AND R.ID % 89 = 0 LIMIT 64"));
        for (const auto& row : tickets.rows) pnrs.append(row[0].toString());
    }
};

Park& park() {
    static Park p;
    return p;
}

// Runs `view` and `base` alternately with the same key and reports both per operation
// (view_*, base_*) and the ratios of their medians and 99th percentiles.
void compare(benchmark::State& state, const char* view, const char* base, const QStringList& keys) {
    sqlite3* db = park().handle.get();
    sql::lite::Stmt v(db, view), b(db, base);
    bench::Samples tv, tb;
    qint64 n = 0;
    for (auto _ : state) {
        const QString key = keys.isEmpty() ? QString() : keys[int(n % keys.size())];
        int rv = 0, rb = 0;
        tv.time([&] {
            if (!key.isNull()) v.bind(1, key);
            rv = bench::stepAll(v);
        });
        tb.time([&] {
            if (!key.isNull()) b.bind(1, key);
            rb = bench::stepAll(b);
        });
        if (rv != rb) state.SkipWithError("view and base query returned different row counts");
        ++n;
    }
    bench::reportRatio(state, "view", tv, "base", tb);
}

void BM_TicketListTop100(benchmark::State& state) {
    compare(state, "SELECT * FROM VW_TOURTICKETLIST ORDER BY RESID DESC, SERINO LIMIT 100",
            "SELECT G.*, R.PNR, R.OPERATIONID, R.CREATORID FROM PACKAGETOUR_RESERVATION_GUEST G "
            "JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID "
            "JOIN PACKAGETOUR T ON T.ID = R.PACKAGETOURID "
            "WHERE R.PORTALID = 282 AND IFNULL(T.ISCARDREQUIRED, 0) = 0 "
            "AND IFNULL(R.ISDELETED, 0) = 0 AND IFNULL(R.RESSTATEID, 0) = 0 "
            "AND R.CLONEDFROMID IS NULL ORDER BY R.ID DESC, G.SORTORDER LIMIT 100",
            {});
}

void BM_TicketListByPnr(benchmark::State& state) {
    compare(state, "SELECT * FROM VW_TOURTICKETLIST WHERE PNR = ?1 ORDER BY RESID DESC, SERINO",
            "SELECT G.*, R.PNR FROM PACKAGETOUR_RESERVATION R "
            "JOIN PACKAGETOUR_RESERVATION_GUEST G ON G.RESID = R.ID "
            "JOIN PACKAGETOUR T ON T.ID = R.PACKAGETOURID "
            "WHERE R.PNR = ?1 AND IFNULL(T.ISCARDREQUIRED, 0) = 0 AND IFNULL(R.ISDELETED, 0) = 0 "
            "AND IFNULL(R.RESSTATEID, 0) = 0 AND R.CLONEDFROMID IS NULL",
            park().pnrs);
}

void BM_CardListByCardNo(benchmark::State& state) {
    compare(state, "SELECT * FROM VW_TOURCARDLIST WHERE CARDNO = ?1 ORDER BY RESID DESC",
            "SELECT G.*, R.PNR FROM PACKAGETOUR_RESERVATION_GUEST G "
            "JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID WHERE G.CARDNO = ?1",
            park().cardNos);
}

void BM_CardListByIdNo(benchmark::State& state) {
    compare(state, "SELECT * FROM VW_TOURCARDLIST WHERE IDNO = ?1 ORDER BY RESID DESC",
            "SELECT G.*, R.PNR FROM PACKAGETOUR_RESERVATION_GUEST G "
            "JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID WHERE G.IDNO = ?1",
            park().idNos);
}

BENCHMARK(BM_TicketListTop100);
BENCHMARK(BM_TicketListByPnr);
BENCHMARK(BM_CardListByCardNo);
BENCHMARK(BM_CardListByIdNo);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [] {
        parkdb::installEmbeddedPlatform();
        park();  // generate (or reuse) the park before any timing starts
    });
}
