// Field types, value conversion, typed reads and display formats.
#include <gtest/gtest.h>

#include "kit/data/displayformat.h"
#include "kit/data/memtable.h"
#include "kit/os/apperror.h"
#include "kit/sql/resultset.h"

using namespace tavro;
using namespace tavro::data;

namespace {

// Number and date text depends on the default locale, so it is fixed here for each test and put
// back afterwards.
class TurkishLocale : public ::testing::Test {
  protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

TEST(FieldType, FiftyTwoNamesInTypeNumberOrder) {
    EXPECT_EQ(fieldTypeName(FieldType::ftUnknown), u"ftUnknown");
    EXPECT_EQ(fieldTypeName(FieldType::ftInteger), u"ftInteger");
    EXPECT_EQ(int(FieldType::ftInteger), 3);
    EXPECT_EQ(fieldTypeName(FieldType::ftWideString), u"ftWideString");
    EXPECT_EQ(int(FieldType::ftGuid), 35);
    EXPECT_EQ(fieldTypeName(FieldType::ftSingle), u"ftSingle");
    // A number outside the known types gets the name of ftUnknown instead of reading past the
    // names.
    EXPECT_EQ(fieldTypeName(FieldType(99)), u"ftUnknown");
    // Turning each number into a name and back catches a name that is missing, repeated or out of
    // place.
    for (int i = 0; i < kFieldTypeCount; ++i)
        EXPECT_EQ(int(fieldTypeFromName(fieldTypeName(FieldType(i)))), i);
}

// The declared type decides first, whatever its letter case, and the value type serves only when
// there is no declaration: money gives ftBCD, but a bare Double gives ftFloat. The auto-increment
// flag turns an INT column into ftAutoInc, and max as the length turns text into a memo.
TEST(FieldType, FromColumnDescriptions) {
    struct Case {
        const char* decl;
        QMetaType::Type type;
        bool autoInc;
        FieldType expected;
    } cases[] = {
        {"NVARCHAR(50)", QMetaType::QString, false, FieldType::ftWideString},
        {"nvarchar(max)", QMetaType::QString, false, FieldType::ftWideMemo},
        {"VARCHAR(10)", QMetaType::QString, false, FieldType::ftString},
        {"INT", QMetaType::LongLong, true, FieldType::ftAutoInc},
        {"INTEGER", QMetaType::LongLong, false, FieldType::ftInteger},
        {"money", QMetaType::Double, false, FieldType::ftBCD},
        {"UNIQUEIDENTIFIER", QMetaType::QString, false, FieldType::ftGuid},
        {"DATETIME", QMetaType::QDateTime, false, FieldType::ftDateTime},
        {"BIT", QMetaType::Bool, false, FieldType::ftBoolean},
        {"", QMetaType::Double, false, FieldType::ftFloat},
        {"", QMetaType::QString, false, FieldType::ftWideString},
    };
    for (const Case& c : cases) {
        sql::Column col;
        col.declType = QString::fromLatin1(c.decl);
        col.type = c.type;
        col.autoIncrement = c.autoInc;
        EXPECT_EQ(fieldTypeForColumn(col), c.expected) << c.decl;
    }
}

// Halves round away from zero, so 1234.5 gives 1.235. A pattern may have sections for positive,
// negative and zero values, split by semicolons; the negative one supplies its own marks, so -3
// prints as (3,00) with no minus sign. Each # drops a digit that is not needed, and quoted text is
// copied as it is.
TEST_F(TurkishLocale, NumberPatterns) {
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    } cases[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0", 1234.5, "1.235"},
        {"#,##0", -1234.4, "-1.234"},
        {"0.00", 0.005, "0,01"},
        {"''.00", 0.5, ",50"},
        {"0.##", 2.5, "2,5"},
        {"0.##", 2.0, "2"},
        {"#,##0.00 'TL'", 12.0, "12,00 TL"},
        {"0.00;(0.00)", -3.0, "(3,00)"},
        {"0.00;(0.00);'-'", 0.0, "-"},
        {"", 1.5, "1,5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
}

TEST_F(TurkishLocale, DatePatterns) {
    // Day, month, hour and minute are single digits here, so padded and unpadded forms differ: dd
    // gives 07 and d gives 7.
    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 30));
    EXPECT_EQ(formatDateTime(u"dd.mm.yyyy hh:nn", t), u"07.03.2024 09:05");
    // The slash stands for the locale's date separator, which is a dot in Turkish.
    EXPECT_EQ(formatDateTime(u"dd/mm/yy", t), u"07.03.24");
    EXPECT_EQ(formatDateTime(u"hh:mm:ss", t), u"09:05:30");  // mm right after an hour is minutes
    EXPECT_EQ(formatDateTime(u"d mmmm yyyy", t), u"7 Mart 2024");
    EXPECT_EQ(formatDateTime(u"'Tarih:' dd", t), u"Tarih: 07");
}

// The table is left on a new, unposted row, the state in which its fields can be written, so tests
// can set values straight away.
class FieldValues : public TurkishLocale {
  protected:
    void SetUp() override {
        // This SetUp replaces the inherited one, so the locale has to be set by calling it.
        TurkishLocale::SetUp();
        t.setName(QStringLiteral("T"));
        t.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger);
        t.addFieldDef(QStringLiteral("AD"), FieldType::ftWideString, 20);
        t.addFieldDef(QStringLiteral("FIYAT"), FieldType::ftFloat);
        t.addFieldDef(QStringLiteral("KARTMI"), FieldType::ftBoolean);
        t.addFieldDef(QStringLiteral("TARIH"), FieldType::ftDate);
        t.addFieldDef(QStringLiteral("ZAMAN"), FieldType::ftDateTime);
        t.open();
        t.append();
    }
    MemTable t;
};

// A value is converted on the way in: text is trimmed, 7.6 rounds to 8 in an integer field, a
// decimal comma and a decimal point are both read, and a date field drops the time of day. All the
// cases write to the same unposted row.
TEST_F(FieldValues, WritesConvertToTheFieldType) {
    struct Case {
        const char* field;
        QVariant in;
        QVariant stored;
    } cases[] = {
        {"ID", QStringLiteral(" 42 "), 42},
        {"ID", 7.6, 8},
        {"ID", QString(), QVariant()},
        {"FIYAT", QStringLiteral("1,5"), 1.5},
        {"FIYAT", QStringLiteral("2.25"), 2.25},
        {"FIYAT", 3, 3.0},
        {"KARTMI", QStringLiteral("True"), true},
        {"KARTMI", 0, false},
        {"AD", 12, QStringLiteral("12")},
        {"TARIH", QStringLiteral("07.03.2024"), QDate(2024, 3, 7)},
        {"TARIH", QDateTime(QDate(2024, 3, 7), QTime(10, 0)), QDate(2024, 3, 7)},
        {"ZAMAN", QStringLiteral("2024-03-07 10:30:00"),
         QDateTime(QDate(2024, 3, 7), QTime(10, 30))},
    };
    for (const Case& c : cases) {
        Field* f = t.fieldByName(QString::fromLatin1(c.field));
        f->setValue(c.in);
        EXPECT_EQ(f->value(), c.stored) << c.field << " " << c.in.toString().toStdString();
        // Variants holding 3 and 3.0 compare equal, so the stored type has to be checked by
        // itself.
        EXPECT_EQ(f->value().typeId(), c.stored.typeId()) << c.field;
    }
}

TEST_F(FieldValues, BadTextIsRefusedInTurkishAndKeepsTheValue) {
    Field* id = t.fieldByName(u"ID");
    id->setAsInteger(5);
    // The last text is made up of digits only, but its value does not fit a 32-bit integer.
    for (const char* bad : {"abc", "12x", "99999999999"}) {
        try {
            id->setAsString(QString::fromLatin1(bad));
            // Reached only when the text was accepted; it ends the test there.
            FAIL() << bad;
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(u"geçerli bir değer değil")) << e.text().toStdString();
        }
        EXPECT_EQ(id->asInteger(), 5);
    }
    EXPECT_THROW(t.fieldByName(u"TARIH")->setAsString(QStringLiteral("32.13.2024")), AppError);
    // An unknown field name throws, so callers of fieldByName do not get a null pointer for a
    // mistyped name.
    EXPECT_THROW(t.fieldByName(u"YOK"), AppError);
}

// NULL reads as zero or as empty text, so only isNull tells it from a stored zero. Text that is
// not a number is different: reading it as an integer throws.
TEST_F(FieldValues, TypedReadsAndNull) {
    Field* fiyat = t.fieldByName(u"FIYAT");
    EXPECT_TRUE(fiyat->isNull());
    EXPECT_EQ(fiyat->asFloat(), 0.0);
    EXPECT_EQ(fiyat->asString(), QString());
    fiyat->setAsFloat(1234.5);
    EXPECT_EQ(fiyat->asString(), u"1234,5");  // no thousands separator in plain text
    EXPECT_EQ(fiyat->asInteger(), 1235);
    fiyat->setDisplayFormat(QStringLiteral("#,##0.00"));
    // The display format affects displayText; asString above gave the same number without
    // grouping.
    EXPECT_EQ(fiyat->displayText(), u"1.234,50");
    t.fieldByName(u"KARTMI")->setAsBoolean(true);
    EXPECT_EQ(t.fieldByName(u"KARTMI")->asString(), u"True");
    t.fieldByName(u"AD")->setAsString(QStringLiteral("abc"));
    EXPECT_THROW(t.fieldByName(u"AD")->asInteger(), AppError);
    fiyat->clear();
    EXPECT_TRUE(fiyat->isNull());
}

// There are two separate barriers: after the post the table is no longer in an edit state, and
// once edit has opened it again, the read-only flag still blocks the field. Neither refused write
// changes the stored 1.
TEST_F(FieldValues, WritingNeedsEditStateAndAWritableField) {
    t.fieldByName(u"ID")->setAsInteger(1);
    t.post();
    EXPECT_THROW(t.fieldByName(u"ID")->setAsInteger(2), AppError);
    t.edit();
    t.fieldByName(u"ID")->setReadOnly(true);
    EXPECT_THROW(t.fieldByName(u"ID")->setAsInteger(2), AppError);
    EXPECT_EQ(t.fieldByName(u"ID")->asInteger(), 1);
}

// OnValidate runs before the value is stored and refuses it by throwing; OnChange runs after. The
// refused -1 therefore leaves 3 in the field and adds nothing to seen.
TEST_F(FieldValues, OnValidateRefusesAndOnChangeFollows) {
    Field* yas = t.fieldByName(u"ID");
    QStringList seen;
    yas->OnValidate = [](Field&, const QVariant& v) {
        if (v.toInt() < 0) throw AppError(QStringLiteral("Negatif olamaz."));
    };
    // Reads the value back through the field, so the 3 in seen also shows that it was stored
    // before this ran.
    yas->OnChange = [&seen](Field& f) { seen << f.asString(); };
    yas->setAsInteger(3);
    EXPECT_THROW(yas->setAsInteger(-1), AppError);
    EXPECT_EQ(yas->asInteger(), 3);
    EXPECT_EQ(seen, QStringList{QStringLiteral("3")});
}
