// The payment page's handlers, each against the rawest code doing the same work, both sides
// alternating operation by operation in one run (median and p99 per operation):
//
//   BM_Conversion  cash received in euro: the conversion, the remaining amount, the labels and the
//                  availability of the buttons, through the cash box / the same division and
//                  multiplication written as formatted text into bare QLineEdits and QLabels.
//   BM_Remaining   the remaining amount after the basket total changed (UpdateRemaining with its
//                  label, colour and button availability) / the same sum written into a bare
//                  QLineEdit and QLabel.
//   BM_CardCap     Enter on a typed card amount above the total: the card capped, the cash
//                  cleared, the instalments enabled, the remaining amount and the buttons / the
//                  same min() and zeroing written into bare QLineEdits and a QLabel.
//   BM_OpenCap     the same for the open account of an agency's sale.
//
// The page stands on the demo park (the handlers read no table: the rates are loaded at the
// first show).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "bench/benchbooth.h"
#include "bench/benchmain.h"
#include "bench/benchstats.h"
#include "kit/data/displayformat.h"
#include "kit/os/clock.h"
#include "kit/widgets/currencyedit.h"
#include "kit/widgets/dialogs.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"
#include "payment/paymentpage.h"
#include "shell/context.h"
#include "shell/ports.h"

namespace {

using namespace tavro;
using bench::Samples;

struct Desk : bench::OnDemand<Desk> {
    QTemporaryDir dir;
    widgets::ScriptedDialogs dialogs;
    shell::Context ctx;
    bench::PageHost host{2};  // the payment page
    std::unique_ptr<payment::PaymentPage> page;

    Desk() {
        parkdb::installEmbeddedPlatform();
        parkdb::createDemoPark(dir.path(), os::Clock::today());
        ctx.host = &host;
        ctx.DB.setConnectionString(parkdb::connectionStringFor(dir.path()));
        page = std::make_unique<payment::PaymentPage>(ctx, &host.window);
        page->styleEditorButtons();
        page->openCurrencies();
        host.window.resize(1024, 700);
        page->resize(1024, 700);
        host.window.show();
        setTotal(250);
    }
    ~Desk() {
        page.reset();
        ctx.host = nullptr;
    }
    void setTotal(double t) {
        ctx.FSepetToplam = t;
        page->basketTotalChanged(t);
    }
};

// The bare widgets the baselines write into, as the page shows its amounts.
struct Bare {
    QWidget window;
    QLineEdit nakit{&window}, currNakit{&window}, kart{&window}, diger{&window}, kalan{&window};
    QLabel label7{&window}, dovizToplam{&window}, paraUstuDoviz{&window};
    Bare() { window.show(); }
    static QString money(double v) { return data::formatFloat(u",0.00 ;-,0.00 ", v); }
    void showKalan(double v) {
        kalan.setText(money(v));
        label7.setText(v < 0 ? QStringLiteral("Para Üstü :") : QStringLiteral("Kalan :"));
    }
};

void check(benchmark::State& state, Desk& d) {
    if (!d.dialogs.messages.isEmpty())
        state.SkipWithError(d.dialogs.messages.join(u'\n').toUtf8().constData());
}

void BM_Conversion(benchmark::State& state) {
    Desk& d = Desk::get();
    d.page->btnEur->click();
    const double rate = d.page->dovizKuru();
    Bare bare;
    Samples page, raw;
    int i = 0;
    for (auto _ : state) {
        const double received = (i++ % 2) ? 5 : 7.5;
        page.time([&] { d.page->txtCurrNakit->setValue(received); });
        raw.time([&] {
            const double nakit = received / rate;
            bare.nakit.setText(Bare::money(nakit));
            bare.currNakit.setText(Bare::money(received));
            bare.dovizToplam.setText(data::formatFloat(u"#,##0.00", rate * 250) +
                                     QStringLiteral(" EUR"));
            bare.paraUstuDoviz.setText(QStringLiteral("EUR Euro"));
            bare.showKalan((250 - nakit) * rate);
        });
    }
    check(state, d);
    bench::reportRatio(state, "page", page, "raw", raw);
    d.page->btnTRY->click();
    d.page->cxButton5Click();
}

void BM_Remaining(benchmark::State& state) {
    Desk& d = Desk::get();
    d.page->txtCurrNakit->setValue(100);
    Bare bare;
    Samples page, raw;
    int i = 0;
    for (auto _ : state) {
        const double total = (i++ % 2) ? 250 : 260;
        page.time([&] {
            d.ctx.FSepetToplam = total;
            d.page->UpdateRemaining();
        });
        raw.time([&] { bare.showKalan(total - 100); });
    }
    check(state, d);
    bench::reportRatio(state, "page", page, "raw", raw);
    d.setTotal(250);
    d.page->cxButton5Click();
}

// A cap: the cashier typed `total + 50` into `editor` over cash of 100 lira (the remaining
// amount followed each key, untimed) and presses Enter: the timed step is the settled value's
// handler.
void cap(benchmark::State& state, bool open) {
    Desk& d = Desk::get();
    d.ctx.FAcenteId = open ? 20 : 0;
    d.page->updateActions();
    widgets::CurrencyEdit* editor = open ? d.page->txtDiger : d.page->txtKKarti;
    widgets::CurrencyEdit* other = open ? d.page->txtKKarti : d.page->txtDiger;
    Bare bare;
    Samples page, raw;
    for (auto _ : state) {
        d.page->txtCurrNakit->setValue(100);
        editor->setValue(0);
        editor->setText(QStringLiteral("300"));
        // The bare widgets show the same typed state before their step.
        (open ? bare.diger : bare.kart).setText(Bare::money(300));
        bare.currNakit.setText(Bare::money(100));
        bare.nakit.setText(Bare::money(100));
        bare.showKalan(-150);
        page.time([&] {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
        });
        raw.time([&] {
            const double value = std::min(300.0, 250.0);
            (open ? bare.diger : bare.kart).setText(Bare::money(value));
            bare.currNakit.setText(Bare::money(0));
            bare.nakit.setText(Bare::money(0));
            (open ? bare.kart : bare.diger).setText(Bare::money(0));
            bare.showKalan(250 - value);
        });
    }
    if (editor->value() != 250 || other->value() != 0 || d.page->txtNakit->value() != 0)
        state.SkipWithError("the cap did not hold");
    check(state, d);
    bench::reportRatio(state, "page", page, "raw", raw);
    d.page->cxButton5Click();
    d.ctx.FAcenteId = 0;
    d.page->updateActions();
}

void BM_CardCap(benchmark::State& state) { cap(state, false); }
void BM_OpenCap(benchmark::State& state) { cap(state, true); }

}  // namespace

BENCHMARK(BM_Conversion)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Remaining)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardCap)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCap)->Iterations(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return bench::runBenchmarks<QApplication>(argc, argv, {}, [] { Desk::instance().reset(); });
}
