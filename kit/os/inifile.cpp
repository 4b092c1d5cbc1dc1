#include "kit/os/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <vector>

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

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Only ASCII blanks are trimmed: QString::trimmed() would also eat Unicode spaces, and an
// inverted unit may well be one.
QString trimBlanks(QStringView s) {
    qsizetype a = 0, e = s.size();
    while (a < e && isBlank(s[a])) ++a;
    while (e > a && isBlank(s[e - 1])) --e;
    return s.mid(a, e - a).toString();
}

// Names compare by upper case, unit by unit, as the Windows profile functions do; that makes
// 'ı' equal to 'I' and 'i' ("YABANCI" finds "Yabancı"). 'İ' joins them so that a Turkish
// upper-casing of the name is found, too.
QString foldName(const QString& s) {
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar u = s[i].toUpper();
        out[i] = u == QChar(0x0130) ? QChar(u'I') : u;
    }
    return out;
}

bool sameName(const QString& a, const QString& b) {
    return a.size() == b.size() && foldName(a) == foldName(b);
}

struct Line {
    enum Kind { Other, Section, Entry };
    QString text;  // the line as it was in the file
    Kind kind = Other;
    QString name;   // section or key name, trimmed
    QString value;  // entries: trimmed, quotes removed
};

Line parseLine(const QString& text) {
    Line l;
    l.text = text;
    const QString t = trimBlanks(text);
    if (t.isEmpty() || t.startsWith(u';')) return l;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.lastIndexOf(u']');
        if (close > 0) {  // "[name" without the bracket is garbage and skipped
            l.kind = Line::Section;
            l.name = trimBlanks(QStringView(t).mid(1, close - 1));
        }
        return l;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0) return l;  // no '=' or no key: skipped
    l.kind = Line::Entry;
    l.name = trimBlanks(QStringView(t).left(eq));
    l.value = trimBlanks(QStringView(t).mid(eq + 1));
    if (l.value.size() >= 2 && l.value.front() == l.value.back() &&
        (l.value.front() == u'"' || l.value.front() == u'\''))
        l.value = l.value.mid(1, l.value.size() - 2);
    return l;
}

std::vector<Line> parse(const QString& text) {
    std::vector<Line> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && text[i] != u'\n' && text[i] != u'\r') continue;
        if (i < n || start < n) lines.push_back(parseLine(text.mid(start, i - start)));
        if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    return lines;
}

enum class Load { Ok, Missing, Unreadable };

Load loadLines(const QString& path, std::vector<Line>& lines) {
    QFile f(path);
    if (!f.exists()) return Load::Missing;
    if (!f.open(QIODevice::ReadOnly)) return Load::Unreadable;
    lines = parse(decodeText(f.readAll()));
    return Load::Ok;
}

// [begin, end) of the lines of the first section named `section`; begin is the header.
bool findSection(const std::vector<Line>& lines, const QString& section, size_t& begin,
                 size_t& end) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Section || !sameName(lines[i].name, section)) continue;
        begin = i;
        end = i + 1;
        while (end < lines.size() && lines[end].kind != Line::Section) ++end;
        return true;
    }
    return false;
}

const Line* findEntry(const std::vector<Line>& lines, const QString& section, const QString& key) {
    size_t b = 0, e = 0;
    if (!findSection(lines, section, b, e)) return nullptr;
    for (size_t i = b + 1; i < e; ++i)
        if (lines[i].kind == Line::Entry && sameName(lines[i].name, key)) return &lines[i];
    return nullptr;
}

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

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

QString IniFile::readString(const QString& section, const QString& key, const QString& def,
                            bool* found) const {
    std::vector<Line> lines;
    const Line* entry = nullptr;
    if (loadLines(m_path, lines) == Load::Ok)
        entry = findEntry(lines, trimBlanks(section), trimBlanks(key));
    if (found) *found = entry != nullptr;
    return entry ? entry->value : def;
}

bool IniFile::contains(const QString& section, const QString& key) const {
    bool found = false;
    readString(section, key, {}, &found);
    return found;
}

bool IniFile::writeString(const QString& sectionIn, const QString& keyIn, const QString& value,
                          QString* error) {
    auto fail = [error](const QString& text) {
        if (error) *error = text;
        return false;
    };
    const QString section = trimBlanks(sectionIn);
    const QString key = trimBlanks(keyIn);
    // Anything that would read back as another line, section or key is refused.
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        return fail(QStringLiteral("Geçersiz INI bölüm adı: \"%1\"").arg(sectionIn));
    if (key.isEmpty() || hasLineBreak(key) || key.contains(u'=') || key.startsWith(u';') ||
        key.startsWith(u'['))
        return fail(QStringLiteral("Geçersiz INI anahtar adı: \"%1\"").arg(keyIn));
    if (hasLineBreak(value))
        return fail(QStringLiteral("INI değeri satır sonu içeremez: [%1] %2").arg(section, key));

    std::vector<Line> lines;
    if (loadLines(m_path, lines) == Load::Unreadable)  // never overwrite what we could not read
        return fail(
            QStringLiteral("INI dosyası okunamadı: %1").arg(QDir::toNativeSeparators(m_path)));

    size_t b = 0, e = 0;
    if (findSection(lines, section, b, e)) {
        size_t at = 0;
        for (size_t i = b + 1; i < e && !at; ++i)
            if (lines[i].kind == Line::Entry && sameName(lines[i].name, key)) at = i;
        if (at) {
            lines[at] = parseLine(lines[at].name + u'=' + value);
        } else {
            // After the section's last non-blank line, so the blank separator stays below it.
            size_t pos = e;
            while (pos > b + 1 && trimBlanks(lines[pos - 1].text).isEmpty()) --pos;
            lines.insert(lines.begin() + pos, parseLine(key + u'=' + value));
        }
    } else {
        if (!lines.empty() && !trimBlanks(lines.back().text).isEmpty()) lines.push_back(Line{});
        lines.push_back(parseLine(u'[' + section + u']'));
        lines.push_back(parseLine(key + u'=' + value));
    }

    QString text;
    for (const Line& l : lines) text += l.text + QLatin1String("\r\n");

    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("Klasör oluşturulamadı: %1")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
    QSaveFile out(m_path);
    const QByteArray bytes = encodeUtf16LE(text);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("INI dosyası yazılamadı: %1 (%2)")
                        .arg(QDir::toNativeSeparators(m_path), out.errorString()));
    return true;
}

QStringList IniFile::sections() const {
    std::vector<Line> lines;
    QStringList out;
    if (loadLines(m_path, lines) != Load::Ok) return out;
    for (const Line& l : lines)
        if (l.kind == Line::Section) out << l.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    std::vector<Line> lines;
    QStringList out;
    size_t b = 0, e = 0;
    if (loadLines(m_path, lines) != Load::Ok || !findSection(lines, trimBlanks(section), b, e))
        return out;
    for (size_t i = b + 1; i < e; ++i)
        if (lines[i].kind == Line::Entry) out << lines[i].name;
    return out;
}

}  // namespace tavro::os
