// Opening an SqlDataSet against running the same statement through the connection and reading
// every value. Both run in each iteration on one temporary SQLite file; the counter reports
// dataset time / direct time.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "kit/data/sqldataset.h"

using namespace tavro;
using namespace tavro::data;

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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

    double direct = 0, dataset = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const sql::ResultSet rs = db.execute(text, {{QStringLiteral("MIN"), 0}});
        for (const QVariantList& r : rs.rows)
            for (const QVariant& v : r) benchmark::DoNotOptimize(v.constData());
        auto t1 = Clock::now();
        SqlDataSet q(&db);
        q.setCommandText(text);
        q.setParam(QStringLiteral("MIN"), 0);
        q.open();
        for (q.first(); !q.eof(); q.next())
            for (int c = 0; c < q.fieldCount(); ++c) {
                QVariant v = q.field(c)->value();
                benchmark::DoNotOptimize(v);
            }
        auto t2 = Clock::now();
        if (q.recordCount() != rs.rowCount()) state.SkipWithError("row counts differ");
        direct += seconds(t1 - t0);
        dataset += seconds(t2 - t1);
    }
    state.counters["ratio"] = benchmark::Counter(dataset / direct);
}
BENCHMARK(BM_SqlDataSetOpenAgainstDirectRead)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
