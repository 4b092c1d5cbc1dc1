// Statement texts of the table dataset: the generated SELECT (compared exactly, blanks
// included), table names, catalogue defaults, master-detail names, group writes, repair types
// and the CREATE TABLE rewrite used to widen SQLite columns.
#include <gtest/gtest.h>

#include "dataset/sqlitewiden.h"
#include "dataset/tddsql.h"
#include "kit/os/apperror.h"

using namespace tavro::dataset;
using tavro::data::FieldType;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(GenerateSelect, WritesTheExactText) {
    struct Case {
        const char* what;
        SelectSettings s;
        // Null where the text depends on a generated name; the loop then builds it.
        const char* expected;
    };
    // The two names lie on either side of the limit for brackets: 30 characters are still
    // bracketed, 31 are written as they are.
    const QString name30 = QString(30, u'A');
    const QString name31 = QString(31, u'B');
    SelectSettings ticket;
    ticket.tableName = u8("VW_TOURTICKETLIST");
    ticket.top = u8("100");
    ticket.order = u8("RESID DESC, SERINO");
    // A TOP of 0 is written out like any other number and not taken for an unset one, so a form
    // can open with columns and no rows.
    SelectSettings voucher;
    voucher.tableName = u8("PORTAL_EXPENSERECEIPT");
    voucher.top = u8("0");
    SelectSettings tours;
    tours.tableName = u8("PACKAGETOUR");
    tours.filter = u8("PORTALID = 282 AND ISDELETED=0");
    SelectSettings detail;
    detail.tableName = u8("PACKAGETOUR_RESERVATION_GUEST");
    detail.masterDetayFilter = u8("RESID = :ID");
    // The blanks around the filter must be gone inside its parentheses.
    detail.filter = u8(" ISDELETED=0 ");
    // Copies detail as it stands here, so this case has all four filter parts. They come out in a
    // fixed order: master-detail, filter, user, branch.
    SelectSettings allParts = detail;
    allParts.filterUser = u8("CREATORID = :USERID");
    allParts.filterSube = u8("BOOTHID = 3");
    SelectSettings switchedOff = allParts;
    // The texts of both parts stay set; the options alone keep them out. The master-detail and
    // user parts remain and must be joined without a leftover AND.
    switchedOff.filterOptions =
        TDDFilterOption::foNotUseFilter | TDDFilterOption::foNotUseSubeFilter;
    SelectSettings blanks = tours;
    // A filter of nothing but blanks counts as empty. Otherwise the statement would end in a WHERE
    // with empty parentheses.
    blanks.filter = u8("   ");
    SelectSettings at30;
    at30.tableName = name30;
    SelectSettings at31;
    at31.tableName = name31;
    SelectSettings distinctCols;
    distinctCols.tableName = u8("STDUSER");
    distinctCols.distinct = true;
    distinctCols.top = u8("5");
    distinctCols.columns = u8("ID, FULLNAME");
    SelectSettings hinted;
    hinted.tableName = u8("T");
    hinted.forceIndexName = u8(" IX_T_A ");
    // The index hint needs WITH even when NOLOCK is switched off. In the bare case, with neither
    // of them, the whole WITH part goes, together with the blank behind it.
    SelectSettings noLockOff = hinted;
    noLockOff.notUseWithNoLock = true;
    SelectSettings bare;
    bare.tableName = u8("T");
    bare.notUseWithNoLock = true;

    const Case cases[] = {
        {"ticket list", ticket,
         "SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  ORDER BY RESID DESC, SERINO "},
        {"empty set for data entry", voucher,
         "SELECT TOP 0  * FROM [PORTAL_EXPENSERECEIPT] WITH(NOLOCK ) "},
        {"main filter", tours,
         "SELECT  * FROM [PACKAGETOUR] WITH(NOLOCK )  WHERE ( (PORTALID = 282 AND ISDELETED=0) )"},
        {"master-detail and filter, trimmed", detail,
         "SELECT  * FROM [PACKAGETOUR_RESERVATION_GUEST] WITH(NOLOCK )  WHERE ( (RESID = :ID)  AND "
         " "
         "(ISDELETED=0) )"},
        {"all four parts", allParts,
         "SELECT  * FROM [PACKAGETOUR_RESERVATION_GUEST] WITH(NOLOCK )  WHERE ( (RESID = :ID)  AND "
         " "
         "(ISDELETED=0)  AND  (CREATORID = :USERID)  AND  (BOOTHID = 3) )"},
        {"parts switched off", switchedOff,
         "SELECT  * FROM [PACKAGETOUR_RESERVATION_GUEST] WITH(NOLOCK )  WHERE ( (RESID = :ID)  AND "
         " "
         "(CREATORID = :USERID) )"},
        {"blank filter left out", blanks, "SELECT  * FROM [PACKAGETOUR] WITH(NOLOCK ) "},
        {"30 characters bracketed", at30, nullptr},
        {"31 characters as given", at31, nullptr},
        {"distinct, top and columns", distinctCols,
         "SELECT DISTINCT TOP 5 ID, FULLNAME FROM [STDUSER] WITH(NOLOCK ) "},
        {"index hint with NOLOCK", hinted, "SELECT  * FROM [T] WITH(NOLOCK , INDEX=IX_T_A) "},
        {"index hint without NOLOCK", noLockOff, "SELECT  * FROM [T] WITH(INDEX=IX_T_A) "},
        {"no hint at all", bare, "SELECT  * FROM [T]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString expected;
        // Two cases carry no literal. The one named name30 gets brackets, and the other is taken
        // to be name31.
        if (c.expected)
            expected = u8(c.expected);
        else if (c.s.tableName == name30)
            expected =
                QStringLiteral("SELECT  * FROM [") + name30 + QStringLiteral("] WITH(NOLOCK ) ");
        else
            expected =
                QStringLiteral("SELECT  * FROM ") + name31 + QStringLiteral(" WITH(NOLOCK ) ");
        EXPECT_EQ(generateSelect(c.s), expected);
    }
}

TEST(TableNameFind, SettingFirstElseWordBehindFrom) {
    // A table set by the caller wins even when the command reads another one. Otherwise the word
    // behind FROM is taken, in either case of letters, with its brackets kept, and also where FROM
    // directly follows the asterisk or the name ends the text. A command without FROM gives an
    // empty name.
    struct Case {
        const char* table;
        const char* command;
        const char* expected;
    } cases[] = {
        {"PACKAGETOUR", "SELECT * FROM OTHER", "PACKAGETOUR"},
        {"", "SELECT *FROM STDLOGATTEMPT WHERE 1=0", "STDLOGATTEMPT"},
        {"", "select * from [VW_TOURCARDLIST] WITH(NOLOCK )", "[VW_TOURCARDLIST]"},
        {"", "SELECT * FROM STDUSER", "STDUSER"},
        {"", "EXEC SP_READSTDCONFIG", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tableNameFind(u8(c.table), u8(c.command)), u8(c.expected)) << c.command;
}

TEST(CatalogDefaults, BecomeFieldDefaultExpressions) {
    // The result depends on the field type as much as on the default's text. A wide string loses
    // parentheses, N and quotes, but ftString keeps its quotes. A Boolean 0 becomes False with no,
    // one or two pairs of parentheses. A GUID literal gains braces unless it has them, and
    // function calls pass unchanged.
    struct Case {
        FieldType type;
        const char* columnDefault;
        // The decimal sign wanted in the result. The ftFloat row asks for a comma, so ((1.5))
        // becomes ((1,5)) with its parentheses kept.
        const char* separator;
        const char* expected;
    } cases[] = {
        {FieldType::ftWideString, "(N'abc')", ".", "abc"},
        {FieldType::ftString, "('x')", ".", "'x'"},
        {FieldType::ftInteger, "((0))", ".", "0"},
        {FieldType::ftBoolean, "((0))", ".", "False"},
        {FieldType::ftBoolean, "0", ".", "False"},
        {FieldType::ftBoolean, "(0)", ".", "False"},
        {FieldType::ftBoolean, "((1))", ".", "True"},
        {FieldType::ftFloat, "((1.5))", ",", "((1,5))"},
        {FieldType::ftBCD, "((2.25))", ".", "((2.25))"},
        {FieldType::ftDateTime, "(getdate())", ".", "(getdate())"},
        {FieldType::ftGuid, "(newid())", ".", "(newid())"},
        {FieldType::ftGuid, "('00000000-0000-0000-0000-000000000001')", ".",
         "('{00000000-0000-0000-0000-000000000001}')"},
        {FieldType::ftGuid, "('{A}')", ".", "('{A}')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultExpressionFromCatalog(c.type, u8(c.columnDefault), u8(c.separator)),
                  u8(c.expected))
            << c.columnDefault;
}

TEST(MasterDetailNames, DetailBeforeEqualsMasterTwoBehind) {
    EXPECT_EQ(masterDetailNames(u8("RESID = :ID")).detailField, u8("RESID"));
    EXPECT_EQ(masterDetailNames(u8("RESID = :ID")).masterField, u8("ID"));
    // Without blanks around the equals sign the name is still found, and the closing parenthesis
    // is not part of it.
    EXPECT_EQ(masterDetailNames(u8("(GUESTID=:MASTERID)")).masterField, u8("MASTERID"));
    // No equals sign means no link, so the detail name is empty.
    EXPECT_TRUE(masterDetailNames(u8("RESID")).detailField.isEmpty());
}

TEST(GroupStatements, BracketColumnsAndBindByName) {
    // KEY_VALUE is a column here on purpose, because the statements also use that name for the
    // key's parameter. In the update the key becomes :KEY_VALUE_; sharing one parameter would make
    // the WHERE look for the column's new value.
    const QStringList cols{u8("NAME"), u8("ADET"), u8("KEY_VALUE")};
    EXPECT_EQ(
        groupInsertStatement(u8("[T]"), cols),
        u8("INSERT INTO [T] ([NAME], [ADET], [KEY_VALUE]) VALUES (:NAME, :ADET, :KEY_VALUE)"));
    // The key's parameter never collides with a column's.
    EXPECT_EQ(groupUpdateStatement(u8("T"), u8("ID"), cols),
              u8("UPDATE T SET [NAME] = :NAME, [ADET] = :ADET, [KEY_VALUE] = :KEY_VALUE WHERE [ID] "
                 "= :KEY_VALUE_"));
    // No column values are bound here, so the key can keep its plain parameter name. The table
    // name is used as given, without added brackets.
    EXPECT_EQ(groupDeleteStatement(u8("T"), u8("ID")), u8("DELETE FROM T WHERE [ID] = :KEY_VALUE"));
    EXPECT_EQ(groupRefreshStatement(u8("T"), u8("ID"), {}),
              u8("SELECT * FROM T WHERE [ID] = :KEY_VALUE"));
    // A column whose name cannot be a parameter name gets a numbered one.
    EXPECT_EQ(groupInsertStatement(u8("T"), {u8("Yerli_Yabancı")}),
              u8("INSERT INTO T ([Yerli_Yabancı]) VALUES (:P1)"));
}

TEST(RepairTexts, AlterAndAddColumn) {
    // The blank at the end belongs to the expected text.
    EXPECT_EQ(alterColumnStatement(u8("T"), u8("NAME"), u8("nvarchar"), 100),
              u8("ALTER TABLE [T] ALTER COLUMN [NAME] nvarchar(100) "));
    // The two blanks behind ADD are one from the statement and one that the column definition
    // starts with, as the computed definition below does too.
    EXPECT_EQ(addColumnStatement(
                  u8("T"),
                  addColumnDefinition(u8("ACTIVE"), addColumnType(FieldType::ftBoolean, 0, true))),
              u8("ALTER TABLE [T] ADD  [ACTIVE] BIT"));
    EXPECT_EQ(computedColumnDefinition(u8("C"), u8("([A]+[B])")), u8(" [C] AS ([A]+[B])"));
    struct Case {
        // Each type is asked for twice, once for the server and once for the other dialect. The
        // size matters for ftWideString and is ignored for ftGuid, where 38 does not show up.
        // ftVariant has no column type and gives an empty text, which lets a caller tell that the
        // field cannot be added.
        FieldType type;
        int size;
        const char* server;
        const char* other;
    } cases[] = {
        {FieldType::ftGuid, 38, "uniqueidentifier", "uniqueidentifier"},
        {FieldType::ftWideString, 40, "NVarChar (40)", "Text (40)"},
        {FieldType::ftMemo, 0, "NText", "Text"},
        {FieldType::ftBlob, 0, "IMAGE", "Text"},
        {FieldType::ftAutoInc, 0, " INT IDENTITY(1,1) NOT NULL ", "COUNTER"},
        {FieldType::ftSmallint, 0, "SMALLINT", "SMALLINT"},
        {FieldType::ftWord, 0, "INTEGER", "INTEGER"},
        {FieldType::ftLargeint, 0, "BIGINT", "BIGINT"},
        {FieldType::ftCurrency, 0, "FLOAT", "FLOAT"},
        {FieldType::ftTime, 0, "DATETIME", "DATETIME"},
        {FieldType::ftFMTBcd, 0, "DECIMAL(18,2)", "DECIMAL(18,2)"},
        {FieldType::ftVariant, 0, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(addColumnType(c.type, c.size, true), u8(c.server));
        EXPECT_EQ(addColumnType(c.type, c.size, false), u8(c.other));
    }
}

// The definition is full of places where a simple text replacement would go wrong: a comma inside
// a default, names in brackets and in quotes, a blank between a type and its size, a column
// without a type, and a CHECK that mentions NAME.
TEST(CreateTableWithColumnType, ReplacesOnlyThatColumnsType) {
    const QString sql =
        u8("CREATE TABLE \"ITEMS\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, [NAME] NVARCHAR(20) NOT "
           "NULL DEFAULT 'a,b',"
           " \"NOTE\" NVARCHAR (10) COLLATE NOCASE, UNTYPED, CHECK (length(NAME) > 0))");
    // "name" finds [NAME] regardless of case and brackets. NVARCHAR(20) is swapped while NOT NULL
    // and the default stay, 'a,b' does not end the column early, and NAME inside the CHECK is
    // untouched. The new table name takes the old one's place within its quotes.
    EXPECT_EQ(createTableWithColumnType(sql, u8("name"), u8("nvarchar(100)"), u8("ITEMS__w")),
              u8("CREATE TABLE \"ITEMS__w\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, [NAME] "
                 "nvarchar(100) NOT NULL "
                 "DEFAULT 'a,b', \"NOTE\" NVARCHAR (10) COLLATE NOCASE, UNTYPED, CHECK "
                 "(length(NAME) > 0))"));
    // The old size is part of the type even with a blank before it, so no "(10)" may remain; the
    // collation behind it must.
    EXPECT_TRUE(createTableWithColumnType(sql, u8("NOTE"), u8("TEXT(50)"), u8("X"))
                    .contains(u8("\"NOTE\" TEXT(50) COLLATE NOCASE")));
    // With no type to replace, the new one goes between the name and the comma.
    EXPECT_TRUE(createTableWithColumnType(sql, u8("UNTYPED"), u8("INT"), u8("X"))
                    .contains(u8("UNTYPED INT,")));
    // An unknown column must raise an error. Returning the text unchanged would let a rebuild run
    // and leave the column as it was.
    EXPECT_THROW(createTableWithColumnType(sql, u8("MISSING"), u8("INT"), u8("X")),
                 tavro::AppError);
}
