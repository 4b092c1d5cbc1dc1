// The INI reader on any bytes, and the writer's promise: a value it accepts reads back as it
// was written, and every other key keeps its value.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/os/inidocument.h"
#include "kit/os/inifile.h"

using tavro::os::IniDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first bytes choose what to write, the rest is the file.
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = all.indexOf('\0');
    const QByteArray head = cut < 0 ? QByteArray() : all.left(cut);
    const QByteArray file = cut < 0 ? all : all.mid(cut + 1);

    const IniDocument doc(tavro::os::decodeText(file));
    const QStringList sections = doc.sections();
    for (const QString& s : sections)
        for (const QString& k : doc.keys(s)) doc.value(s, k);

    const QList<QByteArray> parts = head.split('\1');
    if (parts.size() != 3) return 0;
    const QString section = QString::fromUtf8(parts[0]), key = QString::fromUtf8(parts[1]),
                  value = QString::fromUtf8(parts[2]);
    if (!IniDocument::refusal(section, key, value).isEmpty()) return 0;
    const IniDocument after(doc.withValue(section, key, value));
    if (after.value(section, key) != value) std::abort();  // accepted but read back changed
    for (const QString& s : sections)
        for (const QString& k : doc.keys(s)) {
            const std::optional<QString> now = after.value(s, k);
            if (now != doc.value(s, k) && now != value) std::abort();  // another key moved
        }
    return 0;
}
