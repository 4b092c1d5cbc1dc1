// What adapting T-SQL costs next to running the statement on SQLite.
//
// The ticket search's ~300-character statement over VW_TOURTICKETLIST of a demo park: a cache hit
// and an uncached translation, each against SQLite running the translated statement on the same
// park (a prepared statement re-run, and prepare + run + finalize). The four operations
// alternate one by one; each reports its median and p99 per operation, and the ratios compare
// those. The statement is prepared on the park's own view first, so a column the view lacks
// fails the bench instead of timing an error.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchstats.h"
#include "kit/os/clock.h"
#include "kit/sql/connection.h"
#include "kit/sql/tsql.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"

namespace tsql = tavro::sql::tsql;

namespace {

const QString kStatement = QStringLiteral(
    "SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (PORTALSELLERID = 3 AND "
    "VALIDEND = '2026-12-20' AND KULLANILDI=0  AND PACKAGETOURID =4925 AND 1=1)  AND  "
    "(ISNULL(HTID,0) > 0 AND PNR = :PNR)  AND  (CREATORID=7 AND CONVERT(DATE,CREATION_DATE) <= "
    "CONVERT(DATE,GETDATE())) ) ORDER BY RESID DESC, SERINO ");

// The demo park, opened through the connection that registers the platform's functions.
struct Db {
    QTemporaryDir dir;
    std::unique_ptr<tavro::sql::Connection> conn;
    sqlite3* db = nullptr;
    QByteArray sql;
    QString error;
    Db() {
        tavro::parkdb::installEmbeddedPlatform();
        tavro::parkdb::createDemoPark(dir.path(), tavro::os::Clock::today());
        conn = std::make_unique<tavro::sql::Connection>(QStringLiteral("bench-tsql"));
        conn->setConnectionString(tavro::parkdb::connectionStringFor(dir.path()));
        conn->execute(QStringLiteral("SELECT 1"));
        db = conn->sqliteHandle();
        sql = tsql::translate(kStatement).steps.at(0).sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }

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

void BM_Ratios(benchmark::State& state) {
    Db d;
    if (!d.error.isEmpty()) {
        state.SkipWithError(
            ("the statement does not run on the park: " + d.error.toStdString()).c_str());
        return;
    }
    tsql::Translator cache;
    cache.translate(kStatement);
    sqlite3_stmt* reused = nullptr;
    sqlite3_prepare_v2(d.db, d.sql.constData(), int(d.sql.size()), &reused, nullptr);
    tavro::bench::Samples hit, uncached, prepared, rerun;
    for (auto _ : state) {
        for (int i = 0; i < 5000; ++i) {
            hit.time([&] { benchmark::DoNotOptimize(cache.translate(kStatement).steps.size()); });
            rerun.time([&] {
                sqlite3_reset(reused);
                d.bindAndRun(reused);
            });
            uncached.time(
                [&] { benchmark::DoNotOptimize(tsql::translate(kStatement).steps.size()); });
            prepared.time([&] { d.prepareRunFinalize(); });
        }
    }
    sqlite3_finalize(reused);
    tavro::bench::reportRatio(state, "hit", hit, "rerun", rerun, "hit_over_rerun_");
    tavro::bench::reportRatio(state, "translate", uncached, "prepare_run", prepared,
                              "translate_over_prepare_run_");
    std::printf("statement of %d characters on the demo park's VW_TOURTICKETLIST\n",
                int(kStatement.size()));
    const auto line = [](const char* what, const tavro::bench::Samples& a,
                         const tavro::bench::Samples& b) {
        std::printf("%s: p50 %.2f us / %.2f us = %.3f; p99 %.2f us / %.2f us = %.3f\n", what,
                    a.median(), b.median(), a.median() / b.median(), a.p99(), b.p99(),
                    a.p99() / b.p99());
    };
    line("cache hit / re-run of the prepared statement", hit, rerun);
    line("cache hit / SQLite prepare+run+finalize", hit, prepared);
    line("uncached translation / SQLite prepare+run+finalize", uncached, prepared);
}
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
