#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "kit/os/apperror.h"
#include "kit/os/inifile.h"
#include "shell/appglobals.h"
#include "shell/config.h"

using namespace tavro::shell;
using tavro::os::IniFile;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder and a configuration folder of their own for each test; the configuration
// folder does not exist yet, as on a fresh workstation.
class ConfigTest : public ::testing::Test {
  protected:
    QTemporaryDir tmp;
    void SetUp() override {
        qputenv("TAVRO_CONFIG_DIR", tmp.filePath(QStringLiteral("cfg/NorxTavro")).toLocal8Bit());
        setAppDir(tmp.filePath(QStringLiteral("app")));
    }
    void TearDown() override {
        qunsetenv("TAVRO_CONFIG_DIR");
        setAppDir({});
        resetAppGlobals();
    }
};

enum class Kind { Text, Integer, Bool, DatabaseIni };
struct Key {
    Kind kind;
    const char* section;
    const char* key;
    const char* def;  // as text; Integer and Bool parse it
};

// Every INI key the booth reads, with its default.
const Key kKeys[] = {
    {Kind::Text, "Sistem", "Misafir Seçimi (Yerli(1), Yabancı(0)", "-1"},
    {Kind::Text, "Sistem", "Form Basligi", "0"},
    {Kind::Text, "Sistem", "TavroNo", ""},
    {Kind::Text, "Sistem", "Urunler Tur Listesi Desinationdan Gelsin", "0"},
    {Kind::Text, "Sistem", "Bilet.Fr3 Adi", "Bilet.Fr3"},
    {Kind::Text, "YazarKasa", "IP", ""},
    {Kind::Integer, "YazarKasa", "Port", "4444"},
    {Kind::Text, "YazarKasa", "TerminalNo", ""},
    {Kind::Integer, "YazarKasa", "KasiyerNo", "0"},
    {Kind::Text, "YazarKasa", "KasiyerSifre", ""},
    {Kind::Text, "KartOkuyucu", "Port", "COM3"},
    {Kind::Bool, "KartOkuyucu", "KeyboardEmulation", "0"},
    {Kind::Text, "BarkodOkuyucu", "Port", "COM1"},
    {Kind::Text, "Sistem", "DbBaglantiYetkiSifresi", ""},
    {Kind::Text, "Sistem", "GelistiriciPC", ""},
    {Kind::Text, "Sistem", "GelistiriciKullanici", ""},
    {Kind::Text, "Sistem", "GelistiriciParola", ""},
    {Kind::DatabaseIni, "Sistem", "PordalId", "282"},
    {Kind::DatabaseIni, "Sql Server Params", "Param1", ""},
    {Kind::DatabaseIni, "EntDb Sql Server Params", "Param1", ""},
    {Kind::DatabaseIni, "Uni Sql Server Params", "Param1", ""},
    {Kind::DatabaseIni, "Test Sql Server Params", "Param1", ""},
    {Kind::DatabaseIni, "KartBaski", "Kart.Fr3 2. Sayfa Basilsin", "0"},
    {Kind::DatabaseIni, "Satis", "Yerli MarketId", "1444"},
    {Kind::DatabaseIni, "Satis", "Yabanci MarketId", "1453"},
};

QString s(const char* t) { return QString::fromUtf8(t); }

// Reads `k` through its reader and returns the result as text.
QString readKey(const Key& k) {
    switch (k.kind) {
        case Kind::Text:
            return ConfigReadString(s(k.section), s(k.key), s(k.def));
        case Kind::Integer:
            return QString::number(ConfigReadInteger(s(k.section), s(k.key), s(k.def).toInt()));
        case Kind::Bool:
            return ConfigReadBool(s(k.section), s(k.key), s(k.def) == u'1') ? QStringLiteral("1")
                                                                            : QStringLiteral("0");
        case Kind::DatabaseIni:
            return DatabaseIniRead(s(k.section), s(k.key), s(k.def));
    }
    return {};
}

TEST_F(ConfigTest, FirstRunListsEveryKeyWithItsDefault) {
    ASSERT_FALSE(QDir(configDir()).exists());
    for (const Key& k : kKeys) EXPECT_EQ(readKey(k), s(k.def)) << k.key;

    for (const QString& file : {configIniPath(), databaseIniPath()})
        EXPECT_TRUE(readAll(file).startsWith("\xFF\xFE")) << file.toStdString();
    for (const Key& k : kKeys) {
        IniFile ini(k.kind == Kind::DatabaseIni ? databaseIniPath() : configIniPath());
        bool found = false;
        EXPECT_EQ(ini.readString(s(k.section), s(k.key), QStringLiteral("<none>"), &found),
                  s(k.def))
            << k.key;
        EXPECT_TRUE(found) << k.key;
    }

    // A second run reads the same and leaves both files as they are.
    const QByteArray config = readAll(configIniPath()), database = readAll(databaseIniPath());
    for (const Key& k : kKeys) EXPECT_EQ(readKey(k), s(k.def)) << k.key;
    EXPECT_EQ(readAll(configIniPath()), config);
    EXPECT_EQ(readAll(databaseIniPath()), database);
}

TEST_F(ConfigTest, PresentValuesAreReadAndNeverRewritten) {
    QDir().mkpath(configDir());
    QFile f(configIniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[YazarKasa]\nPort=44x4\nKasiyerNo = 12 \n[KartOkuyucu]\nKeyboardEmulation=2\n"
        "[Sistem]\nTavroNo=\"7\"\n");
    f.close();
    const QByteArray before = readAll(configIniPath());

    EXPECT_EQ(ConfigReadInteger(QStringLiteral("YazarKasa"), QStringLiteral("Port"), 4444), 4444);
    EXPECT_EQ(ConfigReadInteger(QStringLiteral("yazarkasa"), QStringLiteral("kasiyerno"), 0), 12);
    EXPECT_TRUE(
        ConfigReadBool(QStringLiteral("KartOkuyucu"), QStringLiteral("KeyboardEmulation"), false));
    EXPECT_EQ(ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("TavroNo"), {}),
              QStringLiteral("7"));
    EXPECT_EQ(readAll(configIniPath()), before);

    // Seeding a missing key keeps the garbled value the user typed.
    EXPECT_EQ(ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("Form Basligi"),
                               QStringLiteral("0")),
              QStringLiteral("0"));
    EXPECT_EQ(
        IniFile(configIniPath()).readString(QStringLiteral("YazarKasa"), QStringLiteral("Port")),
        QStringLiteral("44x4"));
}

TEST_F(ConfigTest, IntegerAndBoolText) {
    struct Case {
        const char* text;
        int asInteger;  // default 77
        bool asBool;    // default true
    } cases[] = {
        {"4444", 4444, true}, {"-5", -5, true},          {"+3", 3, true},
        {"0", 0, false},      {"$1F", 31, true},         {"0x1f", 31, true},
        {"", 77, true},       {"abc", 77, true},         {"12abc", 77, true},
        {"1 2", 77, true},    {"99999999999", 77, true}, {"--1", 77, true},
    };
    IniFile ini(configIniPath());
    for (const Case& c : cases) {
        ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("I"), s(c.text)));
        ASSERT_TRUE(ini.writeString(QStringLiteral("S"), QStringLiteral("B"), s(c.text)));
        EXPECT_EQ(ConfigReadInteger(QStringLiteral("S"), QStringLiteral("I"), 77), c.asInteger)
            << c.text;
        EXPECT_EQ(ConfigReadBool(QStringLiteral("S"), QStringLiteral("B"), true), c.asBool)
            << c.text;
    }
    EXPECT_FALSE(ConfigReadBool(QStringLiteral("S"), QStringLiteral("missing"), false));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("missing")), QStringLiteral("0"));
}

TEST_F(ConfigTest, InvertedConnectionStringSurvivesTheFile) {
    // U+27FF and U+23FF invert to lone surrogates, ASCII to non-characters.
    const QString plain = QStringLiteral(
        "Provider=SQLOLEDB.1;Password=Şifre=çÖ–€;User ID=sa;Initial Catalog=Qelda;"
        "Data Source=SRV\\INST;Extra=⟿⏿");
    const QString stored = InvertText(plain);
    ASSERT_TRUE(stored.contains(QChar(0xD800)) && stored.contains(QChar(0xDC00)));
    EXPECT_EQ(InvertText(stored), plain);
    EXPECT_EQ(InvertText(QString()), QString());

    DatabaseIniWrite(QStringLiteral("Sistem"), QStringLiteral("PordalId"), QStringLiteral("282"));
    DatabaseIniWrite(QStringLiteral("Sql Server Params"), QStringLiteral("Param1"), stored);
    EXPECT_EQ(InvertText(DatabaseIniRead(QStringLiteral("SQL SERVER PARAMS"),
                                         QStringLiteral("param1"), {})),
              plain);
    EXPECT_EQ(DatabaseIniRead(QStringLiteral("Sistem"), QStringLiteral("PordalId"), {}),
              QStringLiteral("282"));
    EXPECT_EQ(InvertText(DatabaseIniRead(QStringLiteral("EntDb Sql Server Params"),
                                         QStringLiteral("Param1"), {})),
              QString());
}

TEST_F(ConfigTest, DatabaseIniWriteReportsFailure) {
    QFile blocker(tmp.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setAppDir(tmp.filePath(QStringLiteral("file/app")));  // a folder below a plain file
    EXPECT_THROW(
        DatabaseIniWrite(QStringLiteral("Sistem"), QStringLiteral("PordalId"), QStringLiteral("1")),
        tavro::AppError);
    // Reading there is no error: the default comes back.
    EXPECT_EQ(DatabaseIniRead(QStringLiteral("Sistem"), QStringLiteral("PordalId"),
                              QStringLiteral("282")),
              QStringLiteral("282"));
}

TEST_F(ConfigTest, UserFolderStaysInsideUsers) {
    const QString users = QDir(appDir() + QStringLiteral("Users")).absolutePath();
    struct Case {
        const char* user;
        const char* folder;  // below Users/
    } cases[] = {
        {"ayşe", "ayşe"},
        {"../../etc", ".._.._etc"},
        {"..\\..\\Windows", ".._.._Windows"},
        {"..", "__"},
        {"a/b", "a_b"},
        {"C:\\x", "C__x"},
        {"kasa<1>|?*", "kasa_1____"},
    };
    for (const Case& c : cases) {
        QString error;
        const QString got = PrepareUserFolder(s(c.user), &error);
        const QString want = users + u'/' + s(c.folder) + u'/';
        EXPECT_EQ(got, want) << c.user << " " << error.toStdString();
        EXPECT_EQ(appGlobals().UserFolder, want) << c.user;
        EXPECT_TRUE(QDir(want).exists()) << c.user;
    }
    // Nothing was made outside Users/.
    EXPECT_EQ(QDir(appDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Users")});
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("app")});
}

TEST_F(ConfigTest, WorkstationIdentity) {
    EXPECT_FALSE(ReadComputerName().isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$"))
                    .match(MacAdresiBul(QStringLiteral("\\\\localhost")))
                    .hasMatch());
    EXPECT_EQ(GetVersionString(), QStringLiteral("%1.%2.%3.%4")
                                      .arg(TAVRO_VERSION_MAJOR)
                                      .arg(TAVRO_VERSION_MINOR)
                                      .arg(TAVRO_VERSION_PATCH)
                                      .arg(TAVRO_VERSION_BUILD));
}

}  // namespace
