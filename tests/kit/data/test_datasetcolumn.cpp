// Reading a column of every row in place: it must give what valueAt gives, row for row, whatever
// the table's filter, order, calculated fields and edit state.
#include "tests/kit/data/peoplefixture.h"

using namespace tavro;
using namespace tavro::data;
using namespace tavro::data::testing;

namespace {

// A basket: product, quantity, price (NULL allowed), a note, and a calculated line total that
// reads a rate from outside the row.
struct Basket {
    MemTable t;
    double rate = 1.0;
    Basket() {
        t.addFieldDef(QStringLiteral("URUNID"), FieldType::ftInteger);
        t.addFieldDef(QStringLiteral("MIKTAR"), FieldType::ftInteger);
        t.addFieldDef(QStringLiteral("FIYAT"), FieldType::ftFloat);
        t.addFieldDef(QStringLiteral("NOT"), FieldType::ftWideString, 20);
        t.addCalcFieldDef(QStringLiteral("TUTAR"), FieldType::ftFloat);
        t.OnCalcFields = [this](DataSet& d) {
            d.fieldByName(u"TUTAR")->setAsFloat(rate * d.fieldByName(u"MIKTAR")->asInteger() *
                                                d.fieldByName(u"FIYAT")->asFloat());
        };
        t.open();
        t.appendRecord({10, 2, 50.0, QStringLiteral("12,5")});
        t.appendRecord({20, 3, 7.5, QStringLiteral("abc")});
        t.appendRecord({10, 1, QVariant(), QVariant()});
        t.appendRecord({30, 4, 12.0, QStringLiteral("3")});
    }
    // Every field's column against valueAt, row by row; the columns are read first, so that
    // calculated values they leave unworked would show.
    void expectColumnsMatchValueAt(const char* when) const {
        QList<QVariantList> read;
        for (int i = 0; i < t.fieldCount(); ++i) {
            const ColumnValues col = t.column(t.field(i));
            read.append(QVariantList());
            for (int r = 0; r < col.size(); ++r) read.last().append(col[r]);
        }
        for (int i = 0; i < t.fieldCount(); ++i) {
            const Field* f = t.field(i);
            ASSERT_EQ(read[i].size(), t.recordCount()) << when;
            for (int r = 0; r < t.recordCount(); ++r)
                EXPECT_EQ(read[i][r], t.valueAt(r, f))
                    << when << ": " << qPrintable(f->fieldName()) << " row " << r;
        }
    }
};

}  // namespace

TEST(ColumnValues, GiveWhatValueAtGivesInEveryState) {
    Basket b;
    MemTable& t = b.t;
    b.expectColumnsMatchValueAt("browsing");

    t.setIndexFieldNames(QStringLiteral("FIYAT"));
    b.expectColumnsMatchValueAt("sorted");

    // Calculated values are worked out again when the column is read after a recalculation.
    b.rate = 2.0;
    t.recalculate();
    EXPECT_DOUBLE_EQ(t.column(t.fieldByName(u"TUTAR")).asFloat(t.recordCount() - 1), 200.0);
    b.expectColumnsMatchValueAt("recalculated");

    // The row under edit reads its typed values, and its total follows them.
    t.locate(QStringLiteral("URUNID"), 20);
    t.edit();
    t.fieldByName(u"MIKTAR")->setAsInteger(6);
    b.expectColumnsMatchValueAt("editing");
    const int row = t.recNo() - 1;
    EXPECT_EQ(t.column(t.fieldByName(u"MIKTAR")).asInteger(row), 6);
    EXPECT_DOUBLE_EQ(t.column(t.fieldByName(u"TUTAR")).asFloat(row), 90.0);
    t.cancel();
    EXPECT_EQ(t.column(t.fieldByName(u"MIKTAR")).asInteger(row), 3);

    // A new row is not among the rows until posted.
    t.append();
    t.fieldByName(u"MIKTAR")->setAsInteger(9);
    EXPECT_EQ(t.column(t.fieldByName(u"MIKTAR")).size(), 4);
    b.expectColumnsMatchValueAt("inserting");
    t.post();
    b.expectColumnsMatchValueAt("after an insert");

    t.SetFilter(QStringLiteral("URUNID = 10"));
    t.SetFiltered(true);
    b.expectColumnsMatchValueAt("filtered");
    EXPECT_EQ(t.column(t.fieldByName(u"URUNID")).size(), 2);

    // One reader follows the table as it changes.
    const ColumnValues miktar = t.column(t.fieldByName(u"MIKTAR"));
    t.SetFiltered(false);
    EXPECT_EQ(miktar.size(), 5);
    t.close();
    EXPECT_EQ(miktar.size(), 0);
    EXPECT_TRUE(miktar[0].isNull());
}

TEST(ColumnValues, TypedReadsAsTheFieldReadsThem) {
    Basket b;
    MemTable& t = b.t;
    const ColumnValues fiyat = t.column(t.fieldByName(u"FIYAT"));
    const ColumnValues miktar = t.column(t.fieldByName(u"MIKTAR"));
    const ColumnValues not_ = t.column(t.fieldByName(u"NOT"));
    EXPECT_DOUBLE_EQ(fiyat.asFloat(0), 50.0);
    EXPECT_EQ(fiyat.asInteger(1), 8);  // 7.5 rounds, as asInteger does
    EXPECT_EQ(fiyat.asFloat(2), 0.0);  // NULL
    EXPECT_EQ(miktar.asLargeInt(3), 4);
    // Out of range reads as NULL, not as another row.
    EXPECT_TRUE(fiyat[-1].isNull());
    EXPECT_TRUE(fiyat[4].isNull());
    EXPECT_EQ(miktar.asInteger(4), 0);
    // Text is read with the field's own rules, and what is not a number is refused alike.
    EXPECT_EQ(not_.asInteger(3), 3);
    t.setRecNo(2);
    EXPECT_THROW(not_.asFloat(1), AppError);
    EXPECT_THROW(t.fieldByName(u"NOT")->asFloat(), AppError);
    EXPECT_EQ(not_.asFloat(2), 0.0);
    // No field: nothing to read.
    EXPECT_EQ(t.column(nullptr).size(), 0);
}
