#pragma once
// The large park the benchmarks share: generated once and kept in the system temporary folder,
// keyed by the number of guests and the schema, so that every benchmark run after the first
// reuses it. TAVRO_BENCH_GUESTS sets the number of guests (default 1000000).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>

#include "kit/os/clock.h"
#include "parkdb/demo.h"
#include "parkdb/schema_ddl.h"

namespace tavro::bench {

inline int guestCount() {
    const int n = qEnvironmentVariableIntValue("TAVRO_BENCH_GUESTS");
    return n > 0 ? n : 1000000;
}

// A tag that changes whenever the schema text does, so an old cached park is not reused.
inline QString schemaTag() {
    QByteArray all;
    for (const auto& t : parkdb::ddl::platformTables()) all += parkdb::ddl::createTable(t).toUtf8();
    for (const auto& v : parkdb::ddl::platformViews()) all += v;
    for (const auto& i : parkdb::ddl::platformIndexes()) all += i;
    return QString::number(qHash(all), 16);
}

// Folder of the shared park, generating it on first use.
inline QString parkDir() {
    static const QString dir = [] {
        const QString d =
            QDir(QDir::tempPath())
                .absoluteFilePath(
                    QStringLiteral("tavro-bench-park-%1-%2").arg(guestCount()).arg(schemaTag()));
        const QString ready = QDir(d).absoluteFilePath(QStringLiteral("ready"));
        if (!QFile::exists(ready)) {
            std::fprintf(stderr, "generating a park with %d guests...\n", guestCount());
            parkdb::createDemoPark(d, os::Clock::today());
            parkdb::generateHistory(d, guestCount(), 1);
            QFile f(ready);
            f.open(QIODevice::WriteOnly);
        }
        return d;
    }();
    return dir;
}

}  // namespace tavro::bench
