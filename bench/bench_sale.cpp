// The sale page on the large park, each figure against the rawest code doing the same work,
// both sides alternating operation by operation in one run (median and p99 per operation):
//
//   BM_AddPerson      one more adult on a basket line: the session update, the price function,
//                     the post, the totals and the tile counts, through the person button's
//                     handler / the same two statements through kit/sql / the same two
//                     statements as raw prepared SQLite statements.
//   BM_AddFirstPerson the same on an empty basket (a new line).
//   BM_SwitchGroup300 switching to a product group of 300 products: the query, TUrun and the
//                     tiles rebuilt and painted / the catalogue query through kit/sql / the same
//                     query as a raw prepared statement with its rows read.
//   BM_Totals50       the totals of a basket of 50 lines with the tile counts and labels /
//                     a plain loop over the same 50 values in a C++ array into the same total,
//                     counts and total text / the same loop reading the values from TSepet.
//
// Everything runs inside one transaction that is rolled back, so the cached park stays as it
// was. TAVRO_BENCH_GUESTS sets the park's number of guests (default 1000000).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

#include "bench/benchbooth.h"
#include "bench/benchmain.h"
#include "bench/benchpark.h"
#include "bench/benchraw.h"
#include "bench/benchstats.h"
#include "kit/data/displayformat.h"
#include "kit/widgets/datewheel.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "parkdb/parkdb.h"
#include "sale/catalogue.h"
#include "sale/pricing.h"
#include "sale/salepage.h"
#include "sale/saletables.h"
#include "shell/context.h"
#include "shell/ports.h"

namespace {

using namespace tavro;
using bench::Samples;

// The sale page on the large park, logged in, inside a transaction rolled back at exit.
struct Desk : bench::OnDemand<Desk> {
    widgets::ScriptedDialogs dialogs;
    shell::Context ctx;
    bench::PageHost host{0};  // the sale page
    std::unique_ptr<sale::SalePage> page;

    Desk() {
        parkdb::installEmbeddedPlatform();
        ctx.host = &host;
        ctx.DB.setConnectionString(parkdb::connectionStringFor(bench::parkDir()));
        ctx.DB.beginTransaction();
        bench::logInDemoCashier(ctx);
        page = std::make_unique<sale::SalePage>(ctx, &host.window);
        page->resize(1024, 720);
        page->applyDateLimits();
        page->styleEditorButtons();
        page->openSaleTables();
        page->applyGuestOrigin();
        host.window.resize(1024, 720);
        host.window.show();
    }
    ~Desk() {
        page.reset();
        ctx.DB.rollback();
    }
    bool select(int product) {
        const int i = page->tcTasksState->indexOfTag(product);
        if (i < 0) return false;
        page->tcTasksState->click(i);
        return true;
    }
    sale::FiyatIstegi priceRequest(int product) const {
        return {ctx.FPortalId,  product,      page->dtPicker->date(),
                sale::Yetiskin, ctx.FSession, QVariant(),
                ctx.FYerli,     QVariant(),   QVariant()};
    }
};

void addPerson(benchmark::State& state, bool firstOnLine) {
    Desk& d = Desk::get();
    d.page->rgUrunGrup->setValue(sale::GrupBilet);
    d.select(4920);
    const QVariantMap sessionParams = sale::oturumAcenteParametreleri(d.ctx.FSession, QVariant());
    const QVariantMap priceParams = sale::fiyatParametreleri(d.priceRequest(4920));
    bench::RawStatement rawSession(d.ctx.DB.sqliteHandle(), sale::oturumAcenteSorgusu());
    bench::RawStatement rawPrice(d.ctx.DB.sqliteHandle(), sale::fiyatSorgusu());
    Samples page, kitsql, raw;
    d.page->btnKisiSecClick(sale::Yetiskin);  // warm: statements prepared on every side
    for (auto _ : state) {
        if (firstOnLine) d.ctx.TSepet.emptyTable();
        page.time([&] { d.page->btnKisiSecClick(sale::Yetiskin); });
        kitsql.time([&] {
            d.ctx.DB.execute(sale::oturumAcenteSorgusu(), sessionParams);
            benchmark::DoNotOptimize(d.ctx.DB.execute(sale::fiyatSorgusu(), priceParams));
        });
        raw.time([&] {
            rawSession.run(sessionParams);
            benchmark::DoNotOptimize(rawPrice.run(priceParams));
        });
    }
    if (!d.dialogs.messages.isEmpty())
        state.SkipWithError(d.dialogs.messages.join(u'\n').toUtf8().constData());
    bench::reportRatio(state, "page", page, "kitsql", kitsql, "kitsql_");
    bench::reportRatio(state, "page", page, "raw", raw, "raw_");
    d.ctx.TSepet.emptyTable();
}

void BM_AddPerson(benchmark::State& state) { addPerson(state, false); }
void BM_AddFirstPerson(benchmark::State& state) { addPerson(state, true); }

void BM_SwitchGroup300(benchmark::State& state) {
    Desk& d = Desk::get();
    static bool added = false;
    if (!added) {
        // 300 more tickets, each with its own name and order.
        for (int i = 0; i < 297; ++i)
            d.ctx.DB.execute(
                QStringLiteral("INSERT INTO PACKAGETOUR (PORTALID, NAME, VALIDPERIOD, PLU, "
                               "ISCARDREQUIRED, CURRENCYID, QUOTA, RESCOUNT, ISDISABLED, "
                               "ISDELETED, BOOTHENABLED, PORTALORDER) VALUES (282, :NAME, 1, 1, "
                               "0, 142, 1000, 0, 0, 0, 1, :ORD)"),
                {{QStringLiteral("NAME"), QStringLiteral("Etkinlik Bileti %1").arg(i)},
                 {QStringLiteral("ORD"), i % 40}});
        added = true;
    }
    d.page->rgUrunGrup->setValue(sale::GrupBilet);
    const QString query = sale::urunSorgusu(sale::GrupBilet, false);
    const QVariantMap params =
        sale::urunParametreleri(d.ctx.FPortalId, d.page->dtPicker->date(), d.ctx.FTavroNo);
    bench::RawStatement rawQuery(d.ctx.DB.sqliteHandle(), query);
    Samples page, kitsql, raw;
    for (auto _ : state) {
        page.time([&] {
            d.page->rgUrunGrupPropertiesChange();
            d.page->tcTasksState->viewport()->repaint();
        });
        kitsql.time([&] { benchmark::DoNotOptimize(d.ctx.DB.execute(query, params)); });
        raw.time([&] { benchmark::DoNotOptimize(rawQuery.run(params)); });
    }
    if (d.page->tcTasksState->count() != 300)
        state.SkipWithError("the group does not hold 300 products");
    bench::reportRatio(state, "page", page, "kitsql", kitsql, "kitsql_");
    bench::reportRatio(state, "page", page, "raw", raw, "raw_");
}

void BM_Totals50(benchmark::State& state) {
    Desk& d = Desk::get();
    d.page->rgUrunGrup->setValue(sale::GrupBilet);
    data::MemTable& t = d.ctx.TSepet;
    t.emptyTable();
    struct Line {
        int urun;
        int miktar;
        double fiyat;
    };
    std::vector<Line> lines;
    const int products[] = {4920, 4921, 4925};
    for (int i = 0; i < 50; ++i) {
        const Line l{products[i % 3], 1 + i % 4, 450.0 + 25 * (i % 7)};
        lines.push_back(l);
        t.append();
        t.fieldByName(u"URUNID")->setAsInteger(l.urun);
        t.fieldByName(u"MIKTAR")->setAsInteger(l.miktar);
        t.fieldByName(u"FIYAT")->setAsFloat(l.fiyat);
        t.fieldByName(u"ANAHTAR")->setAsString(QString::number(i));
        t.post();
    }
    // Both baselines fill the same total, counts and total text.
    auto count = [](std::vector<std::pair<int, int>>& adetler, int urun, int miktar) {
        auto it = std::find_if(adetler.begin(), adetler.end(),
                               [&](const auto& p) { return p.first == urun; });
        if (it == adetler.end())
            adetler.emplace_back(urun, miktar);
        else
            it->second += miktar;
    };
    const data::Field* fUrun = t.field(sale::TSepetAlani::URUNID);
    const data::Field* fMiktar = t.field(sale::TSepetAlani::MIKTAR);
    const data::Field* fFiyat = t.field(sale::TSepetAlani::FIYAT);
    Samples page, loop, table;
    for (auto _ : state) {
        page.time([&] { d.page->SepetToplamHesapla(); });
        loop.time([&] {
            double toplam = 0;
            std::vector<std::pair<int, int>> adetler;
            for (const Line& l : lines) {
                toplam += l.miktar * l.fiyat;
                count(adetler, l.urun, l.miktar);
            }
            benchmark::DoNotOptimize(data::formatFloat(u"#,##0.00", toplam));
            benchmark::DoNotOptimize(adetler.data());
        });
        table.time([&] {
            double toplam = 0;
            std::vector<std::pair<int, int>> adetler;
            for (int r = 0; r < t.recordCount(); ++r) {
                const int miktar = t.valueAt(r, fMiktar).toInt();
                toplam += miktar * t.valueAt(r, fFiyat).toDouble();
                count(adetler, t.valueAt(r, fUrun).toInt(), miktar);
            }
            benchmark::DoNotOptimize(data::formatFloat(u"#,##0.00", toplam));
            benchmark::DoNotOptimize(adetler.data());
        });
    }
    bench::reportRatio(state, "page", page, "loop", loop, "loop_");
    bench::reportRatio(state, "page", page, "table", table, "table_");
    t.emptyTable();
}

}  // namespace

BENCHMARK(BM_AddPerson)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddFirstPerson)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwitchGroup300)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Totals50)->Iterations(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks<QApplication>(argc, argv, {}, [] { Desk::instance().reset(); });
}
