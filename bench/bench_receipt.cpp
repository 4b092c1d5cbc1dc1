// The fiscal receipt of a sale on screen: a basket of 10 lines printed by SaleReceipts'
// IssueSaleReceipt on the register simulator (in-process, no pacing), against the same call
// sequence written as bare protocol lines on a plain socket to the same simulator: a new
// connection, Protokol, Baglan, KasiyerGiris, FisBaslat, 10 SatisYap, Odeme and FisiKapat, each
// line waiting for its reply. The sides take turns receipt by receipt; the figures are the median
// and p99 of one whole receipt on each side and their ratios.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/benchmain.h"
#include "bench/benchstats.h"
#include "kit/data/memtable.h"
#include "kit/fiscal/tyazarkasa.h"
#include "payment/receiptprinter.h"
#include "payment/salereceipts.h"
#include "sale/saletables.h"
#include "shell/context.h"
#include "shell/ports.h"
#include "sim/fiscal/fiscalserver.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kLines = 10;
constexpr double kPrice = 45.5;

// The payment page's summary: the whole sale in cash.
class CashDesk : public tavro::shell::PaymentDesk {
  public:
    double total = 0;
    tavro::shell::PaymentSummary paymentSummary() const override {
        tavro::shell::PaymentSummary s;
        s.nakitTRY = total;
        s.dovizKodu = u"TRY"_s;
        return s;
    }
    void CheckPaymentComplete() override {}
    void setSaleCompleted(bool) override {}
};

// One request line and its reply on the bare socket; false when no reply came.
bool exchange(QTcpSocket& s, const QByteArray& line) {
    s.write(line);
    s.flush();
    while (!s.canReadLine())
        if (!s.waitForReadyRead(3000)) return false;
    return s.readLine().contains("\tOK\t");
}

bool rawReceipt(quint16 port) {
    QTcpSocket s;
    s.connectToHost(u"127.0.0.1"_s, port);
    if (!s.waitForConnected(3000)) return false;
    s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    int n = 0;
    auto call = [&](const QByteArray& rest) {
        return exchange(s, QByteArray::number(++n) + '\t' + rest + '\n');
    };
    bool ok = call("Protokol\t2") &&
              call("Baglan\t127.0.0.1\t" + QByteArray::number(port) + "\tT1") &&
              call("KasiyerGiris\t1\t1234") && call("FisBaslat");
    for (int i = 0; i < kLines && ok; ++i) ok = call("SatisYap\t4\t1\t45.5");
    ok = ok && call("Odeme\t0\t455") && call("FisiKapat\t0");
    s.disconnectFromHost();
    return ok;
}

void BM_BasketReceiptVsBareLines(benchmark::State& state) {
    QTemporaryDir dir;
    tavro::sim::ServerOptions options;
    options.journalPath = dir.filePath(u"journal.jsonl"_s);
    tavro::sim::InProcessSimulator simulator(options);
    if (!simulator.start()) {
        state.SkipWithError("the simulator did not start");
        return;
    }

    tavro::shell::Context ctx;
    ctx.FTavroNo = u"40"_s;  // whole lines, one per basket line
    ctx.FYazarKasaIp = u"127.0.0.1"_s;
    ctx.FYazarKasaPort = simulator.port();
    ctx.FYazarKasaTerminalNo = u"T1"_s;
    ctx.FYazarKasaKasiyerNo = 1;
    ctx.FYazarKasaKasiyerSifre = u"1234"_s;
    CashDesk desk;
    ctx.payment = &desk;
    tavro::sale::declareTSepet(ctx.TSepet);
    ctx.TSepet.open();
    for (int i = 0; i < kLines; ++i) {
        ctx.TSepet.append();
        ctx.TSepet.fieldByName(u"URUNID")->setValue(4940 + i);
        ctx.TSepet.fieldByName(u"MIKTAR")->setValue(1);
        ctx.TSepet.fieldByName(u"FIYAT")->setValue(kPrice);
        ctx.TSepet.fieldByName(u"PLU")->setValue(4);
        ctx.TSepet.fieldByName(u"KARTMI")->setValue(false);
        ctx.TSepet.post();
        desk.total += kPrice;
    }
    tavro::payment::ReceiptPrinter printer(ctx);
    tavro::payment::SaleReceipts receipts(ctx, printer, nullptr);

    tavro::bench::Samples receiptUs, rawUs;
    bool ok = true;
    int round = 0;
    for (auto _ : state) {
        auto measured = [&] { receiptUs.time([&] { ok = receipts.IssueSaleReceipt() && ok; }); };
        auto baseline = [&] { rawUs.time([&] { ok = rawReceipt(simulator.port()) && ok; }); };
        if (round++ % 2) {
            measured();
            baseline();
        } else {
            baseline();
            measured();
        }
        if (!ok) {
            state.SkipWithError("a receipt failed");
            break;
        }
    }
    tavro::bench::reportRatio(state, "receipt", receiptUs, "bare", rawUs);
    std::printf(
        "Receipt of a %d-line basket: median %.1f us, p99 %.1f us; the same %d request lines "
        "bare: median %.1f us, p99 %.1f us; ratio p50 %.2f, p99 %.2f (%zu receipts each)\n",
        kLines, receiptUs.median(), receiptUs.p99(), kLines + 6, rawUs.median(), rawUs.p99(),
        receiptUs.median() / rawUs.median(), receiptUs.p99() / rawUs.p99(), receiptUs.size());
    ctx.yk->BaglantiyiKes();
    ctx.payment = nullptr;
}
BENCHMARK(BM_BasketReceiptVsBareLines)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tavro::bench::runBenchmarks(argc, argv); }
