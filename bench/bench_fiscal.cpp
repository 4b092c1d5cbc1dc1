// One register call round trip (BaglantiDurumu) to tavro-fiscal-sim on loopback, against a
// bare TCP echo round trip on loopback: a request line out, a reply line of the register's size
// back, with the same socket calls. The two alternate call by call; the figures are the median
// and p99 of one round trip on each side and their ratios.
//
// The simulator is looked for in TAVRO_FISCAL_SIM, else beside this binary's build folder
// (../sim/fiscal/tavro-fiscal-sim).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <future>
#include <thread>

#include "bench/benchstats.h"
#include "kit/fiscal/tyazarkasa.h"

using namespace Qt::StringLiterals;

namespace {

QString simulatorPath() {
    const QByteArray env = qgetenv("TAVRO_FISCAL_SIM");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QCoreApplication::applicationDirPath() + u"/../sim/fiscal/tavro-fiscal-sim"_s;
}

// Answers every line with a reply of the register's size, as fast as the socket allows.
class EchoServer {
  public:
    EchoServer() {
        std::promise<quint16> ready;
        auto port = ready.get_future();
        m_thread = std::thread([this, &ready] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            ready.set_value(server.serverPort());
            while (!m_stop) {
                if (!server.waitForNewConnection(20)) continue;
                std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                while (!m_stop && s->state() == QAbstractSocket::ConnectedState) {
                    if (!s->canReadLine() && !s->waitForReadyRead(20)) continue;
                    while (s->canReadLine()) {
                        s->readLine();
                        s->write("1\tOK\tBa\xc4\x9fl\xc4\xb1. Terminal: B1\n");
                        s->flush();
                    }
                }
            }
        });
        m_port = port.get();
    }
    ~EchoServer() {
        m_stop = true;
        m_thread.join();
    }
    quint16 port() const { return m_port; }

  private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    quint16 m_port = 0;
};

void BM_RegisterCallVsTcpEcho(benchmark::State& state) {
    QTemporaryDir dir;
    QProcess sim;
    sim.start(simulatorPath(), {u"0"_s, u"--journal"_s, dir.filePath(u"journal.log"_s)});
    bool started = sim.waitForStarted(5000);
    while (started && !sim.canReadLine()) started = sim.waitForReadyRead(5000);
    if (!started) {
        state.SkipWithError("tavro-fiscal-sim could not be started (set TAVRO_FISCAL_SIM)");
        return;
    }
    const quint16 simPort = quint16(sim.readLine().trimmed().mid(5).toUInt());

    tavro::fiscal::TYazarKasa yk;
    if (!yk.Baglan(u"127.0.0.1"_s, simPort, u"B1"_s).Basarili) {
        state.SkipWithError("Baglan failed");
        return;
    }
    EchoServer echo;
    QTcpSocket raw;
    raw.connectToHost(u"127.0.0.1"_s, echo.port());
    raw.waitForConnected(3000);
    raw.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    tavro::bench::Samples registerUs, echoUs;
    for (auto _ : state) {
        // Interleaved, so that both see the same machine load.
        echoUs.time([&] {
            raw.write("2\tBaglantiDurumu\n");
            raw.flush();
            while (!raw.canReadLine()) raw.waitForReadyRead(3000);
            benchmark::DoNotOptimize(raw.readLine());
        });
        bool ok = false;
        registerUs.time([&] { ok = yk.BaglantiDurumu().Basarili; });
        if (!ok) {
            state.SkipWithError("BaglantiDurumu failed");
            break;
        }
    }
    tavro::bench::reportRatio(state, "register", registerUs, "echo", echoUs);
    std::printf(
        "BaglantiDurumu round trip: median %.1f us, p99 %.1f us; bare TCP echo: median "
        "%.1f us, p99 %.1f us; ratio p50 %.2f, p99 %.2f (%zu calls each)\n",
        registerUs.median(), registerUs.p99(), echoUs.median(), echoUs.p99(),
        registerUs.median() / echoUs.median(), registerUs.p99() / echoUs.p99(), registerUs.size());

    QTcpSocket quit;
    quit.connectToHost(u"127.0.0.1"_s, simPort);
    if (quit.waitForConnected(3000)) {
        quit.write("1\tquit\n");
        quit.waitForBytesWritten(3000);
    }
    if (!sim.waitForFinished(3000)) sim.kill();
}
BENCHMARK(BM_RegisterCallVsTcpEcho)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
