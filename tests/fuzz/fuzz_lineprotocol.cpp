// The register's line codec and the simulated register behind it: fields survive a round trip,
// no line breaks out of its fields, and no request sequence gets the register's kuruş totals
// beyond what it prints or below zero.
#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/net/lineprotocol.h"
#include "sim/fiscal/fiscalregister.h"

namespace line = tavro::net::line;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // Any bytes as fields: join() makes one line that split() reads back field for field.
    QStringList fields;
    for (const QByteArray& f : bytes.split('\0')) fields << QString::fromUtf8(f);
    const QByteArray wire = line::join(fields);
    if (wire.count('\n') != 1 || !wire.endsWith('\n')) std::abort();
    const QStringList back = line::split(wire);
    if (!(back == fields || (fields == QStringList{QString()} && back.isEmpty()))) std::abort();

    // Any bytes as request lines to one register.
    tavro::sim::FiscalRegister reg;
    tavro::sim::Session session;
    for (const QByteArray& l : bytes.split('\n')) {
        const QStringList f = line::split(l);
        if (f.size() < 2 || !line::number(f.first())) continue;
        reg.handle(session, f.at(1), f.mid(2));
        if (reg.openTotalKurus() < 0 || reg.openTotalKurus() > line::kMaxAmountKurus ||
            reg.openPaidKurus() < 0 || reg.openPaidKurus() > line::kMaxAmountKurus ||
            reg.dayTotalKurus() < 0)
            std::abort();
    }
    return 0;
}
