// What adapting T-SQL costs next to running the statement on SQLite.
//
// The figures that matter are the ratios in BM_Ratios: a cache hit and an uncached translation
// of a ~300-character ticket-list statement, each divided by SQLite preparing, running and
// finalizing the translated statement on a small in-memory table (and by re-running a prepared
// statement). All are measured in the same run, so the machine's speed cancels out.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "kit/sql/tsql.h"

namespace tsql = tavro::sql::tsql;

namespace {

const QString kStatement = QStringLiteral(
    "SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (PORTALSELLERID = 3 AND "
    "VALIDEND = '2026-12-20' AND KULLANILDI=0  AND PACKAGETOURID =4925 AND 1=1)  AND  "
    "(ISNULL(HTID,0) > 0 AND PNR = :PNR)  AND  (CREATORID=7 AND CONVERT(DATE,SALEDATE) <= "
    "CONVERT(DATE,GETDATE())) ) ORDER BY RESID DESC, SERINO ");

// A small ticket table with an index on PNR, as the view reads it.
struct Db {
    sqlite3* db = nullptr;
    QByteArray sql;
    Db() {
        sqlite3_open(":memory:", &db);
        tsql::registerHelperFunctions(db);
        sqlite3_exec(db,
                     "CREATE TABLE VW_TOURTICKETLIST (RESID INTEGER, SERINO INTEGER, PNR TEXT,"
                     " PORTALSELLERID INT, VALIDEND TEXT, KULLANILDI INT, PACKAGETOURID INT,"
                     " HTID INT, CREATORID INT, SALEDATE TEXT);"
                     "CREATE INDEX IX_PNR ON VW_TOURTICKETLIST (PNR);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO VW_TOURTICKETLIST VALUES (?1, ?2, ?3, 3, '2026-12-20', 0, "
                           "4925, 1, 7, '2026-12-19 10:00:00.000')",
                           -1, &ins, nullptr);
        for (int i = 0; i < 500; ++i) {
            const QByteArray pnr =
                QStringLiteral("P%1").arg(i % 100, 5, 10, QLatin1Char('0')).toLatin1();
            sqlite3_bind_int(ins, 1, 1000 + i / 4);
            sqlite3_bind_int(ins, 2, i % 4);
            sqlite3_bind_text(ins, 3, pnr.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sql = tsql::translate(kStatement).steps.at(0).sql.toUtf8();
    }
    ~Db() { sqlite3_close(db); }

    void bindAndRun(sqlite3_stmt* st) const {
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":PNR"), "P00042", -1,
                          SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++rows;
        benchmark::DoNotOptimize(rows);
    }
    void prepareRunFinalize() const {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        bindAndRun(st);
        sqlite3_finalize(st);
    }
};

void BM_CacheHit(benchmark::State& state) {
    tsql::Translator cache;
    cache.translate(kStatement);
    for (auto _ : state) benchmark::DoNotOptimize(cache.translate(kStatement).steps.size());
}
BENCHMARK(BM_CacheHit);

void BM_TranslateUncached(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(tsql::translate(kStatement).steps.size());
}
BENCHMARK(BM_TranslateUncached);

void BM_SqlitePrepareStepFinalize(benchmark::State& state) {
    Db d;
    for (auto _ : state) d.prepareRunFinalize();
}
BENCHMARK(BM_SqlitePrepareStepFinalize);

void BM_SqliteReusedStatement(benchmark::State& state) {
    Db d;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.db, d.sql.constData(), int(d.sql.size()), &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        d.bindAndRun(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_SqliteReusedStatement);

// Nanoseconds per call of f: the best of several rounds, so that a stray pause does not count.
template <class F>
double nsPerCall(F&& f, int calls) {
    double best = 1e300;
    for (int round = 0; round < 7; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / calls);
    }
    return best;
}

void BM_Ratios(benchmark::State& state) {
    Db d;
    tsql::Translator cache;
    cache.translate(kStatement);
    sqlite3_stmt* reused = nullptr;
    sqlite3_prepare_v2(d.db, d.sql.constData(), int(d.sql.size()), &reused, nullptr);
    double hit = 0, uncached = 0, sqlite = 0, rerun = 0;
    for (auto _ : state) {
        hit = nsPerCall([&] { benchmark::DoNotOptimize(cache.translate(kStatement).steps.size()); },
                        20000);
        uncached = nsPerCall(
            [&] { benchmark::DoNotOptimize(tsql::translate(kStatement).steps.size()); }, 2000);
        sqlite = nsPerCall([&] { d.prepareRunFinalize(); }, 2000);
        rerun = nsPerCall(
            [&] {
                sqlite3_reset(reused);
                d.bindAndRun(reused);
            },
            2000);
    }
    sqlite3_finalize(reused);
    state.counters["hit_over_sqlite"] = hit / sqlite;
    state.counters["translate_over_sqlite"] = uncached / sqlite;
    state.counters["hit_over_reused_stmt"] = hit / rerun;
    state.counters["translate_over_reused_stmt"] = uncached / rerun;
    std::printf("statement of %d characters\n", int(kStatement.size()));
    std::printf("cache hit / SQLite prepare+run+finalize: %.2f %%\n", 100.0 * hit / sqlite);
    std::printf("uncached translation / SQLite prepare+run+finalize: %.2f %%\n",
                100.0 * uncached / sqlite);
    std::printf("cache hit / re-run of a prepared statement: %.2f %%\n", 100.0 * hit / rerun);
    std::printf("uncached translation / re-run of a prepared statement: %.2f %%\n",
                100.0 * uncached / rerun);
}
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
