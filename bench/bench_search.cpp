// The search window's reads on a park with a million guests: the first 100 rows of the ticket
// list filtered by a sales day (a day with sales and one without), by the cashier and by a guest
// name prefix (one many guests have, one few have), each exactly as the window sends it through
// the connection. Baseline, alternating in the same run: the raw prepared statement of the
// unfiltered first 100 rows, every column read. Figures per operation: <case>_p50/p99/max_us,
// raw_*, ratio_p50 and ratio_p99 (case / raw).
//
// TAVRO_BENCH_GUESTS sets the number of guests (default 1000000); the park is generated once and
// kept (bench/benchpark.h).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>

#include "bench/benchmain.h"
#include "bench/benchpark.h"
#include "bench/benchraw.h"
#include "bench/benchstats.h"
#include "kit/os/clock.h"
#include "kit/sql/connection.h"
#include "kit/sql/sqlite.h"
#include "parkdb/parkdb.h"

namespace {

using namespace tavro;

QString day(int daysAgo) {
    return os::Clock::today().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd"));
}

// The ticket list's statement with one filter, as the table dataset writes it.
QString listWith(const QString& filter) {
    return QStringLiteral(
               "SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  WHERE ( (%1) ) "
               "ORDER BY RESID DESC, SERINO ")
        .arg(filter);
}

struct Search {
    const char* name;
    QString filter;
};

const QList<Search>& searches() {
    static const QList<Search> list = {
        {"sale_day",
         QStringLiteral(" (CREATION_DATE BETWEEN '%1' AND '%2')").arg(day(100), day(99))},
        {"sale_day_no_sales",
         QStringLiteral(" (CREATION_DATE BETWEEN '2020-01-01' AND '2020-01-02')")},
        {"sales_date", QStringLiteral("CREATIONDATE = '%1'").arg(day(30))},
        {"cashier", QStringLiteral("CREATORID=4")},
        {"name_prefix_common", QStringLiteral(" ([NAME] LIKE 'Ay%')")},
        {"name_prefix_rare", QStringLiteral(" ([NAME] LIKE 'Jo%')")},
        {"name_prefix_none", QStringLiteral(" ([NAME] LIKE 'Xy%')")},
    };
    return list;
}

void BM_Search(benchmark::State& state) {
    const Search& s = searches().at(int(state.range(0)));
    state.SetLabel(s.name);
    sql::Connection conn(QStringLiteral("bench-search"));
    conn.setConnectionString(parkdb::connectionStringFor(bench::parkDir()));
    sql::lite::Stmt raw(conn.sqliteHandle(),
                        "SELECT * FROM VW_TOURTICKETLIST ORDER BY RESID DESC, SERINO LIMIT 100");
    const QString statement = listWith(s.filter);
    int rows = conn.execute(statement).rowCount();  // prepared and cached for both sides
    bench::Samples searched, baseline;
    for (auto _ : state) {
        baseline.time([&] { bench::stepAll(raw); });
        searched.time([&] { rows = conn.execute(statement).rowCount(); });
    }
    state.counters["rows"] = rows;
    bench::reportRatio(state, s.name, searched, "raw", baseline);
}
BENCHMARK(BM_Search)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [] {
        parkdb::installEmbeddedPlatform();
        bench::parkDir();  // generate (or reuse) the park before any timing starts
    });
}
