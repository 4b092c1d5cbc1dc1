#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "kit/os/inifile.h"

using tavro::os::decodeText;
using tavro::os::encodeUtf16LE;
using tavro::os::IniFile;
using tavro::os::TextEncoding;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& b) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

QByteArray utf16be(const QString& s) {
    QByteArray out("\xFE\xFF", 2);
    for (QChar c : s) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

class IniTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path(const char* name = "t.ini") { return dir.filePath(QString::fromUtf8(name)); }
};

// The file every read case below is run against.
const char* kSample =
    "; booth settings\r\n"
    "orphan=before any section\r\n"
    "[Sistem]\r\n"
    "  Misafir Seçimi (Yerli(1), Yabancı(0)  =  1  \r\n"
    "TavroNo=7\r\n"
    "garbled line without equals\r\n"
    "=no key\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Url=a=b=c\r\n"
    "TavroNo=8\r\n"
    "[ KartBaski ]\r\n"
    "Kart.Fr3 2. Sayfa Basilsin=1\n"
    "[broken\r\n"
    "İçerik=ğüşöç\r"
    "[sistem]\r\n"
    "Later=hidden by the first section\r\n";

struct ReadCase {
    const char* name;
    const char* section;
    const char* key;
    const char* expected;  // nullptr: missing, default comes back
};

const ReadCase kReadCases[] = {
    {"turkish key with parentheses, blanks trimmed", "Sistem",
     "Misafir Seçimi (Yerli(1), Yabancı(0)", "1"},
    {"section and key ignore letter case", "SISTEM", "tavrono", "7"},
    {"Turkish upper case finds the key", "SİSTEM", "MİSAFİR SEÇİMİ (YERLİ(1), YABANCI(0)", "1"},
    {"first of duplicate keys wins", "Sistem", "TavroNo", "7"},
    {"key with dots and digits", "KartBaski", "Kart.Fr3 2. Sayfa Basilsin", "1"},
    {"blanks inside the brackets trimmed", "kartbaski", "KART.FR3 2. SAYFA BASILSIN", "1"},
    {"double quotes removed, inner blanks kept", "Sistem", "Quoted", "  spaced  "},
    {"single quotes removed", "Sistem", "Single", "x"},
    {"unmatched quote kept", "Sistem", "Half", "\"open"},
    {"value keeps later equals signs", "Sistem", "Url", "a=b=c"},
    {"garbled header does not open a section", "KartBaski", "İçerik", "ğüşöç"},
    {"entry before any section is unreachable", "", "orphan", nullptr},
    {"line without '=' is no key", "Sistem", "garbled line without equals", nullptr},
    {"second section of the same name is not read", "Sistem", "Later", nullptr},
    {"missing section", "Yok", "TavroNo", nullptr},
    {"missing key", "Sistem", "Yok", nullptr},
};

TEST_F(IniTest, ReadsWithWindowsSemantics) {
    writeBytes(path(), QByteArray(kSample));
    IniFile ini(path());
    for (const ReadCase& c : kReadCases) {
        bool found = true;
        const QString got = ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                           QStringLiteral("<def>"), &found);
        EXPECT_EQ(found, c.expected != nullptr) << c.name;
        EXPECT_EQ(got, c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("<def>"))
            << c.name;
    }
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("Sistem"), QStringLiteral("KartBaski"),
                                           QStringLiteral("sistem")}));
}

TEST_F(IniTest, MissingFileGivesDefault) {
    IniFile ini(path("nope/none.ini"));
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(ini.contains(QStringLiteral("A"), QStringLiteral("B")));
}

TEST_F(IniTest, ReadsEveryEncoding) {
    const QString text = QStringLiteral("[Satış]\r\nŞifre=çÖ–€ığİ\r\n");
    QByteArray cp1254("[Sat\xFD\xFE]\r\n\xDEifre=\xE7\xD6\x96\x80\xFD\xF0\xDD\r\n");
    QByteArray le16 = encodeUtf16LE(text);
    QByteArray le16NoBom = le16.mid(2);
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
    } cases[] = {
        {"utf-8", text.toUtf8(), TextEncoding::Utf8},
        {"utf-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), TextEncoding::Utf8Bom},
        {"windows-1254", cp1254, TextEncoding::Windows1254},
        {"utf-16 le", le16, TextEncoding::Utf16LE},
        {"utf-16 le without mark", le16NoBom, TextEncoding::Utf16LE},
        {"utf-16 be", utf16be(text), TextEncoding::Utf16BE},
    };
    for (const Case& c : cases) {
        TextEncoding detected{};
        EXPECT_EQ(decodeText(c.bytes, &detected), text) << c.name;
        EXPECT_EQ(detected, c.encoding) << c.name;
        writeBytes(path(), c.bytes);
        EXPECT_EQ(IniFile(path()).readString(QStringLiteral("SATIŞ"), QStringLiteral("şifre")),
                  QStringLiteral("çÖ–€ığİ"))
            << c.name;
    }
}

TEST_F(IniTest, WritingKeepsOtherLinesAndPlacesKeys) {
    writeBytes(path(), QByteArray("; top\r\n[A]\r\nx = 1 \r\n; note\r\nY=2\r\n\r\n[B]\r\nz=3\r\n"));
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("20")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("n")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("v")));

    const QByteArray bytes = readAll(path());
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(decodeText(bytes), QStringLiteral("; top\r\n[A]\r\nx = 1 \r\n; note\r\nY=20\r\n"
                                                "new=n\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nk=v\r\n"));
}

TEST_F(IniTest, WriteCreatesFolderAndFile) {
    IniFile ini(path("deep/er/x.ini"));
    QString error;
    ASSERT_TRUE(
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"), &error))
        << error.toStdString();
    EXPECT_EQ(decodeText(readAll(ini.path())), QStringLiteral("[S]\r\nK=V\r\n"));
}

// Inverted text is mostly lone surrogates and non-characters: it must come back unit for unit.
TEST_F(IniTest, RawUnitsSurviveRoundTrip) {
    QString raw;
    for (char16_t u : {0xD800, 0xDFFF, 0xDC00, 0xFFFE, 0xFFFF, 0xFDD0, 0x0000, 0xFEFF, 0xFF3D})
        raw += QChar(u);
    raw += QStringLiteral("şX");
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString(QStringLiteral("P"), QStringLiteral("Param1"), raw));
    EXPECT_EQ(ini.readString(QStringLiteral("P"), QStringLiteral("Param1")), raw);
    // A second write elsewhere in the file leaves the raw value alone.
    ASSERT_TRUE(ini.writeString(QStringLiteral("Q"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(ini.readString(QStringLiteral("P"), QStringLiteral("Param1")), raw);
}

TEST_F(IniTest, RefusesWhatWouldReadBackAsOtherLines) {
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("old")));
    const QByteArray before = readAll(path());
    struct Case {
        QString section, key, value;
    } cases[] = {
        {QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\r\n[X]\r\nb=c")},
        {QStringLiteral("S"), QStringLiteral("a=b"), QStringLiteral("v")},
        {QStringLiteral("S"), QStringLiteral("; c"), QStringLiteral("v")},
        {QStringLiteral("S]x"), QStringLiteral("K"), QStringLiteral("v")},
        {QStringLiteral(""), QStringLiteral("K"), QStringLiteral("v")},
        {QStringLiteral("S"), QStringLiteral("  "), QStringLiteral("v")},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(ini.writeString(c.section, c.key, c.value, &error)) << c.key.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readAll(path()), before);
}

// Reading trims blanks and strips matching quotes, so these values came back changed: they are
// refused on write, with the reason, and the file keeps what it had.
TEST_F(IniTest, ValuesThatWouldNotReadBackAreRefused) {
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("old")));
    const QByteArray before = readAll(path());
    const std::pair<const char*, const char*> refused[] = {
        {"  padded  ", "boşluk"}, {" lead", "boşluk"},
        {"trail\t", "boşluk"},    {"\"quoted\"", "tırnak"},
        {"'single'", "tırnak"},   {"''''", "tırnak"},
        {"\"\"", "tırnak"},       {"two\r\nlines", "satır sonu"},
    };
    for (const auto& [value, says] : refused) {
        QString error;
        EXPECT_FALSE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"),
                                     QString::fromUtf8(value), &error))
            << value;
        EXPECT_TRUE(error.contains(QString::fromUtf8(says))) << value << error.toStdString();
    }
    EXPECT_EQ(readAll(path()), before);
    // What does read back is stored: inner blanks and quotes, one quote, mismatched quotes.
    for (const char* value : {"in side", "a\"b", "\"", "'x\"", "\"open", "x'", "a = b", ""}) {
        const QString v = QString::fromUtf8(value);
        ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), v)) << value;
        EXPECT_EQ(IniFile(path()).readString(QStringLiteral("S"), QStringLiteral("K")), v) << value;
    }
}

// The file is parsed once; a change by anyone else is seen on the next read, and writing the
// value a key already holds leaves the file alone.
TEST_F(IniTest, ReadsOnceAndSeesEveryChange) {
    const QString p = path();
    writeBytes(p, QByteArray("[S]\r\nK=one\r\n"));
    IniFile ini(p);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")), u"one");
    writeBytes(p, QByteArray("[S]\r\nK=two\r\n"));  // same size, at once
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")), u"two");

    // Aged, a same-size rewrite in place still shows by its times.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
    const auto age = [&](const QDateTime& t) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    age(old);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")), u"two");
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("[S]\r\nK=six\r\n");
    }
    age(old.addSecs(1));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K")), u"six");

    // Another IniFile on the same path sees our writes; a rewrite of the same value is no write.
    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("yedi")));
    EXPECT_EQ(IniFile(p).readString(QStringLiteral("s"), QStringLiteral("k")), u"yedi");
    age(old);
    ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("yedi")));
    EXPECT_EQ(QFileInfo(p).lastModified(), old);

    QFile::remove(p);
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("yok")),
              u"yok");
}

}  // namespace
