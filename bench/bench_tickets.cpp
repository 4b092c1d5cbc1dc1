// The ticketing page on the large park, each figure against the rawest code doing the same work,
// both sides alternating operation by operation in one run (median and p99 per operation):
//
//   BM_BuildRecords200  entering the ticketing page with a basket of 200 persons (100 tickets and
//                       100 cards on 20 lines) whose records are not built yet: the records made
//                       from the basket, the tabs set and the page painted / the same 200 records'
//                       values, worked out beforehand, appended to two tables declared as TBilet
//                       and TKart in a plain loop.
//   BM_KaraListe        the blacklist test of an identity number (known, blacklisted or unknown,
//                       in turn) / the same statement as a raw prepared SQLite statement.
//
// Everything runs inside one transaction that is rolled back, so the cached park stays as it
// was. TAVRO_BENCH_GUESTS sets the park's number of guests (default 1000000).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QStackedWidget>

#include "bench/benchbooth.h"
#include "bench/benchmain.h"
#include "bench/benchpark.h"
#include "bench/benchraw.h"
#include "bench/benchstats.h"
#include "kit/data/memtable.h"
#include "kit/os/clock.h"
#include "kit/widgets/dialogs.h"
#include "parkdb/parkdb.h"
#include "sale/guesttables.h"
#include "sale/salepage.h"
#include "sale/saletables.h"
#include "sale/ticketpage.h"
#include "shell/context.h"
#include "shell/karaliste.h"
#include "shell/ports.h"

namespace {

using namespace tavro;
using bench::Samples;

// The main window's page control: the sale and ticketing pages on a stack.
class Host : public shell::BoothHost {
  public:
    QStackedWidget window;
    QWidget* mainWindow() override { return &window; }
    void setStatusText(int, const QString&) override {}
    void showPage(int index) override { window.setCurrentIndex(index); }
    int currentPage() const override { return window.currentIndex(); }
    void endProgram() override {}
};

struct Desk : bench::OnDemand<Desk> {
    widgets::ScriptedDialogs dialogs;
    shell::Context ctx;
    Host host;
    std::unique_ptr<sale::SalePage> sale;
    std::unique_ptr<sale::TicketPage> ticket;

    Desk() {
        parkdb::installEmbeddedPlatform();
        ctx.host = &host;
        ctx.FPortalId = QStringLiteral("282");
        ctx.FTavroUrunFarkli = QStringLiteral("0");
        ctx.FMarketSec = 1;
        ctx.FUserName = QStringLiteral("Kader Kasiyer");
        ctx.DB.setConnectionString(parkdb::connectionStringFor(bench::parkDir()));
        ctx.DB.beginTransaction();
        sale = std::make_unique<sale::SalePage>(ctx);
        ticket = std::make_unique<sale::TicketPage>(ctx, *sale);
        host.window.addWidget(sale.get());
        host.window.addWidget(ticket.get());
        host.window.resize(1024, 720);
        sale->applyDateLimits();
        sale->openSaleTables();
        host.window.show();
    }
    ~Desk() {
        host.window.removeWidget(ticket.get());
        host.window.removeWidget(sale.get());
        ticket.reset();
        sale.reset();
        ctx.DB.rollback();
    }
};

// 20 basket lines of 10 persons: ticket lines of 4920 and card lines of 4930, adults and
// children, as the person buttons would have left them.
void fillBasket(data::MemTable& sepet) {
    namespace A = sale::TSepetAlani;
    sepet.emptyTable();
    const QDate today = os::Clock::today();
    for (int i = 0; i < 20; ++i) {
        const bool kart = i % 2 == 1;
        const int kisi = (i / 2) % 2;
        const int urun = kart ? 4930 : 4920;
        const QString grup = sale::sepetAnahtari(urun, {}, 1, {}, {}, {}, i + 1);
        sepet.append();
        auto set = [&](int f, const QVariant& v) { sepet.field(f)->setValue(v); };
        set(A::URUNID, urun);
        set(A::URUNADI,
            kart ? QStringLiteral("Tavro Yıllık Kart") : QStringLiteral("Günlük Giriş"));
        set(A::MIKTAR, 10);
        set(A::DOVIZ, QStringLiteral("TRY"));
        set(A::FIYAT, kart ? (kisi ? 2000.0 : 2500.0) : (kisi ? 500.0 : 750.0));
        set(A::KISITIPI, kisi);
        set(A::MISAFIRTIPI, 1);
        set(A::KARTMI, kart);
        set(A::PLU, kart ? 2 : 1);
        set(A::GELIRLESTIRME_SEKLI, kart ? 0 : 2);
        set(A::GECERLILIK, today.addDays(kart ? 364 : 0));
        set(A::GUNSAYISI, kart ? 364 : 0);
        set(A::SEPETANAHTARI, grup);
        set(A::ANAHTAR, sale::anahtar(grup, kisi));
        sepet.post();
    }
}

void BM_BuildRecords200(benchmark::State& state) {
    Desk& d = Desk::get();
    fillBasket(d.ctx.TSepet);
    // The baseline's tables and the values it appends: exactly the records the page makes.
    data::MemTable bilet, kart;
    sale::declareTBilet(bilet);
    sale::declareTKart(kart);
    bilet.open();
    kart.open();
    d.ctx.FSepetDegisti = true;
    d.ctx.navigation->goToPage(1);
    auto rows = [](const data::MemTable& t) {
        std::vector<QVariantList> out;
        for (int r = 0; r < t.recordCount(); ++r) {
            QVariantList v;
            for (int f = 0; f < t.fieldCount(); ++f) v << t.valueAt(r, t.field(f));
            out.push_back(v);
        }
        return out;
    };
    const std::vector<QVariantList> biletRows = rows(d.ctx.TBilet);
    const std::vector<QVariantList> kartRows = rows(d.ctx.TKart);
    auto plainFill = [](data::MemTable& t, const std::vector<QVariantList>& values) {
        for (const QVariantList& row : values) {
            t.append();
            for (int f = 0; f < row.size(); ++f)
                if (!row[f].isNull() && t.field(f)->isData()) t.field(f)->setValue(row[f]);
            t.post();
        }
    };

    Samples page, loop;
    for (auto _ : state) {
        d.ctx.navigation->goToPage(0);
        d.ctx.TBilet.emptyTable();
        d.ctx.TKart.emptyTable();
        d.ctx.FSepetDegisti = true;
        page.time([&] {
            d.ctx.navigation->goToPage(1);
            d.host.window.repaint();
        });
        bilet.emptyTable();
        kart.emptyTable();
        loop.time([&] {
            plainFill(bilet, biletRows);
            plainFill(kart, kartRows);
        });
    }
    if (d.ctx.TBilet.recordCount() != 100 || d.ctx.TKart.recordCount() != 100 ||
        bilet.recordCount() != 100 || !d.dialogs.messages.isEmpty())
        state.SkipWithError("the records were not built");
    bench::reportRatio(state, "page", page, "loop", loop);
}

// The blacklist statement on its own: `number` bound to every parameter, true for a blacklisted
// guest.
bool rawKaraListe(bench::RawStatement& raw, const QByteArray& number) {
    sqlite3_stmt* st = raw.handle();
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i)
        sqlite3_bind_text(st, i, number.constData(), int(number.size()), SQLITE_STATIC);
    const bool black = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    sqlite3_reset(st);
    return black;
}

void BM_KaraListe(benchmark::State& state) {
    Desk& d = Desk::get();
    // Numbers of guests on the park: blacklisted ones, others, and numbers nobody has.
    QStringList numbers;
    const sql::ResultSet black = d.ctx.DB.execute(QStringLiteral(
        "SELECT TOP 50 NATIONALIDNO FROM HOTEL_GUEST WHERE BLACKLIST = 1 ORDER BY ID DESC"));
    const sql::ResultSet white = d.ctx.DB.execute(QStringLiteral(
        "SELECT TOP 100 NATIONALIDNO FROM HOTEL_GUEST WHERE BLACKLIST = 0 ORDER BY ID"));
    for (int r = 0; r < black.rowCount(); ++r) numbers << black.value(r, 0).toString();
    for (int r = 0; r < white.rowCount(); ++r) numbers << white.value(r, 0).toString();
    for (int i = 0; i < 50; ++i) numbers << QString::number(99900000000LL + i);
    std::vector<QByteArray> utf8;
    for (const QString& n : numbers) utf8.push_back(n.toUtf8());
    bench::RawStatement raw(d.ctx.DB.sqliteHandle(), shell::karaListeSorgusu());
    // Every number read once on both sides first, so that neither side pays for bringing the
    // park's pages into memory; then the side that goes first alternates.
    for (size_t k = 0; k < utf8.size(); ++k) {
        shell::KaraListe(d.ctx.DB, numbers[qsizetype(k)]);
        rawKaraListe(raw, utf8[k]);
    }
    Samples page, rawSide;
    int found = 0, foundRaw = 0;
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i % size_t(numbers.size());
        auto ours = [&] {
            page.time([&] { found += shell::KaraListe(d.ctx.DB, numbers[qsizetype(k)]); });
        };
        auto bare = [&] { rawSide.time([&] { foundRaw += rawKaraListe(raw, utf8[k]); }); };
        if (i++ % 2 == 0) {
            ours();
            bare();
        } else {
            bare();
            ours();
        }
    }
    if (found != foundRaw || found == 0) state.SkipWithError("the two sides disagree");
    bench::reportRatio(state, "karaliste", page, "raw", rawSide);
}

}  // namespace

BENCHMARK(BM_BuildRecords200)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KaraListe)->Iterations(20000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks<QApplication>(argc, argv, {}, [] { Desk::instance().reset(); });
}
