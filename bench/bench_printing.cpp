// The sale's print functions against the report engine driven directly, in the same run:
//  - "Yazdır" of a sale's 100 tickets (finding the template in the program folder without
//    regard to letter case, loading it, choosing the printer, preparing, printing to a PDF
//    printer) against loading the same file by its known path, preparing it and printing the
//    pages to the same kind of PDF printer;
//  - preparing the ticket template over 200 ticket records of which the preview shows the 100
//    of PLU 1 (the others left out by the row filter) against preparing it over a table that
//    holds only those 100 records.
// One operation is one whole print or one whole preparing; the sides alternate.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include "bench/benchstats.h"
#include "kit/report/printout.h"
#include "kit/report/report.h"
#include "kit/widgets/dialogs.h"
#include "printing/printer.h"
#include "sale/guesttables.h"
#include "shell/appglobals.h"
#include "shell/context.h"

using namespace Qt::StringLiterals;
using namespace tavro;

namespace {

void ensureApp() {
    static int argc = 1;
    static char name[] = "bench_printing";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

const QString kTemplate = QStringLiteral(TAVRO_SOURCE_DIR "/templates/TavroFr3/Bilet.Fr3");

// A booth's context over a program folder holding the demo ticket template, with `n` ticket
// records; every second one is of PLU 2 when `mixed`.
struct Booth {
    QTemporaryDir bin;
    shell::Context ctx;
    widgets::ScriptedDialogs dialogs;
    explicit Booth(int n, bool mixed) {
        shell::resetAppGlobals();
        QDir().mkpath(bin.filePath(u"TavroFr3"_s));
        QFile::copy(kTemplate, bin.filePath(u"TavroFr3/Bilet.Fr3"_s));
        ctx.AppDizin = bin.path() + u'/';
        ctx.FTavroNo = u"7"_s;
        ctx.FUserName = u"Kader Kasiyer"_s;
        sale::declareTBilet(ctx.TBilet);
        ctx.TBilet.open();
        namespace B = sale::TBiletAlani;
        for (int i = 0; i < n; ++i) {
            ctx.TBilet.append();
            ctx.TBilet.field(B::ISLEMONYAKODU)->setAsString(u"P%1"_s.arg(i, 5, 36, QChar(u'0')));
            ctx.TBilet.field(B::URUNADI)->setAsString(u"Günlük Giriş"_s);
            ctx.TBilet.field(B::KISITIPACIKLAMA)->setAsString(u"Yetişkin"_s);
            ctx.TBilet.field(B::FIYATI)->setAsFloat(750 + i);
            ctx.TBilet.field(B::GECERLILIK)->setAsDate(QDate(2026, 12, 21));
            ctx.TBilet.field(B::PLU)->setAsInteger(mixed && i % 2 ? 2 : 1);
            ctx.TBilet.post();
        }
    }
};

void printToPdf(const report::PreparedReport& r, const QList<int>& pages, const QString& file) {
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(file);
    report::printPages(r, p, pages);
}

void BM_Yazdir100VsEngine(benchmark::State& state) {
    ensureApp();
    Booth booth(100, false);
    shell::appGlobals().TicketTemplateName = u"bilet.fr3"_s;  // as a Config.ini may spell it
    printing::Printer printer(booth.ctx);
    const QString outFile = booth.bin.filePath(u"yazici.pdf"_s);
    printer.printOut = [&](const report::PreparedReport& r, const QList<int>& pages,
                           const report::PrintSettings&) { printToPdf(r, pages, outFile); };
    tavro::bench::Samples program, engine;
    for (auto _ : state) {
        program.time([&] { printer.btnYazdirClick(); });
        engine.time([&] {
            report::Report r;
            r.data().bindDataSet(u"frBilet"_s, &booth.ctx.TBilet);
            r.loadFromFile(booth.bin.filePath(u"TavroFr3/Bilet.Fr3"_s));
            const report::PreparedReport& pages = r.prepare();
            printToPdf(pages, report::parsePageList({}, int(pages.pages.size())), outFile);
        });
    }
    if (!booth.dialogs.messages.isEmpty()) state.SkipWithError("the print said something");
    tavro::bench::reportRatio(state, "yazdir_100_tickets", program, "engine_load_prepare_print",
                              engine);
}
BENCHMARK(BM_Yazdir100VsEngine)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_PreviewFilterVsTicketsOnlyTable(benchmark::State& state) {
    ensureApp();
    Booth mixed(200, true), only(100, false);
    report::Report filtered, plain;
    filtered.data().bindDataSet(
        u"frBilet"_s, &mixed.ctx.TBilet, [](const data::DataSet& ds, int row) {
            return printing::biletSatiri(ds.valueAt(row, ds.findField(u"PLU")).toInt());
        });
    plain.data().bindDataSet(u"frBilet"_s, &only.ctx.TBilet);
    filtered.loadFromFile(kTemplate);
    plain.loadFromFile(kTemplate);
    if (filtered.prepare().pages.size() != plain.prepare().pages.size())
        state.SkipWithError("the two sides lay out different pages");
    tavro::bench::Samples filter, table;
    for (auto _ : state) {
        filter.time([&] { benchmark::DoNotOptimize(filtered.prepare().pages.size()); });
        table.time([&] { benchmark::DoNotOptimize(plain.prepare().pages.size()); });
    }
    tavro::bench::reportRatio(state, "filtered_200_to_100", filter, "table_of_100", table);
}
BENCHMARK(BM_PreviewFilterVsTicketsOnlyTable)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
