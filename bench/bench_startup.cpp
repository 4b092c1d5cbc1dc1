// Start-up of the booth to its login window, with every window created, against a bare Qt
// application that shows one empty window. Both run as whole processes, offscreen: this binary
// starts itself again in one of two child roles, alternately, on one demo park.
//
// Counters: "ratio" is booth / bare elapsed time per start; *_ms the means per start.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstring>

#include "booth/tmainform.h"
#include "kit/os/clock.h"
#include "kit/os/inifile.h"
#include "kit/widgets/modalrunner.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"
#include "shell/config.h"

namespace {

using namespace tavro;

const char* kBareRole = "--child-bare";
const char* kBoothRole = "--child-booth";

// Lets the window system catch up until `w` is on screen (bounded).
void waitUntilExposed(QWidget& w) {
    for (int i = 0; i < 1000 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

int bareChild(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 772);
    window.show();
    waitUntilExposed(window);
    return 0;
}

// The booth's own start-up through runTavro; the login window, once on screen, is closed with
// Cancel, which ends the program as it would at the booth.
int boothChild(int argc, char** argv, const QString& programDir) {
    QApplication app(argc, argv);
    parkdb::installEmbeddedPlatform();
    widgets::ScriptedModals modals;
    modals.on(QStringLiteral("FGiris"), [](QDialog& login) { waitUntilExposed(login); });
    const int rc = booth::runTavro(programDir + QStringLiteral("/Tavro"));
    return modals.shown == QStringList{QStringLiteral("FGiris")} ? rc : 3;
}

struct Park {
    QTemporaryDir dir;
    QString program;
};

// A demo park with Database.ini and Config.ini (booth 1, reader as keyboard) for the children.
Park& park() {
    static Park p;
    static bool made = false;
    if (!made) {
        made = true;
        parkdb::installEmbeddedPlatform();
        const QString parkDir = p.dir.filePath(QStringLiteral("park"));
        parkdb::createDemoPark(parkDir, os::Clock::today());
        p.program = p.dir.filePath(QStringLiteral("bin"));
        qputenv("TAVRO_CONFIG_DIR", p.dir.filePath(QStringLiteral("config")).toLocal8Bit());
        shell::setAppDir(p.program);
        const QString platform = parkdb::connectionStringFor(parkDir);
        for (const char* section : {"Sql Server Params", "Uni Sql Server Params"})
            shell::DatabaseIniWrite(QLatin1String(section), QStringLiteral("Param1"),
                                    shell::InvertText(platform));
        shell::DatabaseIniWrite(
            QStringLiteral("EntDb Sql Server Params"), QStringLiteral("Param1"),
            shell::InvertText(parkdb::connectionStringFor(parkDir, parkdb::kErpFile)));
        os::IniFile config(shell::configIniPath());
        QDir().mkpath(shell::configDir());
        config.writeString(QStringLiteral("Sistem"), QStringLiteral("TavroNo"),
                           QStringLiteral("1"));
        config.writeString(QStringLiteral("KartOkuyucu"), QStringLiteral("KeyboardEmulation"),
                           QStringLiteral("1"));
    }
    return p;
}

// Milliseconds one child run takes, or -1 when it fails.
double runChild(const QStringList& args) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? ms : -1;
}

void BM_StartupToLoginVsBareWindow(benchmark::State& state) {
    Park& p = park();
    double bare = 0, booth = 0;
    for (auto _ : state) {
        const double b = runChild({QLatin1String(kBareRole)});
        const double s = runChild({QLatin1String(kBoothRole), p.program});
        if (b < 0 || s < 0) {
            state.SkipWithError("a child start failed");
            return;
        }
        bare += b;
        booth += s;
        state.SetIterationTime(s / 1000);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bare / n;
    state.counters["booth_ms"] = booth / n;
    state.counters["ratio"] = booth / bare;
    std::printf("start-up to the login window / bare window: %.2f (%.1f ms / %.1f ms)\n",
                booth / bare, booth / n, bare / n);
}
BENCHMARK(BM_StartupToLoginVsBareWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], kBareRole) == 0) return bareChild(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], kBoothRole) == 0)
        return boothChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
