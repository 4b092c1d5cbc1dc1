// Start-up of the booth to the moment its login window is shown, with every window created,
// against a bare Qt application showing one empty window of the main window's size.
//
// Both sides are this binary started again in a child role, alternately, on one demo park. Each
// child times itself from the start of main() to the moment its window is exposed (so process
// creation and loading the same binary, equal on both sides, stay out of the figure) and reports
// that time and its resident memory at that moment. Figures per start: median and p99 of each
// side, their ratios, and resident memory of the booth against the bare window.
//
// BM_StartupOffscreen runs the children on the offscreen platform; BM_StartupOnXServer on the X
// server named by DISPLAY (skipped without one: run the bench under xvfb-run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/benchstats.h"
#include "booth/tmainform.h"
#include "kit/os/clock.h"
#include "kit/os/inifile.h"
#include "kit/widgets/modalrunner.h"
#include "parkdb/demo.h"
#include "parkdb/parkdb.h"
#include "shell/config.h"

namespace {

using namespace tavro;
using Clock = std::chrono::steady_clock;

const char* kBareRole = "--child-bare";
const char* kBoothRole = "--child-booth";
Clock::time_point g_mainEntered;

// Lets the window system catch up until `w` is on screen (bounded).
bool waitUntilExposed(QWidget& w) {
    for (int i = 0; i < 2000 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return w.windowHandle() && w.windowHandle()->isExposed();
}

long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// "STARTUP <microseconds> <resident kB>" on standard output, for the parent.
void reportShown() {
    const double us =
        std::chrono::duration<double, std::micro>(Clock::now() - g_mainEntered).count();
    std::printf("STARTUP %.1f %ld\n", us, residentKb());
    std::fflush(stdout);
}

int bareChild(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 772);
    window.show();
    if (!waitUntilExposed(window)) return 4;
    reportShown();
    return 0;
}

// The booth's own start-up through runTavro; the login window, once on screen, reports and is
// closed with Cancel, which ends the program as it would at the booth.
int boothChild(int argc, char** argv, const QString& programDir) {
    QApplication app(argc, argv);
    parkdb::installEmbeddedPlatform();
    widgets::ScriptedModals modals;
    bool exposed = false;
    modals.on(QStringLiteral("FGiris"), [&](QDialog& login) {
        exposed = waitUntilExposed(login);
        if (exposed) reportShown();
    });
    const int rc = booth::runTavro(programDir + QStringLiteral("/Tavro"));
    return exposed && modals.shown == QStringList{QStringLiteral("FGiris")} ? rc : 3;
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

struct Shown {
    double us = -1;
    double rssKb = -1;
};

// One child run on `platform`; us < 0 when it failed.
Shown runChild(const QStringList& args, const QString& platform) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return {};
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return {};
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("STARTUP ")) {
            const QList<QByteArray> f = line.split(' ');
            return {f.value(1).toDouble(), f.value(2).toDouble()};
        }
    return {};
}

void measure(benchmark::State& state, const QString& platform) {
    Park& p = park();
    bench::Samples bare, booth, bareRss, boothRss;
    for (auto _ : state) {
        // Alternating, so that both sides see the same machine.
        const Shown b = runChild({QLatin1String(kBareRole)}, platform);
        const Shown s = runChild({QLatin1String(kBoothRole), p.program}, platform);
        if (b.us < 0 || s.us < 0) {
            state.SkipWithError("a child start failed");
            return;
        }
        bare.add(b.us);
        booth.add(s.us);
        bareRss.add(b.rssKb);
        boothRss.add(s.rssKb);
        state.SetIterationTime(s.us / 1e6);
    }
    bench::reportRatio(state, "booth", booth, "bare", bare);
    state.counters["booth_rss_kb_p50"] = boothRss.median();
    state.counters["bare_rss_kb_p50"] = bareRss.median();
    state.counters["rss_ratio_p50"] = boothRss.median() / bareRss.median();
    std::printf(
        "%s: to the login window shown %.1f ms (p99 %.1f), bare window shown %.1f ms "
        "(p99 %.1f): ratio p50 %.2f, p99 %.2f; resident %.0f kB / %.0f kB = %.2f\n",
        platform.toUtf8().constData(), booth.median() / 1000, booth.p99() / 1000,
        bare.median() / 1000, bare.p99() / 1000, booth.median() / bare.median(),
        booth.p99() / bare.p99(), boothRss.median(), bareRss.median(),
        boothRss.median() / bareRss.median());
}

void BM_StartupOffscreen(benchmark::State& state) { measure(state, QStringLiteral("offscreen")); }
BENCHMARK(BM_StartupOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_StartupOnXServer(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X server (DISPLAY unset): run under xvfb-run");
        for (auto _ : state) {
        }
        return;
    }
    measure(state, QStringLiteral("xcb"));
}
BENCHMARK(BM_StartupOnXServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    g_mainEntered = Clock::now();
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
