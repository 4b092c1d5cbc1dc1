// Importing 100,000 campaign codes the way the guest-operations window does (CampaignCodeImport:
// short transactions, the handled lines appended to the window's list and events processed
// between transactions) against the same 100,000 INSERTs in one transaction through kit/sql,
// both on a fresh demo park, alternating run by run. One operation is a whole import.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "bench/benchstats.h"
#include "kit/os/clock.h"
#include "kit/sql/connection.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"
#include "services/campaigncodeimport.h"

using namespace tavro;
using namespace Qt::StringLiterals;

namespace {

constexpr int kCodes = 100000;

QStringList codes(int run) {
    QStringList out;
    out.reserve(kCodes);
    for (int i = 0; i < kCodes; ++i) out << u"R%1-%2"_s.arg(run).arg(i);
    return out;
}

void BM_ImportVsInsertsInOneTransaction(benchmark::State& state) {
    QTemporaryDir dir;
    parkdb::createDemoPark(dir.path(), os::Clock::today());
    sql::Connection db;
    db.setConnectionString(parkdb::connectionStringFor(dir.path(), parkdb::kPlatformFile));
    db.open();
    QPlainTextEdit list;  // the window's mmKampanya

    bench::Samples imported, raw;
    int run = 0;
    for (auto _ : state) {
        const QStringList a = codes(run++), b = codes(run++);
        raw.time([&] {
            QVariantMap params{{u"PORTALID"_s, 282}, {u"CAMPAIGNID"_s, 40}};
            db.beginTransaction();
            for (const QString& code : a) {
                params[u"CODE"_s] = code;
                params[u"CREATEDATE"_s] = os::Clock::now();
                db.execute(services::CampaignCodeImport::insertStatement(), params);
            }
            db.commit();
        });
        services::CampaignCodeImport import(db, 282, 40);
        import.progress = [&](const QStringList& lines, qsizetype, qsizetype) {
            list.appendPlainText(lines.join(u'\n'));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    imported.time([&] {
        const auto r = import.run(b);
        if (r.added != kCodes) state.SkipWithError("codes were refused");
    });
    list.clear();
}
bench::reportRatio(state, "import_100k", imported, "inserts_one_tx_100k", raw);
}  // namespace
BENCHMARK(BM_ImportVsInsertsInOneTransaction)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
