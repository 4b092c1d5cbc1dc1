// Opening an SqlDataSet and reading every value, against two baselines on the same SQLite
// handle, the three alternating open by open on one temporary file:
//   sqlite  the rawest code: the same statement prepared once, reset, bound, stepped and every
//           column read as SQLite holds it (text as UTF-8, no conversion);
//   typed   the same prepared statement with every value read into the QVariant the dataset
//           keeps (text to QString, the stamp to QDateTime) by the connection's own typed read:
//           what any reader of Qt values must do at the least;
//   kept    the typed read with the values kept as a list of rows, then read back row by row
//           and freed: the least any store that holds its rows does.
// Each side reports the median and p99 of one open; the ratios compare those. dataset/sqlite is
// the whole cost; dataset/typed is what rows, fields, record buffers and the cursor add, and
// dataset/kept what the dataset adds to holding the rows at all.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchstats.h"
#include "kit/data/sqldataset.h"
#include "kit/sql/sqlite.h"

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
    sql::lite::Stmt typed(h, rawText.constData());
    // The types the connection reads these columns as.
    std::vector<QMetaType::Type> types;
    for (int i = 0; i < typed.columnCount(); ++i)
        types.push_back(
            sql::lite::typeFromDecl(QString::fromUtf8(sqlite3_column_decltype(typed.handle(), i))));

    bench::Samples direct, typedRead, kept, dataset;
    int rawRows = 0, typedRows = 0, keptRows = 0, datasetRows = 0;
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
        typedRead.time([&] {
            typed.reset();
            typed.bind(1, 0);
            typedRows = 0;
            const int n = int(types.size());
            while (typed.step()) {
                ++typedRows;
                for (int c = 0; c < n; ++c) {
                    QVariant v = typed.typedValue(c, types[size_t(c)]);
                    benchmark::DoNotOptimize(v);
                }
            }
        });
        kept.time([&] {
            typed.reset();
            typed.bind(1, 0);
            const int n = int(types.size());
            QList<QVariantList> held;
            while (typed.step()) {
                QVariantList row;
                row.reserve(n);
                for (int c = 0; c < n; ++c) row.append(typed.typedValue(c, types[size_t(c)]));
                held.append(std::move(row));
            }
            for (const QVariantList& row : held)
                for (const QVariant& v : row) {
                    QVariant copy = v;
                    benchmark::DoNotOptimize(copy);
                }
            keptRows = int(held.size());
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
        if (rawRows != rows || typedRows != rows || keptRows != rows || datasetRows != rows)
            state.SkipWithError("row counts differ");
    }
    sqlite3_finalize(raw);
    bench::reportRatio(state, "dataset", dataset, "sqlite", direct);
    bench::reportRatio(state, "dataset", dataset, "typed", typedRead, "typed_");
    bench::reportRatio(state, "dataset", dataset, "kept", kept, "kept_");
    std::printf(
        "%d rows: SqlDataSet open p50 %.0f us, p99 %.0f us; prepared SQLite statement p50 %.0f "
        "us, p99 %.0f us (ratio p50 %.2f, p99 %.2f); typed read p50 %.0f us, p99 %.0f us "
        "(ratio p50 %.2f, p99 %.2f); kept rows p50 %.0f us, p99 %.0f us (ratio p50 %.2f, p99 "
        "%.2f)\n",
        rows, dataset.median(), dataset.p99(), direct.median(), direct.p99(),
        dataset.median() / direct.median(), dataset.p99() / direct.p99(), typedRead.median(),
        typedRead.p99(), dataset.median() / typedRead.median(), dataset.p99() / typedRead.p99(),
        kept.median(), kept.p99(), dataset.median() / kept.median(), dataset.p99() / kept.p99());
}
BENCHMARK(BM_SqlDataSetOpenAgainstDirectRead)
    ->Arg(100)
    ->Arg(10000)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
