// SqlDataSet reading rows: the values its fields keep, whichever way the columns reach the
// fields, and the fields it makes again when a statement is opened anew.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "kit/data/sqldataset.h"
#include "kit/os/apperror.h"

using namespace tavro;
using namespace tavro::data;

namespace {

// Gives the tests the loading rule the rows must follow.
class ReadingDataSet : public SqlDataSet {
  public:
    using SqlDataSet::loadValue;
    using SqlDataSet::SqlDataSet;
};

class SqlRead : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("r.db"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        db.setConnectionString(QStringLiteral("Provider=SQLite;Data Source=%1").arg(path));
        // SQLite keeps what a column cannot take in the type it came in: the rows hold values
        // of the declared types, values of other types, empty texts and NULLs.
        for (const char* s :
             {"CREATE TABLE V (ID INTEGER PRIMARY KEY, N INT, F FLOAT, T NVARCHAR(20), "
              "D DATETIME, B BIT)",
              "INSERT INTO V VALUES (1, 5, 2.5, 'abc', '2024-01-02 10:00:00', 1)",
              "INSERT INTO V VALUES (2, 'abc', 'x', 12, 'not a date', 'yes')",
              "INSERT INTO V VALUES (3, NULL, NULL, NULL, NULL, NULL)",
              "INSERT INTO V VALUES (4, 7, 3, '', '2024-01-02', 0)"})
            db.execute(QString::fromUtf8(s));
    }
    // Every value of every row against the loading rule applied to the statement's own result.
    void expectLoadedAsTheRuleSays(ReadingDataSet& q, const char* how) {
        const sql::ResultSet rs = db.execute(kSelect);
        ASSERT_EQ(q.recordCount(), rs.rowCount()) << how;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const Field* f = q.field(i);
            if (!f->isData()) continue;
            const int c = rs.indexOf(f->fieldName());
            ASSERT_GE(c, 0) << how;
            for (int r = 0; r < rs.rowCount(); ++r) {
                const QVariant want = ReadingDataSet::loadValue(*f, rs.rows[r][c]);
                const QVariant got = q.valueAt(r, f);
                EXPECT_EQ(got.typeId(), want.typeId())
                    << how << ": " << qPrintable(f->fieldName()) << " row " << r;
                EXPECT_EQ(got, want) << how << ": " << qPrintable(f->fieldName()) << " row " << r;
            }
        }
    }

    const QString kSelect = QStringLiteral("SELECT * FROM V ORDER BY ID");
    QTemporaryDir dir;
    sql::Connection db{QStringLiteral("data_read")};
};

}  // namespace

TEST_F(SqlRead, ValuesAreKeptByTheLoadingRuleHoweverTheColumnsReachTheFields) {
    {
        ReadingDataSet q(&db);
        q.setCommandText(kSelect);
        q.open();
        expectLoadedAsTheRuleSays(q, "fields from the columns");
        // What the rule means here: numbers as numbers, what cannot convert as it came, NULL.
        EXPECT_EQ(q.valueAt(0, q.fieldByName(u"N")).toInt(), 5);
        EXPECT_EQ(q.valueAt(1, q.fieldByName(u"D")), QVariant(QStringLiteral("not a date")));
        EXPECT_EQ(q.valueAt(3, q.fieldByName(u"F")).typeId(), QMetaType::Double);
        EXPECT_FALSE(q.valueAt(2, q.fieldByName(u"D")).isValid());
        EXPECT_EQ(q.valueAt(0, q.fieldByName(u"D")).toDateTime(),
                  QDateTime(QDate(2024, 1, 2), QTime(10, 0)));
    }
    {
        // Declared fields in another order and of other types: each value is converted where
        // it can be.
        ReadingDataSet q(&db);
        for (auto [name, type] :
             {std::pair{"D", FieldType::ftDate}, std::pair{"N", FieldType::ftFloat},
              std::pair{"T", FieldType::ftInteger}}) {
            FieldDef d;
            d.name = QString::fromLatin1(name);
            d.type = type;
            q.fieldDefs() << d;
        }
        q.setCommandText(kSelect);
        q.open();
        expectLoadedAsTheRuleSays(q, "declared fields");
        EXPECT_EQ(q.valueAt(0, q.fieldByName(u"N")).typeId(), QMetaType::Double);
        EXPECT_EQ(q.valueAt(0, q.fieldByName(u"D")).toDate(), QDate(2024, 1, 2));
        EXPECT_EQ(q.valueAt(1, q.fieldByName(u"T")).toInt(), 12);
    }
    {
        // A calculated field beside the columns: the rows get its slot.
        ReadingDataSet q(&db);
        FieldDef twice;
        twice.name = QStringLiteral("IKIKAT");
        twice.type = FieldType::ftFloat;
        twice.kind = FieldKind::Calculated;
        q.fieldDefs() << twice;
        q.OnCalcFields = [](DataSet& ds) {
            ds.fieldByName(u"IKIKAT")->setAsFloat(2 * ds.fieldByName(u"F")->asFloat());
        };
        q.setCommandText(kSelect);
        q.open();
        expectLoadedAsTheRuleSays(q, "with a calculated field");
        EXPECT_DOUBLE_EQ(q.valueAt(0, q.fieldByName(u"IKIKAT")).toDouble(), 5.0);
        EXPECT_DOUBLE_EQ(q.valueAt(3, q.fieldByName(u"IKIKAT")).toDouble(), 6.0);
    }
}

TEST_F(SqlRead, OpeningAgainKeepsTheFieldsAndFollowsChangedColumns) {
    ReadingDataSet q(&db);
    q.setCommandText(kSelect);
    q.open();
    Field* n = q.fieldByName(u"N");
    int changes = 0;
    n->OnChange = [&changes](Field&) { ++changes; };
    q.close();
    q.open();
    // The same objects, with the hooks the window attached.
    EXPECT_EQ(q.fieldByName(u"N"), n);
    q.edit();
    n->setAsInteger(9);
    q.post();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(q.fieldNames(),
              (QStringList{QStringLiteral("ID"), QStringLiteral("N"), QStringLiteral("F"),
                           QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("B")}));

    // A column added to the table shows on the next open, with its own type.
    q.close();
    db.execute(QStringLiteral("ALTER TABLE V ADD COLUMN EK NVARCHAR(5) DEFAULT 'e'"));
    q.open();
    ASSERT_NE(q.findField(u"EK"), nullptr);
    EXPECT_EQ(q.fieldByName(u"EK")->dataType(), FieldType::ftWideString);
    EXPECT_EQ(q.fieldByName(u"EK")->asString(), u"e");
    EXPECT_EQ(q.fieldByName(u"N"), n);

    // Another statement: its own columns, names made unique as before.
    q.setCommandText(QStringLiteral("SELECT ID, N, N AS n, F FROM V ORDER BY ID"));
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("N"),
                                           QStringLiteral("n_1"), QStringLiteral("F")}));
    EXPECT_EQ(q.findField(u"EK"), nullptr);
    EXPECT_EQ(q.fieldByName(u"F")->dataType(), FieldType::ftFloat);
}
