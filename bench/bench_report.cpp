// Report engine figures, each against the rawest code doing the same work, in the same run:
//  - PDF of 1,000 ticket pages (demo ticket template, Code 128 of the PNR on each) against
//    drawing the same texts and the same bar rectangles straight to QPdfWriter, per whole PDF
//    and per page;
//  - loading the demo ticket template and laying it out over 100 records, against reading the
//    same file with QXmlStreamReader and reading the same 100 records' fields.
// One operation is one whole PDF, one page, or one whole load-and-layout; the sides alternate.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QXmlStreamReader>

#include "bench/benchstats.h"
#include "kit/data/memtable.h"
#include "kit/report/barcode.h"
#include "kit/report/exports.h"
#include "kit/report/pagerenderer.h"
#include "kit/report/report.h"

using namespace Qt::StringLiterals;
using namespace tavro;

namespace {

void ensureApp() {
    static int argc = 1;
    static char name[] = "bench_report";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

QString templatePath() { return QStringLiteral(TAVRO_SOURCE_DIR "/templates/TavroFr3/Bilet.Fr3"); }

void fillTickets(data::MemTable& t, int n) {
    using data::FieldType;
    for (const char* f : {"ISLEMONYAKODU", "URUNADI", "GORUNEN_URUNADI", "KISITIPACIKLAMA",
                          "KURUMADI", "DUZENLEYEN", "SIRANO"})
        t.addFieldDef(QString::fromLatin1(f), FieldType::ftWideString, 100);
    t.addFieldDef(u"FIYATI"_s, FieldType::ftFloat);
    t.addFieldDef(u"GORUNEN_FIYAT"_s, FieldType::ftFloat);
    t.addFieldDef(u"GECERLILIK"_s, FieldType::ftDate);
    t.addFieldDef(u"SATISTARIHI"_s, FieldType::ftDateTime);
    t.open();
    for (int i = 0; i < n; ++i)
        t.appendRecord({u"P%1"_s.arg(i, 5, 36, QChar(u'0')).toUpper(), u"Günlük Giriş"_s, QString(),
                        u"Yetişkin"_s, u"Tavro Tur"_s, u"Kader Kasiyer"_s,
                        u"%1/%2"_s.arg(i + 1).arg(n), 750.0 + i, 0.0, QDate(2026, 12, 21),
                        QDateTime(QDate(2026, 12, 21), QTime(10, 15))});
}

// The baseline: every text of a prepared page and every bar rectangle, drawn directly.
void drawRawPage(QPainter& p, const report::PageModel& page) {
    for (const report::DrawItem& it : page.items) {
        if (it.kind == report::DrawItem::Text) {
            // QPainter draws no text with the bars' NoPen: set it back, or the texts after the
            // first bar code would cost nothing.
            p.setPen(Qt::black);
            p.setFont(it.font);
            p.drawText(it.rect, Qt::TextWordWrap, it.text);
        } else if (it.kind == report::DrawItem::Bars) {
            const auto& b = *it.barcode;
            const double sx = it.rect.width() / b.width, sy = it.rect.height() / b.height;
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            for (const QRectF& r : b.bars)
                p.drawRect(QRectF(it.rect.left() + r.x() * sx, it.rect.top() + r.y() * sy,
                                  r.width() * sx, r.height() * sy));
        }
    }
}

// A 600 dpi writer of 140 x 51 mm pages into memory, as the engine's PDF export opens it.
struct RawWriter {
    QByteArray out;
    QBuffer buf{&out};
    QPdfWriter w{&buf};
    QPainter p;
    RawWriter() {
        buf.open(QIODevice::WriteOnly);
        w.setResolution(600);
        w.setPageLayout(QPageLayout(QPageSize(QSizeF(140, 51), QPageSize::Millimeter),
                                    QPageLayout::Portrait, {}));
        p.begin(&w);
        p.scale(600.0 / 96, 600.0 / 96);
    }
};

QByteArray rawPdf(const report::PreparedReport& pages) {
    RawWriter raw;
    for (size_t i = 0; i < pages.pages.size(); ++i) {
        if (i) raw.w.newPage();
        drawRawPage(raw.p, pages.pages[i]);
    }
    raw.p.end();
    return raw.out;
}

struct TicketRun {
    data::MemTable tickets{u"frBilet"_s};
    report::Report r;
    TicketRun() {
        ensureApp();
        fillTickets(tickets, 1000);
        r.data().bindDataSet(u"frBilet"_s, &tickets);
        r.loadFromFile(templatePath());
    }
};

// One operation: a whole 1,000-page PDF. The engine's side lays the pages out from the data
// and writes them; the raw side only draws the already prepared texts and bars.
void BM_TicketPdf1000VsRawPdf(benchmark::State& state) {
    TicketRun run;
    const report::PreparedReport reference = run.r.prepare();
    tavro::bench::Samples engine, raw, drawOnly, layoutOnly;
    for (auto _ : state) {
        engine.time([&] {
            const report::PreparedReport& pages = run.r.prepare();
            benchmark::DoNotOptimize(report::pdfData(pages).size());
        });
        raw.time([&] { benchmark::DoNotOptimize(rawPdf(reference).size()); });
        drawOnly.time([&] { benchmark::DoNotOptimize(report::pdfData(reference).size()); });
        raw.time([&] { benchmark::DoNotOptimize(rawPdf(reference).size()); });
        layoutOnly.time([&] { benchmark::DoNotOptimize(run.r.prepare().pages.size()); });
    }
    tavro::bench::reportRatio(state, "engine_1000_pages", engine, "raw_qpdfwriter_1000_pages", raw);
    // The drawing alone: the engine's PDF export of the prepared pages against the same raw runs.
    tavro::bench::reportRatio(state, "engine_pdf_of_prepared_1000_pages", drawOnly,
                              "raw_qpdfwriter_1000_pages", raw, "draw_");
    tavro::bench::report(state, "engine_layout_only_1000_pages", layoutOnly);
    state.counters["engine_pages_per_s_p50"] = 1000.0 / (engine.median() / 1e6);
    state.counters["engine_pages_per_s_p99"] = 1000.0 / (engine.p99() / 1e6);
    state.counters["raw_pages_per_s_p50"] = 1000.0 / (raw.median() / 1e6);
}
BENCHMARK(BM_TicketPdf1000VsRawPdf)->Iterations(11)->Unit(benchmark::kMillisecond);

// One operation: one page drawn into an open PDF and the page written out (newPage compresses
// it). Two writers stay open side by side and take the pages in turn.
void BM_TicketPdfPageVsRawPage(benchmark::State& state) {
    TicketRun run;
    const report::PreparedReport& pages = run.r.prepare();
    tavro::bench::Samples engine, raw;
    for (auto _ : state) {
        RawWriter engineSide, rawSide;
        report::PageRenderer renderer;
        for (const report::PageModel& page : pages.pages) {
            engine.time([&] {
                renderer.paint(engineSide.p, page, 1.0);
                engineSide.w.newPage();
            });
            raw.time([&] {
                drawRawPage(rawSide.p, page);
                rawSide.w.newPage();
            });
        }
        engineSide.p.end();
        rawSide.p.end();
    }
    tavro::bench::reportRatio(state, "engine_page", engine, "raw_qpdfwriter_page", raw);
}
BENCHMARK(BM_TicketPdfPageVsRawPage)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LoadAndLayout100VsXmlRead(benchmark::State& state) {
    ensureApp();
    data::MemTable tickets(u"frBilet"_s);
    fillTickets(tickets, 100);
    QFile f(templatePath());
    f.open(QIODevice::ReadOnly);
    const QByteArray xml = f.readAll();
    tavro::bench::Samples engine, raw;
    for (auto _ : state) {
        engine.time([&] {
            report::Report r;
            r.data().bindDataSet(u"frBilet"_s, &tickets);
            r.loadFromFile(templatePath());
            benchmark::DoNotOptimize(r.prepare().pages.size());
        });
        raw.time([&] {
            QFile in(templatePath());
            in.open(QIODevice::ReadOnly);
            QXmlStreamReader x(in.readAll());
            int attrs = 0;
            while (!x.atEnd())
                if (x.readNext() == QXmlStreamReader::StartElement)
                    attrs += int(x.attributes().size());
            QString all;
            for (int row = 0; row < tickets.recordCount(); ++row)
                for (int c = 0; c < tickets.fieldCount(); ++c)
                    all += tickets.valueAt(row, tickets.field(c)).toString();
            benchmark::DoNotOptimize(attrs + all.size());
        });
    }
    tavro::bench::reportRatio(state, "engine_load_layout_100", engine, "raw_xml_read_and_fields",
                              raw);
}
BENCHMARK(BM_LoadAndLayout100VsXmlRead)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
