// Reading a key of a large INI file (TAVRO_BENCH_INI_MB, default 200 MB of UTF-16) once it has
// been read: IniFile::readString against the least that "re-read only when it changed" must do,
// one stat() of the file. The two alternate call by call; each reports its median and p99, and
// the ratios compare those. The first read (reading and parsing the whole file) and the resident
// memory it adds are reported beside them.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "bench/benchstats.h"
#include "kit/os/inifile.h"

namespace {

using namespace tavro;

long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void BM_CachedReadOfALargeIni(benchmark::State& state) {
    const qint64 megabytes = qEnvironmentVariableIntValue("TAVRO_BENCH_INI_MB") > 0
                                 ? qEnvironmentVariableIntValue("TAVRO_BENCH_INI_MB")
                                 : 200;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Big.ini"));
    {
        // Sections of 1,000 keys, each line about 40 characters (80 bytes in UTF-16).
        QString text;
        int section = 0;
        while (qint64(text.size()) * 2 < megabytes * 1024 * 1024) {
            text += QStringLiteral("[Bolum %1]\r\n").arg(section++);
            for (int k = 0; k < 1000; ++k)
                text += QStringLiteral("Anahtar %1=Değer %2 ğüşiöç\r\n").arg(k).arg(section * k);
        }
        text += QStringLiteral("[YazarKasa]\r\nPort=4444\r\n");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(os::encodeUtf16LE(text)) < 0) {
            state.SkipWithError("cannot write the file");
            return;
        }
        // Aged, as a file written a while ago is.
        f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    const QByteArray native = QFile::encodeName(path);
    os::IniFile ini(path);

    const long before = residentKb();
    const auto t0 = std::chrono::steady_clock::now();
    const QString first = ini.readString(QStringLiteral("YazarKasa"), QStringLiteral("Port"));
    const double firstMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const long added = residentKb() - before;
    if (first != QStringLiteral("4444")) {
        state.SkipWithError("the key was not read");
        return;
    }

    bench::Samples read, stat;
    for (auto _ : state) {
        read.time([&] {
            benchmark::DoNotOptimize(
                ini.readString(QStringLiteral("Bolum 77"), QStringLiteral("Anahtar 500")));
        });
        stat.time([&] {
            struct stat st {};
            benchmark::DoNotOptimize(::stat(native.constData(), &st));
        });
    }
    bench::reportRatio(state, "readString", read, "stat", stat);
    state.counters["first_read_ms"] = firstMs;
    state.counters["resident_added_mb"] = double(added) / 1024;
    std::printf(
        "%lld MB INI: first read %.0f ms, +%.0f MB resident; later readString p50 %.2f us, "
        "p99 %.2f us; stat() p50 %.2f us, p99 %.2f us; ratio p50 %.2f, p99 %.2f\n",
        megabytes, firstMs, double(added) / 1024, read.median(), read.p99(), stat.median(),
        stat.p99(), read.median() / stat.median(), read.p99() / stat.p99());
}
BENCHMARK(BM_CachedReadOfALargeIni)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
