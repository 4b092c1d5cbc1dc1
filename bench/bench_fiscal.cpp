// One register call round trip (BaglantiDurumu) to tavro-fiscal-sim on loopback, against a
// bare TCP echo round trip on loopback to a process of its own: a request line out, a reply line
// of the register's size back, with plain socket calls. A third side runs TYazarKasa against the
// same kind of echo, which splits the client's own cost from the simulator's. The sides take
// turns call by call, each in every place in turn; the figures are the median and p99 of one
// round trip on each side and their ratios to the bare echo.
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
#include <cstdio>
#include <cstring>
#include <functional>

#include "bench/benchstats.h"
#include "kit/fiscal/tyazarkasa.h"

using namespace Qt::StringLiterals;

namespace {

QString simulatorPath() {
    const QByteArray env = qgetenv("TAVRO_FISCAL_SIM");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QCoreApplication::applicationDirPath() + u"/../sim/fiscal/tavro-fiscal-sim"_s;
}

// The echo's own process (this binary started again with kEchoRole): like the simulator, the
// peer is another process. It answers every line with a reply of the register's size, as fast as
// a blocking socket allows, numbered as the request was, and ends when the connection closes.
const char* kEchoRole = "--child-echo";

int echoChild() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return 1;
    std::printf("PORT %u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    if (!server.waitForNewConnection(10000)) return 1;
    std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
    s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    while (s->state() == QAbstractSocket::ConnectedState) {
        if (!s->canReadLine() && !s->waitForReadyRead(1000)) continue;
        while (s->canReadLine()) {
            const QByteArray request = s->readLine();
            s->write(request.left(request.indexOf('\t')) +
                     "\tOK\tBa\xc4\x9fl\xc4\xb1. Terminal: B1\n");
            s->flush();
        }
    }
    return 0;
}

// Starts `program args` and reads the port from its "PORT n" line; 0 when it does not come.
quint16 startWithPort(QProcess& p, const QString& program, const QStringList& args) {
    p.start(program, args);
    bool started = p.waitForStarted(5000);
    while (started && !p.canReadLine()) started = p.waitForReadyRead(5000);
    return started ? quint16(p.readLine().trimmed().mid(5).toUInt()) : 0;
}

void BM_RegisterCallVsTcpEcho(benchmark::State& state) {
    QTemporaryDir dir;
    QProcess sim, echo, echoForClient;
    const quint16 simPort = startWithPort(sim, simulatorPath(),
                                          {u"0"_s, u"--journal"_s, dir.filePath(u"journal.log"_s)});
    const quint16 echoPort =
        startWithPort(echo, QCoreApplication::applicationFilePath(), {QLatin1String(kEchoRole)});
    const quint16 clientEchoPort = startWithPort(
        echoForClient, QCoreApplication::applicationFilePath(), {QLatin1String(kEchoRole)});
    if (simPort == 0 || echoPort == 0 || clientEchoPort == 0) {
        state.SkipWithError("tavro-fiscal-sim or the echo could not be started (TAVRO_FISCAL_SIM)");
        return;
    }

    tavro::fiscal::TYazarKasa yk;
    tavro::fiscal::TYazarKasa ykEcho;  // the client alone: TYazarKasa against the bare echo
    if (!yk.Baglan(u"127.0.0.1"_s, simPort, u"B1"_s).Basarili ||
        !ykEcho.Baglan(u"127.0.0.1"_s, clientEchoPort, u"B1"_s).Basarili) {
        state.SkipWithError("Baglan failed");
        return;
    }
    QTcpSocket raw;
    raw.connectToHost(u"127.0.0.1"_s, echoPort);
    raw.waitForConnected(3000);
    raw.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    tavro::bench::Samples registerUs, echoUs, clientUs;
    bool ok = true;
    const std::function<void()> sides[] = {
        [&] {
            echoUs.time([&] {
                raw.write("2\tBaglantiDurumu\n");
                raw.flush();
                while (!raw.canReadLine()) raw.waitForReadyRead(3000);
                benchmark::DoNotOptimize(raw.readLine());
            });
        },
        [&] { registerUs.time([&] { ok = yk.BaglantiDurumu().Basarili && ok; }); },
        [&] { clientUs.time([&] { ok = ykEcho.BaglantiDurumu().Basarili && ok; }); },
    };
    int round = 0;
    for (auto _ : state) {
        // Interleaved, and each in every place in turn, so that all see the same machine load
        // and none always follows the same other.
        for (int i = 0; i < 3; ++i) sides[(round + i) % 3]();
        ++round;
        if (!ok) {
            state.SkipWithError("BaglantiDurumu failed");
            break;
        }
    }
    tavro::bench::reportRatio(state, "register", registerUs, "echo", echoUs);
    tavro::bench::reportRatio(state, "client", clientUs, "echo", echoUs, "client_");
    std::printf(
        "BaglantiDurumu round trip: median %.1f us, p99 %.1f us; bare TCP echo: median "
        "%.1f us, p99 %.1f us; ratio p50 %.2f, p99 %.2f (%zu calls each)\n",
        registerUs.median(), registerUs.p99(), echoUs.median(), echoUs.p99(),
        registerUs.median() / echoUs.median(), registerUs.p99() / echoUs.p99(), registerUs.size());
    std::printf(
        "TYazarKasa against the same kind of echo: median %.1f us, p99 %.1f us; ratio to "
        "the bare echo p50 %.2f, p99 %.2f\n",
        clientUs.median(), clientUs.p99(), clientUs.median() / echoUs.median(),
        clientUs.p99() / echoUs.p99());

    QTcpSocket quit;
    quit.connectToHost(u"127.0.0.1"_s, simPort);
    if (quit.waitForConnected(3000)) {
        quit.write("1\tquit\n");
        quit.waitForBytesWritten(3000);
    }
    if (!sim.waitForFinished(3000)) sim.kill();
    raw.disconnectFromHost();
    if (!echo.waitForFinished(3000)) echo.kill();
    ykEcho.BaglantiyiKes();
    if (!echoForClient.waitForFinished(3000)) echoForClient.kill();
}
BENCHMARK(BM_RegisterCallVsTcpEcho)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], kEchoRole) == 0) return echoChild();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
