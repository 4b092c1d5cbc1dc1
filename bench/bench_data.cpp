// Reading every cell of 100,000 rows through the grid model, against a plain loop over the
// same result's values. Both run in each iteration; the counters report model time / loop time
// (values as stored, and as display texts).
#include <benchmark/benchmark.h>

#include <chrono>

#include "kit/data/datasetmodel.h"
#include "kit/data/memtable.h"

using namespace tavro;
using namespace tavro::data;

namespace {

constexpr int kRows = 100000;

const sql::ResultSet& result() {
    static const sql::ResultSet rs = [] {
        sql::ResultSet r;
        r.addColumn(QStringLiteral("ID"), QMetaType::Int);
        r.addColumn(QStringLiteral("AD"), QMetaType::QString);
        r.addColumn(QStringLiteral("FIYAT"), QMetaType::Double);
        r.addColumn(QStringLiteral("TARIH"), QMetaType::QDate);
        r.addColumn(QStringLiteral("KARTMI"), QMetaType::Bool);
        r.addColumn(QStringLiteral("ADET"), QMetaType::Int);
        r.rows.reserve(kRows);
        const QDate d0(2024, 1, 1);
        for (int i = 0; i < kRows; ++i)
            r.rows.append({i, QStringLiteral("Misafir %1").arg(i), i * 0.25, d0.addDays(i % 365),
                           (i % 3) == 0, i % 7});
        return r;
    }();
    return rs;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_ItemModelAgainstPlainLoop(benchmark::State& state) {
    const sql::ResultSet& rs = result();
    MemTable table;
    table.loadFromResultSet(rs);
    DataSource source(&table);
    const int role = state.range(0) == 0 ? Qt::EditRole : Qt::DisplayRole;
    double loop = 0, model = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const QVariantList& row : rs.rows) {
            for (const QVariant& v : row) {
                if (role == Qt::EditRole) {
                    QVariant copy = v;
                    benchmark::DoNotOptimize(copy);
                } else {
                    QString s = v.toString();
                    benchmark::DoNotOptimize(s);
                }
            }
        }
        auto t1 = Clock::now();
        DataSetModel m(&source);
        while (m.canFetchMore()) m.fetchMore();
        const int rows = m.rowCount(), cols = m.columnCount();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                QVariant v = m.data(m.index(r, c), role);
                benchmark::DoNotOptimize(v);
            }
        }
        auto t2 = Clock::now();
        if (rows != kRows || cols != rs.columnCount())
            state.SkipWithError("model did not show every cell");
        loop += seconds(t1 - t0);
        model += seconds(t2 - t1);
    }
    state.counters["loop_s"] = benchmark::Counter(loop / double(state.iterations()));
    state.counters["model_s"] = benchmark::Counter(model / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(model / loop);
}
BENCHMARK(BM_ItemModelAgainstPlainLoop)
    ->Arg(0)
    ->ArgName("display")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
