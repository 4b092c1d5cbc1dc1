// CopyFields: which fields are copied, the post, and the error text with the field's name.
#include <gtest/gtest.h>

#include "kit/data/field.h"
#include "kit/data/memtable.h"
#include "kit/widgets/dialogs.h"
#include "shell/queryhelpers.h"

using namespace tavro;
using data::FieldType;

namespace {

void declare(data::MemTable& t, const QString& name, FieldType type, bool autoInc = false,
             bool readOnly = false, bool required = false) {
    t.addFieldDef(name, type, 0, required);
    t.fieldDefs().last().autoIncrement = autoInc;
    t.fieldDefs().last().readOnly = readOnly;
}

}  // namespace

TEST(CopyFields, CopiesWritableDataFieldsThatExistAndAreNotNullThenPosts) {
    widgets::ScriptedDialogs dialogs;
    data::MemTable src(QStringLiteral("src")), dst(QStringLiteral("dst"));
    declare(src, QStringLiteral("ID"), FieldType::ftInteger);
    declare(src, QStringLiteral("NAME"), FieldType::ftWideString);
    declare(src, QStringLiteral("PRICE"), FieldType::ftFloat);
    declare(src, QStringLiteral("NOTE"), FieldType::ftWideString);
    declare(src, QStringLiteral("STAMP"), FieldType::ftWideString);
    src.open();
    src.appendRecord({7, QStringLiteral("Bilet"), 150.0, QVariant(), QStringLiteral("kaynak")});

    declare(dst, QStringLiteral("ID"), FieldType::ftInteger, /*autoInc*/ true);
    declare(dst, QStringLiteral("NAME"), FieldType::ftWideString);
    declare(dst, QStringLiteral("PRICE"), FieldType::ftFloat);
    declare(dst, QStringLiteral("NOTE"), FieldType::ftWideString);
    declare(dst, QStringLiteral("STAMP"), FieldType::ftWideString, false, /*readOnly*/ true);
    declare(dst, QStringLiteral("ONLYHERE"), FieldType::ftWideString);
    dst.open();
    dst.insert();
    dst.fieldByName(u"NOTE")->setValue(QStringLiteral("hedefte kalır"));

    ASSERT_TRUE(shell::CopyFields(src, dst));
    EXPECT_EQ(dst.state(), data::DataSetState::Browse);
    EXPECT_EQ(dst.recordCount(), 1);
    EXPECT_TRUE(dst.fieldByName(u"ID")->isNull());  // auto-increment: skipped
    EXPECT_EQ(dst.fieldByName(u"NAME")->value().toString(), QStringLiteral("Bilet"));
    EXPECT_DOUBLE_EQ(dst.fieldByName(u"PRICE")->value().toDouble(), 150.0);
    EXPECT_EQ(dst.fieldByName(u"NOTE")->value().toString(),
              QStringLiteral("hedefte kalır"));        // NULL source
    EXPECT_TRUE(dst.fieldByName(u"STAMP")->isNull());  // read-only: skipped
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(CopyFields, AFailedPostIsShownWithTheFieldName) {
    widgets::ScriptedDialogs dialogs;
    data::MemTable src, dst;
    declare(src, QStringLiteral("NAME"), FieldType::ftWideString);
    src.open();
    src.appendRecord({QVariant()});
    declare(dst, QStringLiteral("NAME"), FieldType::ftWideString, false, false, /*required*/ true);
    dst.open();
    dst.insert();
    EXPECT_FALSE(shell::CopyFields(src, dst));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastMessage().endsWith(QStringLiteral("\nNAME")));
    EXPECT_EQ(dst.state(), data::DataSetState::Insert);  // nothing lost: still inserting
}
