// Reading every cell of 100,000 rows through the grid model, against a plain loop over the same
// result's values (values as stored, and as display texts). The two alternate pass by pass; each
// reports the median and p99 of one whole pass, and the ratios compare those.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/benchstats.h"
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

void BM_ItemModelAgainstPlainLoop(benchmark::State& state) {
    const sql::ResultSet& rs = result();
    MemTable table;
    table.loadFromResultSet(rs);
    DataSource source(&table);
    const int role = state.range(0) == 0 ? Qt::EditRole : Qt::DisplayRole;
    bench::Samples loop, model;
    for (auto _ : state) {
        loop.time([&] {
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
        });
        int rows = 0, cols = 0;
        model.time([&] {
            DataSetModel m(&source);
            while (m.canFetchMore()) m.fetchMore();
            rows = m.rowCount();
            cols = m.columnCount();
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c) {
                    QVariant v = m.data(m.index(r, c), role);
                    benchmark::DoNotOptimize(v);
                }
            }
        });
        if (rows != kRows || cols != rs.columnCount())
            state.SkipWithError("model did not show every cell");
    }
    bench::reportRatio(state, "model", model, "loop", loop);
    std::printf(
        "%s: model pass p50 %.1f ms, p99 %.1f ms; plain loop p50 %.1f ms, p99 %.1f ms; "
        "ratio p50 %.2f, p99 %.2f\n",
        role == Qt::EditRole ? "values" : "display texts", model.median() / 1000,
        model.p99() / 1000, loop.median() / 1000, loop.p99() / 1000, model.median() / loop.median(),
        model.p99() / loop.p99());
}
BENCHMARK(BM_ItemModelAgainstPlainLoop)
    ->Arg(0)
    ->ArgName("display")
    ->Arg(1)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
