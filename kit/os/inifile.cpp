#include "kit/os/inifile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <memory>

#include "kit/os/inidocument.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tavro::os {
namespace {

// 0x80..0x9F of Windows-1254; 0 marks a byte the code page leaves undefined.
constexpr char16_t kCp1254High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178,  // 98
};

// Above 0x9F the code page is Latin-1 except for six Turkish letters.
constexpr struct {
    unsigned char byte;
    char16_t unit;
} kCp1254Turkish[] = {
    {0xD0, 0x011E}, {0xDD, 0x0130}, {0xDE, 0x015E},  // Ğ İ Ş
    {0xF0, 0x011F}, {0xFD, 0x0131}, {0xFE, 0x015F},  // ğ ı ş
};

char16_t cp1254(unsigned char b) {
    if (b < 0x80) return b;
    if (b < 0xA0) return kCp1254High[b - 0x80] ? kCp1254High[b - 0x80] : char16_t(b);
    for (const auto& t : kCp1254Turkish)
        if (t.byte == b) return t.unit;
    return b;
}

QString rawUtf16(const QByteArray& bytes, qsizetype from, bool littleEndian) {
    const qsizetype n = (bytes.size() - from) / 2;  // an odd last byte is dropped
    QString s(n, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(s.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData()) + from;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned a = in[2 * i], b = in[2 * i + 1];
        out[i] = char16_t(littleEndian ? (a | (b << 8)) : ((a << 8) | b));
    }
    return s;
}

// BOM-less UTF-16 shows itself by zero bytes, all at odd (LE) or all at even (BE) offsets.
int guessUtf16WithoutBom(const QByteArray& b) {
    if (b.size() < 2 || b.size() % 2) return 0;
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < b.size(); ++i)
        if (b[i] == '\0') ++(i % 2 ? odd : even);
    const qsizetype units = b.size() / 2;
    if (odd * 4 >= units && even == 0) return 1;   // little-endian
    if (even * 4 >= units && odd == 0) return -1;  // big-endian
    return 0;
}

}  // namespace

QString decodeWindows1254(const QByteArray& bytes) {
    QString s(bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = cp1254(static_cast<unsigned char>(bytes[i]));
    return s;
}

QString decodeText(const QByteArray& bytes, TextEncoding* detected) {
    auto set = [detected](TextEncoding e) {
        if (detected) *detected = e;
    };
    if (bytes.startsWith("\xFF\xFE")) {
        set(TextEncoding::Utf16LE);
        return rawUtf16(bytes, 2, true);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        set(TextEncoding::Utf16BE);
        return rawUtf16(bytes, 2, false);
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        set(TextEncoding::Utf8Bom);
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    if (const int guess = guessUtf16WithoutBom(bytes)) {
        set(guess > 0 ? TextEncoding::Utf16LE : TextEncoding::Utf16BE);
        return rawUtf16(bytes, 0, guess > 0);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(bytes);
    if (!utf8.hasError()) {
        set(TextEncoding::Utf8);
        return s;
    }
    set(TextEncoding::Windows1254);
    return decodeWindows1254(bytes);
}

QByteArray encodeUtf16LE(const QString& text) {
    QByteArray out;
    out.reserve(2 + text.size() * 2);
    out.append("\xFF\xFE", 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
    return out;
}

namespace {

// What tells that a file changed: its identity, size and times, to the nanosecond where the
// system keeps them.
struct Stamp {
    bool exists = false;
    qint64 size = 0, modified = 0, changed = 0;
    quint64 device = 0, inode = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& path) {
    Stamp s;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.exists = true;
    s.size = st.st_size;
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.device = st.st_dev;
    s.inode = st.st_ino;
#else
    const QFileInfo fi(path);
    if (!fi.isFile()) return s;
    s.exists = true;
    s.size = fi.size();
    s.modified = fi.lastModified().toMSecsSinceEpoch() * 1000000;
    s.changed = fi.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
#endif
    return s;
}

// A file changed within this many nanoseconds of being read may change again without its stamp
// showing it (file times are coarse), so it is read again until it has aged.
constexpr qint64 kRacyNs = 2'000'000'000;

struct Cached {
    Stamp stamp;
    bool racy = false;
    std::shared_ptr<const IniDocument> doc;
};

QMutex g_cacheLock;
QHash<QString, Cached>& cache() {
    static QHash<QString, Cached> c;
    return c;
}

QString cacheKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

enum class Load { Ok, Missing, Unreadable };

// The parsed file, read again only when it changed since the last read.
Load load(const QString& path, std::shared_ptr<const IniDocument>& doc) {
    const QString key = cacheKey(path);
    const Stamp stamp = stampOf(path);
    QMutexLocker lock(&g_cacheLock);
    if (!stamp.exists) {
        cache().remove(key);
        return QFileInfo::exists(path) ? Load::Unreadable : Load::Missing;
    }
    const auto it = cache().constFind(key);
    if (it != cache().constEnd() && it->stamp == stamp && !it->racy) {
        doc = it->doc;
        return Load::Ok;
    }
    lock.unlock();  // reading and parsing a large file should not hold others up
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Load::Unreadable;
    doc = std::make_shared<const IniDocument>(decodeText(f.readAll()));
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    lock.relock();
    cache().insert(key, Cached{stamp, now - stamp.modified < kRacyNs, doc});
    return Load::Ok;
}

// After our own write: the text we wrote is what the file holds.
void remember(const QString& path, std::shared_ptr<const IniDocument> doc) {
    const Stamp stamp = stampOf(path);
    QMutexLocker lock(&g_cacheLock);
    cache().insert(cacheKey(path), Cached{stamp, false, std::move(doc)});
}

}  // namespace

QString IniFile::readString(const QString& section, const QString& key, const QString& def,
                            bool* found) const {
    std::shared_ptr<const IniDocument> doc;
    std::optional<QString> value;
    if (load(m_path, doc) == Load::Ok) value = doc->value(section, key);
    if (found) *found = value.has_value();
    return value.value_or(def);
}

bool IniFile::contains(const QString& section, const QString& key) const {
    bool found = false;
    readString(section, key, {}, &found);
    return found;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value,
                          QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    if (const QString why = IniDocument::refusal(section, key, value); !why.isEmpty())
        return fail(why);

    std::shared_ptr<const IniDocument> doc;
    const Load state = load(m_path, doc);
    if (state == Load::Unreadable)  // never overwrite what we could not read
        return fail(
            QStringLiteral("INI dosyası okunamadı: %1").arg(QDir::toNativeSeparators(m_path)));
    if (state == Load::Ok && doc->value(section, key) == value) return true;  // already so
    auto next = std::make_shared<const IniDocument>(
        (doc ? *doc : IniDocument()).withValue(section, key, value));

    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("Klasör oluşturulamadı: %1")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    QSaveFile out(m_path);
    const QByteArray bytes = encodeUtf16LE(next->text());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("INI dosyası yazılamadı: %1 (%2)")
                        .arg(QDir::toNativeSeparators(m_path), out.errorString()));
    remember(m_path, std::move(next));
    return true;
}

QStringList IniFile::sections() const {
    std::shared_ptr<const IniDocument> doc;
    return load(m_path, doc) == Load::Ok ? doc->sections() : QStringList();
}

QStringList IniFile::keys(const QString& section) const {
    std::shared_ptr<const IniDocument> doc;
    return load(m_path, doc) == Load::Ok ? doc->keys(section) : QStringList();
}

}  // namespace tavro::os
