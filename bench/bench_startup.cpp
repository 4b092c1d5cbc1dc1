// Start-up of the booth to the moment its login window is shown, against a bare Qt application
// showing one empty window of the main window's size. The booth creates the windows after the
// login window, and the sale, ticketing and payment pages, while the login window is on screen;
// the booth child also reports when that is done (every window and page built), for reference.
//
// All sides are this binary started again in a child role, in turn, on one demo park. Each child
// times itself from the start of main() to the moment its window is exposed (so process creation
// and loading the same binary, equal on all sides, stay out of the figure) and reports that time
// and its resident memory at that moment. Figures per start: median and p99 of each side, their
// ratios, and resident memory of the booth against the bare window.
//
// A third side, for reference, shows the login window's controls (a logo line, two labelled line
// edits, a version label and two buttons) in a plain QDialog built by hand: what showing any
// text costs over the empty window (loading the font configuration, shaping, styling), and so
// how much of the booth's figure is the booth's own.
//
// BM_StartupOffscreen runs the children on the offscreen platform; BM_StartupOnXServer on the X
// server named by DISPLAY (skipped without one: run the bench under xvfb-run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/benchstats.h"
#include "booth/fontwarmup.h"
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
const char* kFormRole = "--child-form";
const char* kBoothRole = "--child-booth";
Clock::time_point g_mainEntered;

bool isExposed(const QWidget& w) { return w.windowHandle() && w.windowHandle()->isExposed(); }

// Lets the window system catch up until `w` is on screen (at most 10 s). One pass of the event
// loop at a time, so that the moment is taken right after the pass that exposed and painted the
// window, before any work that pass queued for later.
bool waitUntilExposed(QWidget& w) {
    const QDeadlineTimer deadline(10000);
    QTimer wake;  // so that a wait for events looks at the deadline now and then
    wake.start(50);
    while (!isExposed(w) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return isExposed(w);
}

long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

double usSinceMain() {
    return std::chrono::duration<double, std::micro>(Clock::now() - g_mainEntered).count();
}

// "STARTUP <microseconds> <resident kB>" on standard output, for the parent.
void reportShown() {
    const double us = usSinceMain();
    std::printf("STARTUP %.1f %ld\n", us, residentKb());
    std::fflush(stdout);
}

// Runs the login's event loop until the main window has built everything; "BUILT <microseconds>".
void reportBuilt() {
    booth::TMainForm* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<booth::TMainForm*>(w)) form = f;
    if (!form) return;
    const QDeadlineTimer deadline(10000);
    while (!form->hasPages() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (form->hasPages()) std::printf("BUILT %.1f\n", usSinceMain());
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

// The login window's controls in a plain dialog over a hidden window, as the booth shows it.
int formChild(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget owner;
    owner.resize(1024, 772);
    QDialog dialog(&owner);
    dialog.setWindowTitle(QStringLiteral("Morvane Park Otomasyonu Giriş"));
    dialog.resize(420, 260);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Morvane Park"), &dialog));
    auto* form = new QFormLayout;
    auto* user = new QLineEdit(&dialog);
    user->setPlaceholderText(QStringLiteral("Kullanıcı Adı"));
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("Parola"));
    form->addRow(QStringLiteral("Kullanıcı Adı"), user);
    form->addRow(QStringLiteral("Parola"), password);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Tavro v1.0.0.1"), &dialog), 1);
    buttons->addWidget(new QPushButton(QStringLiteral("Giriş"), &dialog));
    buttons->addWidget(new QPushButton(QStringLiteral("İptal"), &dialog));
    layout->addLayout(buttons);
    dialog.show();
    if (!waitUntilExposed(dialog)) return 4;
    reportShown();
    return 0;
}

// The booth's own start-up through runTavro; the login window, once on screen, reports and is
// closed with Cancel, which ends the program as it would at the booth.
int boothChild(int argc, char** argv, const QString& programDir) {
    booth::FontWarmup fonts;  // as the program's main() does
    QApplication app(argc, argv);
    parkdb::installEmbeddedPlatform();
    widgets::ScriptedModals modals;
    bool exposed = false;
    modals.on(QStringLiteral("FGiris"), [&](QDialog& login) {
        exposed = waitUntilExposed(login);
        if (!exposed) return;
        reportShown();
        reportBuilt();
    });
    const int rc = booth::runTavro(programDir + QStringLiteral("/Tavro"), &fonts);
    return exposed && modals.shown == QStringList{QStringLiteral("FGiris")} ? rc : 3;
}

// A demo park in `root` with Database.ini and Config.ini (booth 1, reader as keyboard) for the
// children; returns the program folder. Sets TAVRO_CONFIG_DIR, which the children inherit.
QString makePark(const QDir& root) {
    parkdb::installEmbeddedPlatform();
    const QString parkDir = root.filePath(QStringLiteral("park"));
    parkdb::createDemoPark(parkDir, os::Clock::today());
    const QString program = root.filePath(QStringLiteral("bin"));
    qputenv("TAVRO_CONFIG_DIR", root.filePath(QStringLiteral("config")).toLocal8Bit());
    shell::setAppDir(program);
    const QString platform = parkdb::connectionStringFor(parkDir);
    for (const char* section : {"Sql Server Params", "Uni Sql Server Params"})
        shell::DatabaseIniWrite(QLatin1String(section), QStringLiteral("Param1"),
                                shell::InvertText(platform));
    shell::DatabaseIniWrite(
        QStringLiteral("EntDb Sql Server Params"), QStringLiteral("Param1"),
        shell::InvertText(parkdb::connectionStringFor(parkDir, parkdb::kErpFile)));
    os::IniFile config(shell::configIniPath());
    QDir().mkpath(shell::configDir());
    config.writeString(QStringLiteral("Sistem"), QStringLiteral("TavroNo"), QStringLiteral("1"));
    config.writeString(QStringLiteral("KartOkuyucu"), QStringLiteral("KeyboardEmulation"),
                       QStringLiteral("1"));
    return program;
}

struct Park {
    QTemporaryDir dir;
    QString program;
};

Park& park() {
    static Park p;
    if (p.program.isEmpty()) p.program = makePark(QDir(p.dir.path()));
    return p;
}

struct Shown {
    double us = -1;
    double rssKb = -1;
    double builtUs = -1;  // the booth: everything built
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
    Shown shown;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.value(0) == "STARTUP") {
            shown.us = f.value(1).toDouble();
            shown.rssKb = f.value(2).toDouble();
        } else if (f.value(0) == "BUILT") {
            shown.builtUs = f.value(1).toDouble();
        }
    }
    return shown;
}

void measure(benchmark::State& state, const QString& platform) {
    Park& p = park();
    bench::Samples bare, form, booth, built, bareRss, formRss, boothRss;
    for (auto _ : state) {
        // In turn, so that all sides see the same machine.
        const Shown b = runChild({QLatin1String(kBareRole)}, platform);
        const Shown s = runChild({QLatin1String(kBoothRole), p.program}, platform);
        const Shown f = runChild({QLatin1String(kFormRole)}, platform);
        if (b.us < 0 || s.us < 0 || s.builtUs < 0 || f.us < 0) {
            state.SkipWithError("a child start failed");
            return;
        }
        bare.add(b.us);
        booth.add(s.us);
        built.add(s.builtUs);
        form.add(f.us);
        bareRss.add(b.rssKb);
        boothRss.add(s.rssKb);
        formRss.add(f.rssKb);
        state.SetIterationTime(s.us / 1e6);
    }
    bench::reportRatio(state, "booth", booth, "bare", bare);
    bench::report(state, "form", form);
    bench::report(state, "built", built);
    state.counters["form_ratio_p50"] = form.median() / bare.median();
    state.counters["booth_form_ratio_p50"] = booth.median() / form.median();
    state.counters["booth_rss_kb_p50"] = boothRss.median();
    state.counters["bare_rss_kb_p50"] = bareRss.median();
    state.counters["rss_ratio_p50"] = boothRss.median() / bareRss.median();
    const QByteArray name = platform.toUtf8();
    std::printf(
        "%s: to the login window shown %.1f ms (p99 %.1f), bare window shown %.1f ms "
        "(p99 %.1f): ratio p50 %.2f, p99 %.2f; resident %.0f kB / %.0f kB = %.2f\n",
        name.constData(), booth.median() / 1000, booth.p99() / 1000, bare.median() / 1000,
        bare.p99() / 1000, booth.median() / bare.median(), booth.p99() / bare.p99(),
        boothRss.median(), bareRss.median(), boothRss.median() / bareRss.median());
    std::printf(
        "%s: the login's controls in a plain dialog shown %.1f ms (p99 %.1f): %.2f (p99 %.2f) of "
        "the bare window; the booth is %.2f (p99 %.2f) of it; resident %.0f kB\n",
        name.constData(), form.median() / 1000, form.p99() / 1000, form.median() / bare.median(),
        form.p99() / bare.p99(), booth.median() / form.median(), booth.p99() / form.p99(),
        formRss.median());
    std::printf("%s: every window and page built, the login window on screen, %.1f ms (p99 %.1f)\n",
                name.constData(), built.median() / 1000, built.p99() / 1000);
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
    if (argc >= 2 && std::strcmp(argv[1], kFormRole) == 0) return formChild(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], kBoothRole) == 0)
        return boothChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    // "--make-park DIR": the children's files in DIR, kept, so that a profiler can run one child
    // (TAVRO_CONFIG_DIR=DIR/config bench_startup --child-booth DIR/bin).
    if (argc >= 3 && std::strcmp(argv[1], "--make-park") == 0) {
        QCoreApplication app(argc, argv);
        const QString root = QString::fromLocal8Bit(argv[2]);
        if (!QDir().mkpath(root)) return 1;
        std::printf("%s\n", qPrintable(makePark(QDir(root))));
        return 0;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
