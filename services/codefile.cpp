#include "services/codefile.h"

#include <QFile>
#include <QStringDecoder>

namespace tavro::services {

namespace {

// 0x80-0x9F of Windows-1254 (0 where the code page leaves a gap); the rest is Latin-1 but for
// six Turkish letters.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

char16_t cp1254(uchar c) {
    if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80] ? kHigh[c - 0x80] : char16_t(0xFFFD);
    switch (c) {
        case 0xD0:
            return 0x011E;  // Ğ
        case 0xDD:
            return 0x0130;  // İ
        case 0xDE:
            return 0x015E;  // Ş
        case 0xF0:
            return 0x011F;  // ğ
        case 0xFD:
            return 0x0131;  // ı
        case 0xFE:
            return 0x015F;  // ş
        default:
            return c;
    }
}

// Control characters other than TAB, LF, CR and FF do not occur in text files.
bool looksBinary(const QString& text) {
    qsizetype controls = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == 0) return true;
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') ++controls;
    }
    return controls > 0 && controls * 100 > text.size();  // more than 1 %
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r') continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

}  // namespace

QString fromWindows1254(const QByteArray& data) {
    QString out(data.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (const char c : data) *p++ = QChar(cp1254(uchar(c)));
    return out;
}

CodeFile readCodeLines(const QByteArray& data) {
    CodeFile f;
    QString text;
    if (data.startsWith("\xEF\xBB\xBF")) {
        f.encoding = QStringLiteral("UTF-8");
    } else if (data.startsWith("\xFF\xFE")) {
        f.encoding = QStringLiteral("UTF-16LE");
    } else if (data.startsWith("\xFE\xFF")) {
        f.encoding = QStringLiteral("UTF-16BE");
    }
    if (f.encoding.startsWith(u"UTF-16")) {
        QStringDecoder d(f.encoding == u"UTF-16LE" ? QStringConverter::Utf16LE
                                                   : QStringConverter::Utf16BE);
        text = d.decode(data.mid(2));
        if (d.hasError()) f.encoding.clear();
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(f.encoding.isEmpty() ? data : data.mid(3));
        if (!utf8.hasError()) {
            f.encoding = QStringLiteral("UTF-8");
        } else if (f.encoding.isEmpty()) {
            text = fromWindows1254(data);
            f.encoding = QStringLiteral("Windows-1254");
        } else {
            f.encoding.clear();  // a UTF-8 mark before bytes that are not UTF-8
        }
    }
    if (f.encoding.isEmpty() || looksBinary(text)) {
        f.error = QStringLiteral("Seçilen dosya bir metin dosyası değil; hiçbir kod eklenmedi.");
        return f;
    }
    f.lines = splitLines(text);
    f.ok = true;
    return f;
}

CodeFile readCodeFile(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        CodeFile f;
        f.error = QStringLiteral("Dosya açılamadı: %1").arg(file.errorString());
        return f;
    }
    if (file.size() > maxBytes) {
        CodeFile f;
        f.error = QStringLiteral("Dosya çok büyük (en fazla %1 MB).").arg(maxBytes / (1024 * 1024));
        return f;
    }
    return readCodeLines(file.readAll());
}

}  // namespace tavro::services
