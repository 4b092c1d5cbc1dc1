// Table repair on SQLite: widening a column rebuilds the table keeping every row, index,
// trigger, constraint and the key counter; missing fields are added as columns; OpenFix picks
// the repair by whether the dataset opens.
#include "dataset/sqlitewiden.h"
#include "dataset/tddset.h"
#include "kit/os/apperror.h"
#include "kit/sql/sqlite.h"
#include "parkfixture.h"

using namespace tavro::dataset;
using namespace tavro::dataset::testing;
using tavro::data::FieldDef;
using tavro::data::FieldType;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }

FieldDef def(const char* name, FieldType type, int size = 0) {
    FieldDef d;
    d.name = QString::fromUtf8(name);
    d.type = type;
    d.size = size;
    return d;
}

class RepairTest : public ParkTest {
  protected:
    void SetUp() override {
        ParkTest::SetUp();
        conn.execute(u8("CREATE INDEX IX_TDD_ITEM_NAME ON TDD_ITEM (NAME)"));
        conn.execute(u8("CREATE VIEW VW_TDD_ITEM AS SELECT KAYITID, NAME FROM TDD_ITEM"));
        conn.execute(u8("CREATE TABLE TDD_COUNT (N INT)"));
        conn.execute(u8("INSERT INTO TDD_COUNT VALUES (0)"));
        tavro::testing::RawDb(park.file())
            .exec(u8("CREATE TRIGGER TDD_ITEM_COUNT AFTER INSERT ON TDD_ITEM BEGIN UPDATE "
                     "TDD_COUNT SET N = N + 1; END"));
    }
    // Read from the table's own declaration, as SQLite keeps it.
    QString declared(const QString& table, const QString& column) {
        return tavro::sql::lite::scalar(
                   conn.sqliteHandle(),
                   u8("SELECT type FROM pragma_table_xinfo(?1) WHERE name = ?2"), {table, column})
            .toString();
    }
};
}  // namespace

TEST_F(RepairTest, ModifyTableWidensNarrowColumnsAndKeepsEverything) {
    TDDSet ds(&conn);
    ds.eTableName = u8("TDD_ITEM");
    ds.fieldDefs() << def("KAYITID", FieldType::ftInteger)
                   << def("NAME", FieldType::ftWideString, 100)
                   << def("NOTE", FieldType::ftWideString, 10)
                   << def("CODE", FieldType::ftWideString, 5);
    ds.open();
    EXPECT_TRUE(ds.ModifyTable());
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(declared(u8("TDD_ITEM"), u8("NAME")), u8("nvarchar(100)"));
    EXPECT_EQ(declared(u8("TDD_ITEM"), u8("NOTE")),
              u8("NVARCHAR(50)"));  // already wider: left alone
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(scalar(u8("SELECT NAME FROM VW_TDD_ITEM WHERE KAYITID = 2")).toString(), u8("Kart"));
    EXPECT_EQ(
        scalar(u8("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'IX_TDD_ITEM_NAME'")).toInt(),
        1);

    // The trigger and the UNIQUE constraint came along; a long name fits now.
    conn.execute(u8("INSERT INTO TDD_ITEM (KAYITID, NAME, CODE) VALUES (9, :N, 'W')"),
                 {{u8("N"), QString(80, u'n')}});
    EXPECT_EQ(scalar(u8("SELECT N FROM TDD_COUNT")).toInt(), 1);
    EXPECT_THROW(conn.execute(u8("INSERT INTO TDD_ITEM (KAYITID, CODE) VALUES (10, 'W')")),
                 tavro::sql::SqlError);
}

TEST_F(RepairTest, WideningInsideAnOpenTransactionRollsBackWithIt) {
    conn.beginTransaction();
    widenSqliteColumn(conn.sqliteHandle(), u8("TDD_AUTO"), u8("NAME"), u8("nvarchar(60)"));
    conn.rollback();
    EXPECT_EQ(declared(u8("TDD_AUTO"), u8("NAME")), u8("NVARCHAR(20)"));
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM TDD_AUTO")).toInt(), 2);

    // The counter of an AUTOINCREMENT key does not go back to reuse numbers of deleted rows.
    conn.execute(u8("INSERT INTO TDD_AUTO (NAME) VALUES ('Üç')"));
    conn.execute(u8("DELETE FROM TDD_AUTO WHERE ID = 3"));
    widenSqliteColumn(conn.sqliteHandle(), u8("TDD_AUTO"), u8("NAME"), u8("nvarchar(60)"));
    conn.execute(u8("INSERT INTO TDD_AUTO (NAME) VALUES ('Dört')"));
    EXPECT_EQ(scalar(u8("SELECT MAX(ID) FROM TDD_AUTO")).toInt(), 4);
    EXPECT_THROW(conn.execute(u8("INSERT INTO TDD_AUTO (NAME, QTY) VALUES ('x', -1)")),
                 tavro::sql::SqlError);
}

TEST_F(RepairTest, AlterTableAddsMissingFieldsAndOpenFixChoosesTheRepair) {
    TDDSet ds(&conn);
    ds.eTableName = u8("TDD_ITEM");
    FieldDef total = def("TOTAL", FieldType::ftFloat);
    total.tag = kComputedFieldTag;
    total.defaultExpression = u8("([ADET]*[PRICE])");
    ds.fieldDefs() << def("KAYITID", FieldType::ftInteger) << def("ADET", FieldType::ftInteger)
                   << def("PRICE", FieldType::ftFloat) << def("FLAG", FieldType::ftBoolean)
                   << def("LABEL", FieldType::ftWideString, 30) << total
                   << def("ODD", FieldType::ftVariant);
    // ODD has no column type: it is named, the others are added, and the final open fails.
    EXPECT_THROW(ds.OpenFix(), tavro::AppError);
    EXPECT_EQ(dialogs.messages, QStringList({u8("Bu Alan Tipi Bulunamadı; Field Name :ODD")}));
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(declared(u8("TDD_ITEM"), u8("FLAG")), u8("BIT"));
    EXPECT_EQ(declared(u8("TDD_ITEM"), u8("LABEL")), u8("Text (30)"));
    conn.execute(u8("UPDATE TDD_ITEM SET PRICE = 2.5 WHERE KAYITID = 1"));
    EXPECT_DOUBLE_EQ(scalar(u8("SELECT TOTAL FROM TDD_ITEM WHERE KAYITID = 1")).toDouble(), 5.0);

    ds.fieldDefs().removeLast();
    ds.fieldDefs()[4].size = 60;
    EXPECT_TRUE(ds.OpenFix());
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(declared(u8("TDD_ITEM"), u8("LABEL")), u8("text(60)"));
    EXPECT_FALSE(ds.OpenFix());  // already open: nothing happens
}
