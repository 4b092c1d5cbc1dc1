// The dataset model on memory tables: cursor and states, editing, hooks and bookmarks.
#include "kit/sql/resultset.h"
#include "tests/kit/data/peoplefixture.h"

using namespace tavro;
using namespace tavro::data;
using namespace tavro::data::testing;

TEST_F(People, NavigationCases) {
    struct Case {
        const char* steps;
        int recNo;
        bool bof, eof;
    } cases[] = {
        {"", 1, true, false},    {"n", 2, false, false}, {"nn", 3, false, false},
        {"nnn", 3, false, true}, {"l", 3, false, true},  {"lp", 2, false, false},
        {"p", 1, true, false},   {"lf", 1, true, false}, {"5", 3, false, true},
    };
    for (const Case& c : cases) {
        t.first();
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
                case 'n':
                    t.next();
                    break;
                case 'p':
                    t.prior();
                    break;
                case 'f':
                    t.first();
                    break;
                case 'l':
                    t.last();
                    break;
                case '5':
                    t.moveBy(5);
                    break;
            }
        }
        EXPECT_EQ(t.recNo(), c.recNo) << c.steps;
        EXPECT_EQ(t.bof(), c.bof) << c.steps;
        EXPECT_EQ(t.eof(), c.eof) << c.steps;
    }
    int visited = 0;
    for (t.first(); !t.eof(); t.next()) ++visited;
    EXPECT_EQ(visited, 3);
}

TEST(MemTableBasics, EmptyAndClosedTables) {
    MemTable t;
    declarePeople(t);
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_THROW(t.next(), AppError);
    t.open();
    EXPECT_TRUE(t.bof() && t.eof() && t.isEmpty());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_THROW(t.deleteRecord(), AppError);
    t.edit();  // edit on an empty table inserts
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.cancel();
    t.close();
    MemTable noFields;
    EXPECT_THROW(noFields.open(), AppError);
    EXPECT_FALSE(noFields.active());
}

TEST_F(People, EditingCases) {
    struct Case {
        const char* name;
        std::function<void(MemTable&)> act;
        QList<int> ids;
        int recNo;
    } cases[] = {
        {"insert before the current row",
         [](MemTable& t) {
             t.next();
             t.insert();
             t.fieldByName(u"ID")->setAsInteger(9);
             t.post();
         },
         {1, 9, 2, 3},
         2},
        {"append at the end",
         [](MemTable& t) {
             t.append();
             t.fieldByName(u"ID")->setAsInteger(9);
             t.post();
         },
         {1, 2, 3, 9},
         4},
        {"moving posts a modified row",
         [](MemTable& t) {
             t.edit();
             t.fieldByName(u"ID")->setAsInteger(7);
             t.next();
         },
         {7, 2, 3},
         2},
        {"moving cancels an unmodified insert",
         [](MemTable& t) {
             t.insert();
             t.last();
         },
         {1, 2, 3},
         3},
        {"cancel restores the row",
         [](MemTable& t) {
             t.edit();
             t.fieldByName(u"ID")->setAsInteger(7);
             t.cancel();
         },
         {1, 2, 3},
         1},
        {"delete in the middle goes to the next row",
         [](MemTable& t) {
             t.next();
             t.deleteRecord();
         },
         {1, 3},
         2},
        {"delete of the last row goes back",
         [](MemTable& t) {
             t.last();
             t.deleteRecord();
         },
         {1, 2},
         2},
        {"delete in insert state cancels",
         [](MemTable& t) {
             t.insert();
             t.deleteRecord();
         },
         {1, 2, 3},
         1},
    };
    for (const Case& c : cases) {
        t.emptyTable();
        fill(t, {{1, QStringLiteral("Ayşe"), 30},
                 {2, QStringLiteral("Burak"), 25},
                 {3, QStringLiteral("Cem"), 40}});
        c.act(t);
        EXPECT_EQ(t.state(), DataSetState::Browse) << c.name;
        EXPECT_EQ(ids(t), c.ids) << c.name;
        EXPECT_EQ(t.recNo(), c.recNo) << c.name;
    }
}

TEST_F(People, FilteredAndSortedTablesPlaceNewRowsAlike) {
    // Posts keep a plain view in step without rebuilding it; a filtered one is rebuilt. Both
    // must agree.
    t.SetFilter(QStringLiteral("ID > 0"));
    t.SetFiltered(true);
    t.next();
    t.insert();
    t.fieldByName(u"ID")->setAsInteger(9);
    t.post();
    EXPECT_EQ(ids(t), (QList<int>{1, 9, 2, 3}));
    EXPECT_EQ(t.recNo(), 2);
    t.SetFiltered(false);
    EXPECT_EQ(ids(t), (QList<int>{1, 9, 2, 3}));
    EXPECT_EQ(id(), 9);
    t.deleteRecord();
    EXPECT_EQ(ids(t), (QList<int>{1, 2, 3}));
    EXPECT_EQ(id(), 2);
}

TEST_F(People, ModifiedFlagAndOldValues) {
    t.edit();
    EXPECT_FALSE(t.modified());
    t.fieldByName(u"AD")->setAsString(QStringLiteral("Aslı"));
    EXPECT_TRUE(t.modified());
    EXPECT_EQ(t.fieldByName(u"AD")->oldValue().toString(), u"Ayşe");
    t.post();
    EXPECT_FALSE(t.modified());
    EXPECT_EQ(t.fieldByName(u"AD")->oldValue().toString(), u"Aslı");
    t.insert();
    EXPECT_TRUE(t.fieldByName(u"AD")->oldValue().isNull());
    t.cancel();
}

TEST(MemTableBasics, RequiredFieldsAreCheckedAfterBeforePost) {
    MemTable t;
    t.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger, 0, true);
    t.open();
    t.append();
    try {
        t.post();
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), u"'ID' alanı için bir değer girilmelidir.");
    }
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.BeforePost = [](DataSet& d) {
        if (d.fieldByName(u"ID")->isNull()) d.fieldByName(u"ID")->setAsInteger(1);
    };
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
}

TEST(MemTableBasics, RefusedPostKeepsTheUsersValues) {
    RefusingTable t;
    declarePeople(t);
    t.open();
    t.appendRecord({1, QStringLiteral("Ayşe"), 30});
    t.refuse = true;
    t.append();
    t.fieldByName(u"ID")->setAsInteger(1);
    t.fieldByName(u"AD")->setAsString(QStringLiteral("Deniz"));
    EXPECT_THROW(t.post(), AppError);
    EXPECT_EQ(t.state(), DataSetState::Insert);
    EXPECT_EQ(t.fieldByName(u"AD")->asString(), u"Deniz");
    EXPECT_EQ(t.recordCount(), 1);
    // Moving away must not drop the row silently either: the post is tried and refused again.
    EXPECT_THROW(t.first(), AppError);
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.refuse = false;
    t.fieldByName(u"ID")->setAsInteger(2);
    t.post();
    EXPECT_EQ(ids(t), (QList<int>{1, 2}));

    t.first();
    t.edit();
    t.fieldByName(u"AD")->setAsString(QStringLiteral("Ayten"));
    t.refuse = true;
    EXPECT_THROW(t.post(), AppError);
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(t.fieldByName(u"AD")->asString(), u"Ayten");
    t.cancel();
    EXPECT_EQ(t.fieldByName(u"AD")->asString(), u"Ayşe");
    EXPECT_THROW(t.deleteRecord(), AppError);
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(People, HooksFireInOrder) {
    QStringList log;
    auto rec = [&log](const char* n) {
        return [&log, n](DataSet&) { log << QString::fromLatin1(n); };
    };
    t.close();
    t.BeforeOpen = rec("BeforeOpen");
    t.AfterOpen = rec("AfterOpen");
    t.BeforeClose = rec("BeforeClose");
    t.AfterClose = rec("AfterClose");
    t.BeforeInsert = rec("BeforeInsert");
    t.AfterInsert = rec("AfterInsert");
    t.BeforeEdit = rec("BeforeEdit");
    t.AfterEdit = rec("AfterEdit");
    t.BeforePost = rec("BeforePost");
    t.AfterPost = rec("AfterPost");
    t.BeforeCancel = rec("BeforeCancel");
    t.AfterCancel = rec("AfterCancel");
    t.BeforeDelete = rec("BeforeDelete");
    t.AfterDelete = rec("AfterDelete");
    t.BeforeScroll = rec("BeforeScroll");
    t.AfterScroll = rec("AfterScroll");
    t.OnNewRecord = [&log](DataSet& d) {
        log << QStringLiteral("OnNewRecord");
        d.fieldByName(u"YAS")->setAsInteger(18);  // defaults set here leave the row unmodified
    };
    t.open();
    t.append();
    EXPECT_FALSE(t.modified());
    t.fieldByName(u"ID")->setAsInteger(1);
    t.post();
    t.edit();
    t.cancel();
    t.deleteRecord();
    t.next();  // nowhere to go: BeforeScroll only
    t.close();
    EXPECT_EQ(
        log.join(u','),
        QStringLiteral("BeforeOpen,AfterOpen,BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,"
                       "AfterScroll,BeforePost,AfterPost,BeforeEdit,AfterEdit,BeforeCancel,"
                       "AfterCancel,BeforeDelete,BeforeScroll,AfterDelete,AfterScroll,"
                       "BeforeScroll,BeforeClose,AfterClose"));
}

TEST_F(People, AbortInABeforeHookChangesNothing) {
    t.BeforeDelete = [](DataSet&) { throw Abort(); };
    t.BeforeEdit = [](DataSet&) { throw Abort(); };
    EXPECT_THROW(t.deleteRecord(), Abort);
    EXPECT_THROW(t.edit(), Abort);
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.state(), DataSetState::Browse);
}

TEST_F(People, BookmarksSurviveInsertsDeletesAndSorting) {
    t.next();  // Burak
    const Bookmark b = t.bookmark();
    t.first();
    t.insert();
    t.fieldByName(u"ID")->setAsInteger(0);
    t.post();
    t.last();
    t.deleteRecord();  // Cem
    t.setIndexFieldNames(QStringLiteral("YAS"));
    t.first();
    ASSERT_TRUE(t.bookmarkValid(b));
    EXPECT_EQ(t.bookmarkAt(t.rowOfBookmark(b)), b);
    EXPECT_EQ(t.valueAt(t.rowOfBookmark(b), t.fieldByName(u"AD")).toString(), u"Burak");
    t.gotoBookmark(b);
    EXPECT_EQ(t.fieldByName(u"AD")->asString(), u"Burak");
    t.deleteRecord();
    EXPECT_FALSE(t.bookmarkValid(b));
    EXPECT_EQ(t.rowOfBookmark(b), -1);
    EXPECT_THROW(t.gotoBookmark(b), AppError);
    t.insert();
    EXPECT_FALSE(t.bookmark().isValid());  // a row not posted yet has no identity
    t.cancel();
}

TEST(MemTableBasics, BookmarksAfterReopeningFindTheSamePlace) {
    MemTable t;
    declarePeople(t);
    t.open();
    fill(t, {{1, QStringLiteral("a"), 1}, {2, QStringLiteral("b"), 2}});
    t.last();
    const Bookmark b = t.bookmark();
    t.close();
    t.open();
    fill(t, {{1, QStringLiteral("a"), 1}, {2, QStringLiteral("b"), 2}});
    t.gotoBookmark(b);
    EXPECT_EQ(t.recNo(), 2);
}

TEST(MemTableBasics, LoadFromAResult) {
    sql::ResultSet rs;
    rs.addColumn(QStringLiteral("ID"), QMetaType::LongLong);
    rs.addColumn(QStringLiteral("FIYAT"), QMetaType::QString);  // a driver that gave text
    rs.addColumn(QStringLiteral("FAZLA"), QMetaType::Int);
    rs.rows = {{qlonglong(1), QStringLiteral("2.5"), 9}, {qlonglong(2), QVariant(), 9}};

    MemTable declared;
    declared.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger);
    declared.addFieldDef(QStringLiteral("FIYAT"), FieldType::ftFloat);
    declared.loadFromResultSet(rs);
    EXPECT_EQ(declared.fieldCount(), 2);  // columns without a field are left out
    EXPECT_EQ(declared.recordCount(), 2);
    EXPECT_EQ(declared.recNo(), 1);
    EXPECT_EQ(declared.fieldByName(u"FIYAT")->value(), QVariant(2.5));
    declared.next();
    EXPECT_TRUE(declared.fieldByName(u"FIYAT")->isNull());
    declared.loadFromResultSet(rs);  // replaces, does not add
    EXPECT_EQ(declared.recordCount(), 2);

    MemTable open;
    open.loadFromResultSet(rs);
    EXPECT_EQ(open.fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("FIYAT"),
                                              QStringLiteral("FAZLA")}));
    EXPECT_EQ(open.fieldByName(u"ID")->dataType(), FieldType::ftLargeint);
    EXPECT_EQ(open.fieldByName(u"FAZLA")->asInteger(), 9);
}

TEST(MemTableBasics, LoadTakingTheRowsOverKeepsWhatACopyLoads) {
    using namespace Qt::StringLiterals;
    auto result = [] {
        sql::ResultSet rs;
        rs.addColumn(QStringLiteral("ID"), QMetaType::LongLong);
        rs.addColumn(QStringLiteral("FIYAT"), QMetaType::QString);
        rs.addColumn(QStringLiteral("AD"), QMetaType::QString);
        rs.rows = {{qlonglong(1), QStringLiteral("2.5"), QStringLiteral("Ayşe")},
                   {QVariant(), QVariant(QMetaType::fromType<QString>()), QStringLiteral("")},
                   {qlonglong(3), 7, QVariant(QMetaType::fromType<QString>())}};
        return rs;
    };
    // Fields as the columns (the rows move in), in another order and fewer (values copied), and
    // none declared (declared from the columns, rows moved in).
    const std::vector<std::vector<std::pair<QString, FieldType>>> layouts = {
        {{u"ID"_s, FieldType::ftLargeint},
         {u"FIYAT"_s, FieldType::ftFloat},
         {u"AD"_s, FieldType::ftString}},
        {{u"AD"_s, FieldType::ftString},
         {u"ID"_s, FieldType::ftInteger},
         {u"FIYAT"_s, FieldType::ftFloat}},
        {{u"FIYAT"_s, FieldType::ftCurrency}},
        {},
    };
    for (size_t l = 0; l < layouts.size(); ++l) {
        SCOPED_TRACE(l);
        MemTable copied, moved;
        for (MemTable* t : {&copied, &moved})
            for (const auto& [name, type] : layouts[l]) t->addFieldDef(name, type);
        const sql::ResultSet shared = result();
        copied.loadFromResultSet(shared);
        moved.loadFromResultSet(result());
        ASSERT_EQ(moved.fieldNames(), copied.fieldNames());
        ASSERT_EQ(moved.recordCount(), copied.recordCount());
        for (int r = 0; r < copied.recordCount(); ++r)
            for (int f = 0; f < copied.fieldCount(); ++f) {
                const QVariant a = copied.valueAt(r, copied.field(f));
                const QVariant b = moved.valueAt(r, moved.field(f));
                EXPECT_EQ(a, b) << r << "," << f;
                EXPECT_EQ(a.typeId(), b.typeId()) << r << "," << f;
                EXPECT_EQ(a.isNull(), b.isNull()) << r << "," << f;
            }
    }
}
