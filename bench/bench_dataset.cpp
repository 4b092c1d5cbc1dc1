// The table dataset against kit/sql directly, both variants in the same iterations:
//   BM_OpenTicketList  opening a TDDSet of the ticket list's first 100 rows (and reading every
//                      value) / the raw prepared statement of the same rows, every column read;
//                      per operation, alternating (tddset_*, raw_*, ratio_p50, ratio_p99).
//   BM_GroupPost1000   a cached group's post of 1,000 inserted rows / the same INSERTs sent
//                      directly in one transaction.
// Counter "ratio" = dataset time / direct time.
//
// TAVRO_BENCH_GUESTS sets the park's number of guests (default 1000000); the park is generated
// once and kept in the system temporary folder under the same key the view benchmarks use.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "bench/benchmain.h"
#include "bench/benchpark.h"
#include "bench/benchstats.h"
#include "dataset/tddset.h"
#include "dataset/tddtransaction.h"
#include "kit/os/clock.h"
#include "kit/sql/connection.h"
#include "kit/sql/sqlite.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"
#include "parkdb/schema_ddl.h"

namespace {

using namespace tavro;
using Clock = std::chrono::steady_clock;
using us = std::chrono::duration<double, std::micro>;

using bench::guestCount;
using bench::parkDir;

void BM_OpenTicketList(benchmark::State& state) {
    sql::Connection conn(QStringLiteral("bench-open"));
    conn.setConnectionString(parkdb::connectionStringFor(parkDir()));
    dataset::TDDSet ds(&conn);
    ds.setName(QStringLiteral("tBilet2"));
    ds.eTableName = QStringLiteral("VW_TOURTICKETLIST");
    ds.eTop = QStringLiteral("100");
    ds.eOrder = QStringLiteral("RESID DESC, SERINO");
    const QString statement = dataset::generateSelect(ds.selectSettings());
    conn.execute(statement);  // the connection is open and the statement prepared
    // The rawest read of the same rows: one prepared statement, every column of every row.
    sql::lite::Stmt raw(conn.sqliteHandle(),
                        "SELECT * FROM VW_TOURTICKETLIST ORDER BY RESID DESC, SERINO LIMIT 100");

    bench::Samples opened, direct;
    int rows = 0, rawRows = 0;
    for (auto _ : state) {
        opened.time([&] {
            ds.close();
            ds.open();
            for (int r = 0; r < ds.recordCount(); ++r)
                for (int f = 0; f < ds.fieldCount(); ++f)
                    benchmark::DoNotOptimize(ds.valueAt(r, ds.field(f)));
            rows = ds.recordCount();
        });
        direct.time([&] {
            rawRows = 0;
            const int n = raw.columnCount();
            while (raw.step()) {
                for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(raw.value(i));
                ++rawRows;
            }
            raw.reset();
        });
    }
    if (rows != rawRows) state.SkipWithError("row counts differ");
    bench::reportRatio(state, "tddset", opened, "raw", direct);
}

void BM_GroupPost1000(benchmark::State& state) {
    constexpr int kRows = 1000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Bench.db"));
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
    }
    sql::Connection conn(QStringLiteral("bench-group"));
    conn.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
    conn.execute(QStringLiteral(
        "CREATE TABLE TDD_BENCH (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAME NVARCHAR(40), "
        "QTY INT, PRICE FLOAT, CREATED DATETIME)"));
    const QString insert = QStringLiteral(
        "INSERT INTO [TDD_BENCH] ([NAME], [QTY], [PRICE], [CREATED]) VALUES (:NAME, :QTY, :PRICE, "
        ":CREATED)");
    const QDateTime when(QDate(2026, 12, 20), QTime(10, 0));

    Clock::duration tGroup{}, tDirect{};
    qint64 n = 0;
    for (auto _ : state) {
        conn.execute(QStringLiteral("DELETE FROM TDD_BENCH"));
        dataset::TDDTransaction group;
        group.setCachedUpdates(true);
        dataset::TDDSet ds(&conn);
        ds.eTableName = QStringLiteral("TDD_BENCH");
        ds.eTop = QStringLiteral("0");
        ds.seteTransaction(&group);
        ds.open();
        for (int i = 0; i < kRows; ++i) {
            ds.append();
            ds.fieldByName(u"NAME")->setAsString(QStringLiteral("Bilet %1").arg(i));
            ds.fieldByName(u"QTY")->setAsInteger(i % 7 + 1);
            ds.fieldByName(u"PRICE")->setAsFloat(12.5 * (i % 5));
            ds.fieldByName(u"CREATED")->setAsDateTime(when);
            ds.post();
        }
        auto t0 = Clock::now();
        group.Post();
        auto t1 = Clock::now();
        ds.seteTransaction(nullptr);

        conn.execute(QStringLiteral("DELETE FROM TDD_BENCH"));
        auto t2 = Clock::now();
        conn.beginTransaction();
        for (int i = 0; i < kRows; ++i)
            conn.execute(insert, {{QStringLiteral("NAME"), QStringLiteral("Bilet %1").arg(i)},
                                  {QStringLiteral("QTY"), i % 7 + 1},
                                  {QStringLiteral("PRICE"), 12.5 * (i % 5)},
                                  {QStringLiteral("CREATED"), when}});
        conn.commit();
        auto t3 = Clock::now();
        tGroup += t1 - t0;
        tDirect += t3 - t2;
        ++n;
    }
    if (conn.execute(QStringLiteral("SELECT COUNT(*) FROM TDD_BENCH")).scalar().toInt() != kRows)
        state.SkipWithError("rows missing");
    state.counters["group_ms"] = us(tGroup).count() / 1000.0 / double(n);
    state.counters["direct_ms"] = us(tDirect).count() / 1000.0 / double(n);
    state.counters["ratio"] = us(tGroup).count() / us(tDirect).count();
}

BENCHMARK(BM_OpenTicketList)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_GroupPost1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [] {
        parkdb::installEmbeddedPlatform();
        parkDir();  // generate (or reuse) the park before any timing starts
    });
}
