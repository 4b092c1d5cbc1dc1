// Opening an SqlDataSet and reading every value, against the rawest code doing the same work: the
// same statement prepared once on the same SQLite handle, reset, bound, stepped and every column
// read. The two alternate open by open on one temporary file; each reports the median and p99 of
// one open, and the ratios compare those.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchstats.h"
#include "kit/data/sqldataset.h"

using namespace tavro;
using namespace tavro::data;

namespace {

void BM_SqlDataSetOpenAgainstDirectRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.db"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no temporary file");
        return;
    }
    f.close();
    sql::Connection db(QStringLiteral("bench_data_sql"));
    db.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1").arg(path));
    db.execute(
        QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, AD NVARCHAR(50), FIYAT FLOAT, "
                       "TARIH DATETIME, ADET INT)"));
    const int rows = int(state.range(0));
    db.beginTransaction();
    for (int i = 0; i < rows; ++i)
        db.execute(QStringLiteral("INSERT INTO T VALUES (:I, :A, :F, :D, :N)"),
                   {{QStringLiteral("I"), i},
                    {QStringLiteral("A"), QStringLiteral("Misafir %1").arg(i)},
                    {QStringLiteral("F"), i * 0.5},
                    {QStringLiteral("D"), QDateTime(QDate(2024, 1, 1), QTime(10, 0)).addSecs(i)},
                    {QStringLiteral("N"), i % 9}});
    db.commit();
    const QString text = QStringLiteral("SELECT * FROM T WHERE ID >= :MIN ORDER BY ID");

    sqlite3* h = db.sqliteHandle();
    sqlite3_stmt* raw = nullptr;
    const QByteArray rawText = QByteArrayLiteral("SELECT * FROM T WHERE ID >= :MIN ORDER BY ID");
    if (!h || sqlite3_prepare_v2(h, rawText.constData(), -1, &raw, nullptr) != SQLITE_OK) {
        state.SkipWithError("no SQLite handle");
        return;
    }
    bench::Samples direct, dataset;
    int rawRows = 0, datasetRows = 0;
    for (auto _ : state) {
        direct.time([&] {
            sqlite3_reset(raw);
            sqlite3_bind_int(raw, 1, 0);
            rawRows = 0;
            while (sqlite3_step(raw) == SQLITE_ROW) {
                ++rawRows;
                benchmark::DoNotOptimize(sqlite3_column_int64(raw, 0));
                benchmark::DoNotOptimize(sqlite3_column_text(raw, 1));
                benchmark::DoNotOptimize(sqlite3_column_double(raw, 2));
                benchmark::DoNotOptimize(sqlite3_column_text(raw, 3));
                benchmark::DoNotOptimize(sqlite3_column_int64(raw, 4));
            }
        });
        dataset.time([&] {
            SqlDataSet q(&db);
            q.setCommandText(text);
            q.setParam(QStringLiteral("MIN"), 0);
            q.open();
            for (q.first(); !q.eof(); q.next())
                for (int c = 0; c < q.fieldCount(); ++c) {
                    QVariant v = q.field(c)->value();
                    benchmark::DoNotOptimize(v);
                }
            datasetRows = q.recordCount();
        });
        if (rawRows != rows || datasetRows != rows) state.SkipWithError("row counts differ");
    }
    sqlite3_finalize(raw);
    bench::reportRatio(state, "dataset", dataset, "sqlite", direct);
    std::printf(
        "%d rows: SqlDataSet open p50 %.0f us, p99 %.0f us; prepared SQLite statement "
        "p50 %.0f us, p99 %.0f us; ratio p50 %.2f, p99 %.2f\n",
        rows, dataset.median(), dataset.p99(), direct.median(), direct.p99(),
        dataset.median() / direct.median(), dataset.p99() / direct.p99());
}
BENCHMARK(BM_SqlDataSetOpenAgainstDirectRead)
    ->Arg(100)
    ->Arg(10000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
