// Report engine figures, each against the rawest code doing the same work, in the same run:
//  - PDF of 1,000 ticket pages (demo ticket template, Code 128 of the PNR on each) against
//    drawing the same texts and the same bar rectangles straight to QPdfWriter;
//  - loading the demo ticket template and laying it out over 100 records, against reading the
//    same file with QXmlStreamReader and reading the same 100 records' fields.
// One operation is one whole PDF / one whole load-and-layout; the sides alternate.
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

// The baseline: every text of the prepared pages and every bar rectangle, drawn directly.
QByteArray rawPdf(const report::PreparedReport& pages) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QPdfWriter w(&buf);
    w.setResolution(600);
    w.setPageLayout(
        QPageLayout(QPageSize(QSizeF(140, 51), QPageSize::Millimeter), QPageLayout::Portrait, {}));
    QPainter p(&w);
    p.scale(600.0 / 96, 600.0 / 96);
    for (size_t i = 0; i < pages.pages.size(); ++i) {
        if (i) w.newPage();
        for (const report::DrawItem& it : pages.pages[i].items) {
            if (it.kind == report::DrawItem::Text) {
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
    p.end();
    return out;
}

void BM_TicketPdf1000VsRawPdf(benchmark::State& state) {
    ensureApp();
    data::MemTable tickets(u"frBilet"_s);
    fillTickets(tickets, 1000);
    report::Report r;
    r.data().bindDataSet(u"frBilet"_s, &tickets);
    r.loadFromFile(templatePath());
    const report::PreparedReport reference = r.prepare();
    tavro::bench::Samples engine, raw, layoutOnly;
    for (auto _ : state) {
        engine.time([&] {
            const report::PreparedReport& pages = r.prepare();
            benchmark::DoNotOptimize(report::pdfData(pages).size());
        });
        raw.time([&] { benchmark::DoNotOptimize(rawPdf(reference).size()); });
        layoutOnly.time([&] { benchmark::DoNotOptimize(r.prepare().pages.size()); });
    }
    // Where the engine's time goes: the layout (expressions, bar codes) alone.
    tavro::bench::report(state, "engine_layout_only_1000_pages", layoutOnly);
    tavro::bench::reportRatio(state, "engine_1000_pages", engine, "raw_qpdfwriter_1000_pages", raw);
    state.counters["engine_pages_per_s_p50"] = 1000.0 / (engine.median() / 1e6);
    state.counters["raw_pages_per_s_p50"] = 1000.0 / (raw.median() / 1e6);
}
BENCHMARK(BM_TicketPdf1000VsRawPdf)->Iterations(7)->Unit(benchmark::kMillisecond);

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
