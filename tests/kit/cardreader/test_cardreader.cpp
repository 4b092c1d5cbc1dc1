// The card reader through the stand-in library: a card, no card, an unplugged reader, a missing
// library or export, and keyboard mode.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "kit/cardreader/cardreader.h"
#include "kit/widgets/dialogs.h"

using tavro::cardreader::CardReader;
using tavro::widgets::ScriptedDialogs;
using namespace Qt::StringLiterals;

namespace {

const QString kMissing = u"Okuyucu için \"USB14MLib.dll\" yüklenemedi!"_s;

// A program folder holding its own copy of `library` (a copy, so that each test gets a fresh
// instance of the library's state), and the card file the stand-in reads.
class ProgramFolder {
  public:
    explicit ProgramFolder(const char* library = TAVRO_TEST_READER_LIB) {
        if (library) QFile::copy(QString::fromUtf8(library), m_dir.filePath(u"libUSB14MLib.so"_s));
        qputenv("TAVRO_CARD_FILE", m_dir.filePath(u"card.txt"_s).toLocal8Bit());
    }
    ~ProgramFolder() { qunsetenv("TAVRO_CARD_FILE"); }
    QString path() const { return m_dir.path(); }
    // nullopt: no card file at all, which the stand-in takes for an unplugged reader.
    void putCard(const std::optional<QByteArray>& content) {
        QFile f(m_dir.filePath(u"card.txt"_s));
        if (!content) {
            f.remove();
            return;
        }
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(*content);
    }

  private:
    QTemporaryDir m_dir;
};

TEST(CardReader, ReadsWhatLiesOnTheReader) {
    struct Case {
        const char* name;
        std::optional<QByteArray> card;
        const char* port;
        const char* expected;
        const char* message;  // nullptr: nothing shown
    };
    const Case cases[] = {
        {"a card", QByteArray("04A1B2C3D4\r\n"), "COM3", "04A1B2C3D4", nullptr},
        {"no card", QByteArray(), "COM3", "", nullptr},
        {"reader unplugged", std::nullopt, "COM3", "", "Kart okyucuya bağlanılamadı! Port:COM3"},
        {"no port: never opened", QByteArray("04A1B2C3D4"), "", "",
         "Kart okyucuya bağlanılamadı! Port:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ProgramFolder folder;
        folder.putCard(c.card);
        CardReader reader;
        reader.start(folder.path(), QString::fromUtf8(c.port), false);
        ASSERT_TRUE(reader.isLoaded());
        EXPECT_TRUE(dialogs.messages.isEmpty());  // start-up says nothing when all is well
        EXPECT_EQ(reader.ReadCard(), QString::fromUtf8(c.expected));
        if (c.message)
            EXPECT_EQ(dialogs.messages, QStringList{QString::fromUtf8(c.message)});
        else
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    }
}

TEST(CardReader, FollowsTheCardFromReadToRead) {
    ScriptedDialogs dialogs;
    ProgramFolder folder;
    CardReader reader;
    reader.start(folder.path(), u"COM3"_s, false);
    folder.putCard(QByteArray("111"));
    EXPECT_EQ(reader.ReadCard(), u"111");
    folder.putCard(QByteArray("222"));
    EXPECT_EQ(reader.ReadCard(), u"222");
    folder.putCard(std::nullopt);
    EXPECT_EQ(reader.ReadCard(), QString());
    folder.putCard(QByteArray("333"));
    EXPECT_EQ(reader.ReadCard(), u"333");
    EXPECT_EQ(dialogs.messages.size(), 1);
}

TEST(CardReader, MissingLibraryIsSaidOnceAtStartUp) {
    ScriptedDialogs dialogs;
    ProgramFolder folder(nullptr);
    folder.putCard(QByteArray("04A1"));
    CardReader reader;
    reader.start(folder.path(), u"COM3"_s, false);
    EXPECT_FALSE(reader.isLoaded());
    EXPECT_EQ(dialogs.messages, QStringList{kMissing});
    EXPECT_EQ(reader.ReadCard(), QString());
    EXPECT_EQ(dialogs.messages.size(), 1);  // later reads are silent
}

TEST(CardReader, LibraryWithoutTheReadExportGivesAnEmptyRead) {
    ScriptedDialogs dialogs;
    ProgramFolder folder(TAVRO_TEST_READER_NOSELECT_LIB);
    folder.putCard(QByteArray("04A1"));
    CardReader reader;
    reader.start(folder.path(), u"COM3"_s, false);
    ASSERT_TRUE(reader.isLoaded());
    EXPECT_EQ(reader.ReadCard(), QString());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(CardReader, KeyboardModeLoadsNothingAndSaysNothing) {
    for (const char* library : {static_cast<const char*>(nullptr), TAVRO_TEST_READER_LIB}) {
        SCOPED_TRACE(library ? "library present" : "library missing");
        ScriptedDialogs dialogs;
        ProgramFolder folder(library);
        folder.putCard(QByteArray("04A1"));
        CardReader reader;
        reader.start(folder.path(), u"COM3"_s, true);
        EXPECT_FALSE(reader.isLoaded());
        EXPECT_EQ(reader.ReadCard(), QString());
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

}  // namespace
