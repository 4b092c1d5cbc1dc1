// Change log rows for edits and deletes (switched on by the operator's name), message
// translation through LANGSENT/LANGSENTD, and the invalid-data report.
#include "dataset/tddset.h"
#include "parkfixture.h"

using namespace tavro::dataset;
using namespace tavro::dataset::testing;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }

// Every test starts with an operator name set, which turns the log on. Tests about other things
// replace or clear these values.
class LogTest : public ParkTest {
  protected:
    void SetUp() override {
        // Must come first: the statements below need the park's connection.
        ParkTest::SetUp();
        conn.execute(
            u8("CREATE TABLE QFO4_REZKREDIKARTI (ID INT PRIMARY KEY, KARTNO NVARCHAR(20))"));
        conn.execute(u8("INSERT INTO QFO4_REZKREDIKARTI VALUES (1, '4111')"));
        conn.execute(
            u8("CREATE TABLE TDD_USERS_WITH_LONG_NAME (ID INT PRIMARY KEY, NAME NVARCHAR(20), "
               "SIFRESI NVARCHAR(20))"));
        conn.execute(u8("INSERT INTO TDD_USERS_WITH_LONG_NAME VALUES (5, 'Ali', 'gizli-parola')"));
        OperatorValues op;
        // Longer than the 30 characters kept in the log. The cut falls right behind "karakterden
        // ", so the expected user name ends in a blank.
        op.OperatorName = u8("Operatör adı otuz karakterden uzun olabilir");
        setOperatorValues(&conn, op);
    }
    void TearDown() override { clearOperatorValues(&conn); }

    // Ordered by ID, so row 0 is the oldest entry. The column numbers used in the tests follow
    // this SELECT: 3 is the record's key, 4 the short list of changes, 5 the full content.
    tavro::sql::ResultSet logRows() {
        return conn.execute(
            u8("SELECT [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1, TARIH, SAAT FROM LOG "
               "ORDER BY ID"));
    }
};
}  // namespace

TEST_F(LogTest, EditWritesWhatChangedWithQuotesBlanked) {
    auto ds = openTable(u8("TDD_ITEM"));
    ds->edit();
    // Both kinds of quote must turn into blanks in the log, giving "Bi l et".
    ds->fieldByName(u"NAME")->setAsString(u8("Bi'l\"et"));
    ds->fieldByName(u"ADET")->setAsInteger(3);
    ds->post();
    const auto log = logRows();
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.value(0, 0).toString(), u8("Operatör adı otuz karakterden "));
    EXPECT_EQ(log.value(0, 1).toString(), u8("YENILE"));
    EXPECT_EQ(log.value(0, 2).toString(), u8("TDD_ITEM"));
    EXPECT_EQ(log.value(0, 3).toString(), u8("1"));
    // Changes are listed in the order of the table's fields, not in the order they were made: ADET
    // comes first although NAME was set before it.
    EXPECT_EQ(log.value(0, 4).toString(), u8("BP : ADET:2->3 / NAME:Bilet->Bi l et / "));
    // The content names unchanged fields as well. Each name is padded to 12 characters, each entry
    // ends in a carriage return, and an arrow with the new value follows where the field changed.
    const QString content = log.value(0, 5).toString();
    EXPECT_TRUE(
        content.startsWith(u8("KAYITID     : 1\rRESID       : 10\rADET        : 2\t--> 3\r")))
        << content.toStdString();
    EXPECT_TRUE(content.contains(u8("NAME        : Bilet\t--> Bi l et\r")));
    EXPECT_FALSE(log.value(0, 6).isNull());
    EXPECT_FALSE(log.value(0, 7).toString().isEmpty());

    // No change and a new row write nothing.
    ds->edit();
    ds->fieldByName(u"NAME")->setAsString(u8("Bi'l\"et"));
    ds->post();
    ds->append();
    ds->fieldByName(u"CODE")->setAsString(u8("N"));
    ds->post();
    EXPECT_EQ(logRows().rowCount(), 1);
}

TEST_F(LogTest, DeleteWritesEveryFieldButNeverPasswordsOrCardRows) {
    auto users = openTable(u8("TDD_USERS_WITH_LONG_NAME"));
    users->edit();
    users->fieldByName(u"SIFRESI")->setAsString(u8("yeni-parola"));
    users->post();
    users->deleteRecord();
    auto cards = openTable(u8("QFO4_REZKREDIKARTI"));
    cards->edit();
    cards->fieldByName(u"KARTNO")->setAsString(u8("4222"));
    cards->post();
    cards->deleteRecord();

    const auto log = logRows();
    // Four rows in the order of the actions: user edit, user delete, card edit, card delete. Fatal
    // on failure because all four are read below.
    ASSERT_EQ(log.rowCount(), 4);
    // Edit of the password only: a row, but the password is named nowhere.
    EXPECT_EQ(log.value(0, 2).toString(), u8("TDD_USERS_WITH_"));
    // SIFRESI was the one field changed, so nothing follows the prefix.
    EXPECT_EQ(log.value(0, 4).toString(), u8("BP : "));
    EXPECT_EQ(log.value(0, 5).toString(), u8("ID          : 5\rNAME        : Ali\r"));
    EXPECT_EQ(log.value(1, 1).toString(), u8("SIL"));
    // A delete stores the full 24 characters of the table name, while the edit above stored the
    // first 15.
    EXPECT_EQ(log.value(1, 2).toString(), u8("TDD_USERS_WITH_LONG_NAME"));
    EXPECT_EQ(log.value(1, 4).toString(), u8("BD"));
    EXPECT_EQ(log.value(1, 5).toString(), u8("ID          : 5\rNAME        : Ali\r"));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < log.columnCount(); ++c) {
            // Both the old and the new password contain "parola", so one search over all columns
            // covers the two.
            EXPECT_FALSE(log.value(r, c).toString().contains(u8("parola")));
            EXPECT_FALSE(log.value(r, c).toString().contains(u8("SIFRESI")));
        }
    }
    // For the card table the action is still logged, but neither the changed field nor any content
    // is written, so the number cannot be read from the log.
    EXPECT_EQ(log.value(2, 4).toString(), u8("BP : "));
    EXPECT_TRUE(log.value(2, 5).toString().isEmpty());
    EXPECT_TRUE(log.value(3, 5).toString().isEmpty());
}

TEST_F(LogTest, ALogThatCannotBeWrittenIsShownAndThePostGoesOn) {
    // Makes the log insert fail while the edited table stays usable.
    conn.execute(u8("DROP TABLE LOG"));
    auto ds = openTable(u8("TDD_ITEM"));
    ds->edit();
    ds->fieldByName(u"NAME")->setAsString(u8("Yine"));
    ds->post();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastMessage().startsWith(u8("Log Kaydedilemedi; ")))
        << dialogs.lastMessage().toStdString();
    // Read from the table, to show that the failed log did not stop the post.
    EXPECT_EQ(scalar(u8("SELECT NAME FROM TDD_ITEM WHERE KAYITID = 1")).toString(), u8("Yine"));
}

TEST_F(LogTest, MessagesRegisterThemselvesAndReadTheirTranslation) {
    TDDSet ds(&conn);
    OperatorValues op;
    op.OperatorLangCode = u8("tr");
    setOperatorValues(&conn, op);
    // With Turkish as the language the text comes back as given and is not registered.
    EXPECT_EQ(ds.DDSetExcStr(u8("Kayıt bulunamadı")), u8("Kayıt bulunamadı"));
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM LANGSENT")).toInt(), 0);

    op.OperatorLangCode = u8("EN");
    setOperatorValues(&conn, op);
    // In another language the first use registers the message in both tables. The upper-case form
    // is the key, so the second spelling finds the same entry and the counts stay at 1.
    EXPECT_EQ(ds.DDSetExcStr(u8("Kayıt yok")), u8("KAYIT YOK"));
    EXPECT_EQ(ds.DDSetExcStr(u8("kayıt yok")), u8("KAYIT YOK"));
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM LANGSENT")).toInt(), 1);
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM LANGSENTD WHERE LANGCODE = 'EN'")).toInt(), 1);
    conn.execute(u8("UPDATE LANGSENTD SET TRANSLATION = 'No record'"));
    // The changed table is seen at the next call. When the translation is null again, the
    // upper-case text is returned in its place.
    EXPECT_EQ(ds.DDSetExcStr(u8("Kayıt yok")), u8("No record"));
    conn.execute(u8("UPDATE LANGSENTD SET TRANSLATION = NULL"));
    EXPECT_EQ(ds.DDSetExcStr(u8("Kayıt yok")), u8("KAYIT YOK"));
}

TEST_F(LogTest, InvalidDataReportNamesValuesThatDoNotFit) {
    clearOperatorValues(&conn);
    QStringList sink;
    // The sink is static but writes to a list local to this test, so it must be removed before the
    // list goes out of scope.
    TDDSet::setDiagnosticsSink([&](const QString& l) { sink << l; });
    auto ds = openTable(u8("TDD_ITEM"));
    ds->edit();
    ds->fieldByName(u"NAME")->setAsString(QString(25, u'x'));
    ds->fieldByName(u"ADET")->clear();
    const QStringList lines = ds->CheckForInvalidData();
    TDDSet::setDiagnosticsSink({});
    // Drops the invalid values; the report had to be made while they were still in the row.
    ds->cancel();

    // At least the opening line, the closing line and one line each for NAME and ADET.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.first(),
              u8("çok adımlı işlem hatalar üretti. Her bir durum değerini denetleyin /*"));
    EXPECT_EQ(lines.last(),
              u8("çok adımlı işlem hatalar üretti. Her bir durum değerini denetleyin */"));
    const auto* name = ds->fieldByName(u"NAME");
    // The size comes from the field, and the last number is how far the text exceeds it: 25
    // characters in a field of 20 would give 5.
    EXPECT_TRUE(
        lines.contains(QStringLiteral("tTestNAME (%1) size(%2) : %3 - %4 karakter fazla girilmiş")
                           .arg(name->dataTypeName())
                           .arg(name->size())
                           .arg(QString(25, u'x'))
                           .arg(25 - name->size())))
        << lines.join(u'\n').toStdString();
    // A cleared field is reported with nothing behind the colon. KAYITID, which still holds its
    // value, must not appear.
    EXPECT_TRUE(lines.contains(u8("tTestADET (ftInteger) size(0) : ")))
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(u8("tTestKAYITID")));
    EXPECT_EQ(sink, lines);
}
