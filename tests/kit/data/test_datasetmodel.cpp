// The grid model: rows handed out in pages, cells read without moving the dataset.
#include <gtest/gtest.h>

#include "kit/data/datasetmodel.h"
#include "kit/data/memtable.h"

using namespace tavro::data;

namespace {

class Grid : public ::testing::Test {
  protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        t.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger);
        t.addFieldDef(QStringLiteral("TUTAR"), FieldType::ftFloat);
        t.addFieldDef(QStringLiteral("GIZLI"), FieldType::ftWideString, 10);
        t.open();
        for (int i = 1; i <= 600; ++i) t.appendRecord({i, i * 1000.5, QStringLiteral("x")});
        t.first();
        t.fieldByName(u"TUTAR")->setDisplayFormat(QStringLiteral("#,##0.00"));
        t.fieldByName(u"TUTAR")->setDisplayLabel(QStringLiteral("Tutar"));
        t.fieldByName(u"GIZLI")->setVisible(false);
        // Hooked up after the rows are filled, so scrolls starts at zero.
        t.AfterScroll = [this](DataSet&) { ++scrolls; };
    }
    // The default locale is shared by the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    MemTable t;
    int scrolls = 0;
};

}  // namespace

TEST_F(Grid, RowsComeInPages) {
    DataSource src(&t);
    DataSetModel m(&src);
    m.setPageSize(256);
    m.fetchMore();  // the first page came with the reset
    EXPECT_EQ(m.rowCount(), 512);
    EXPECT_TRUE(m.canFetchMore());
    // The third page is short: 600 - 512 leaves 88 rows.
    m.fetchMore();
    EXPECT_EQ(m.rowCount(), 600);
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_EQ(m.columnCount(), 2);  // the hidden field has no column
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), u"Tutar");
}

TEST_F(Grid, CellsAreReadWithoutMovingTheCursor) {
    DataSource src(&t);
    DataSetModel m(&src);
    while (m.canFetchMore()) m.fetchMore();
    // Puts the cursor on row 2, away from every cell read below, so a read that moved it would
    // show in recNo.
    t.next();
    const int before = scrolls;
    EXPECT_EQ(m.data(m.index(599, 0), Qt::EditRole).toInt(), 600);
    // The display text goes through the field's format, 3 * 1000.5 becoming 3.001,50, while
    // EditRole gives the bare number.
    EXPECT_EQ(m.data(m.index(2, 1)).toString(), u"3.001,50");
    EXPECT_EQ(m.data(m.index(2, 1), Qt::EditRole).toDouble(), 3001.5);
    EXPECT_FALSE(m.data(m.index(600, 0)).isValid());
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(scrolls, before);
}

TEST_F(Grid, FollowsTheDataset) {
    DataSource src(&t);
    DataSetModel m(&src);
    // The counters are connected after the model is built, so its first reset is not counted.
    int resets = 0, changedRow = -1;
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&m, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex&) { changedRow = a.row(); });
    // The row under edit shows what is typed; a posted edit repaints only its row.
    t.setRecNo(3);
    // Record 3 is model row 2, since records count from 1 and model rows from 0.
    t.edit();
    t.fieldByName(u"ID")->setAsInteger(-3);
    EXPECT_EQ(m.data(m.index(2, 0), Qt::EditRole).toInt(), -3);
    EXPECT_EQ(changedRow, 2);
    t.post();
    EXPECT_EQ(resets, 0);
    t.SetFilter(QStringLiteral("ID < 10"));
    t.SetFiltered(true);
    // One reset for the two calls: setting the text while filtering is off changes no rows. Nine
    // rows remain because the edited -3 is also below 10.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(m.rowCount(), 9);
    EXPECT_FALSE(m.canFetchMore());
    t.close();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 0);
}

// Writing a cell moves the dataset to that row and leaves it in Edit state, so the value is posted
// only when another row is written.
TEST_F(Grid, EditingACellEditsItsRow) {
    DataSource src(&t);
    DataSetModel m(&src);
    EXPECT_TRUE(m.flags(m.index(4, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.setData(m.index(4, 0), 55));
    EXPECT_EQ(t.recNo(), 5);
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_FALSE(m.setData(m.index(5, 0), QStringLiteral("abc")));  // posts row 5, refuses the text
    EXPECT_FALSE(m.lastError().isEmpty());
    // The refused text costs nothing already entered: 55 was posted on leaving the row, and the
    // next row keeps its 6.
    EXPECT_EQ(t.valueAt(4, t.fieldByName(u"ID")).toInt(), 55);
    EXPECT_EQ(t.fieldByName(u"ID")->asInteger(), 6);
}
