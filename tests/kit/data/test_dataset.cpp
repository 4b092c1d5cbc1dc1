// The dataset model on memory tables: cursor and states, editing, hooks, bookmarks, filters,
// indexes, calculated and lookup fields, controls and master-detail.
#include <gtest/gtest.h>

#include "kit/data/datasource.h"
#include "kit/data/memtable.h"
#include "kit/os/apperror.h"

using namespace tavro;
using namespace tavro::data;

namespace {

// A table of people: ID, AD, YAS.
void declarePeople(MemTable& t) {
    t.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger);
    t.addFieldDef(QStringLiteral("AD"), FieldType::ftWideString, 50);
    t.addFieldDef(QStringLiteral("YAS"), FieldType::ftInteger);
}

void fill(MemTable& t, const QList<QVariantList>& rows) {
    for (const QVariantList& r : rows) t.appendRecord(r);
    t.first();
}

QList<int> ids(DataSet& t, const char* field = "ID") {
    QList<int> out;
    const Field* f = t.fieldByName(QString::fromLatin1(field));
    for (int r = 0; r < t.recordCount(); ++r) out << t.valueAt(r, f).toInt();
    return out;
}

// Counts a signal's emissions.
struct Counter {
    int n = 0;
    int count() const { return n; }
    template <typename Signal>
    Counter(DataSource* src, Signal sig) {
        QObject::connect(src, sig, src, [this] { ++n; });
    }
};

class People : public ::testing::Test {
  protected:
    void SetUp() override {
        t.setName(QStringLiteral("TKisi"));
        declarePeople(t);
        t.open();
        fill(t, {{1, QStringLiteral("Ayşe"), 30},
                 {2, QStringLiteral("Burak"), 25},
                 {3, QStringLiteral("Cem"), 40}});
    }
    int id() { return t.fieldByName(u"ID")->asInteger(); }
    MemTable t;
};

// Throws from the store when asked to, like a database refusing a row.
class RefusingTable : public MemTable {
  public:
    bool refuse = false;

  protected:
    void internalPost(RecordBuffer&, bool) override {
        if (refuse) throw AppError(QStringLiteral("UNIQUE constraint failed: T.ID"));
    }
    void internalDelete(RecordBuffer&) override {
        if (refuse) throw AppError(QStringLiteral("FOREIGN KEY constraint failed"));
    }
};

}  // namespace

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
    t.gotoBookmark(b);
    EXPECT_EQ(t.fieldByName(u"AD")->asString(), u"Burak");
    t.deleteRecord();
    EXPECT_FALSE(t.bookmarkValid(b));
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

TEST_F(People, FilterCases) {
    t.appendRecord({4, QStringLiteral("ayla"), QVariant()});
    struct Case {
        const char* filter;
        QList<int> ids;
    } cases[] = {
        {"YAS > 26", {1, 3}},         {"YAS >= 25 AND YAS < 40", {1, 2}},
        {"ID = 1 OR ID = 4", {1, 4}}, {"NOT (ID = 1 OR ID = 4)", {2, 3}},
        {"AD = 'Ay*'", {1}},          {"AD LIKE 'a%'", {4}},
        {"YAS IS NULL", {4}},         {"YAS IS NOT NULL AND [AD] <> 'Cem'", {1, 2}},
        {"ID IN (2, 3)", {2, 3}},     {"YAS = NULL", {4}},
    };
    t.SetFiltered(true);
    for (const Case& c : cases) {
        t.SetFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(ids(t), c.ids) << c.filter;
    }
    t.setFilterOptions(FilterOption::CaseInsensitive);
    t.SetFilter(QStringLiteral("AD LIKE 'a%'"));
    EXPECT_EQ(ids(t), (QList<int>{1, 4}));
    t.SetFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);
}

TEST_F(People, BadFilterTextIsRefusedAndTheOldOneStays) {
    t.SetFilter(QStringLiteral("ID = 2"));
    t.SetFiltered(true);
    for (const char* bad : {"ID = ", "ID = 'abc", "(ID = 1", "YOK = 1", "ID ~ 1"}) {
        EXPECT_THROW(t.SetFilter(QString::fromLatin1(bad)), AppError) << bad;
        EXPECT_EQ(t.filter(), u"ID = 2");
        EXPECT_EQ(ids(t), QList<int>{2});
    }
}

TEST_F(People, OnFilterRecordAndPostedRowsThatLeaveTheFilter) {
    t.OnFilterRecord = [](DataSet& d) { return d.fieldByName(u"YAS")->asInteger() < 35; };
    t.SetFiltered(true);
    EXPECT_EQ(ids(t), (QList<int>{1, 2}));
    t.edit();
    t.fieldByName(u"YAS")->setAsInteger(50);
    t.post();
    EXPECT_EQ(ids(t), QList<int>{2});
    EXPECT_EQ(id(), 2);
}

TEST_F(People, IndexesSortAndFind) {
    t.appendRecord({4, QStringLiteral("Burak"), 19});
    t.addIndex({QStringLiteral("byAd"), QStringLiteral("AD;YAS"), false, false});
    t.setIndexName(QStringLiteral("byAd"));
    EXPECT_EQ(ids(t), (QList<int>{1, 4, 2, 3}));
    EXPECT_TRUE(t.findKey({QStringLiteral("Burak")}));
    EXPECT_EQ(id(), 4);  // first of the equal keys in index order
    EXPECT_TRUE(t.findKey({QStringLiteral("Burak"), 25}));
    EXPECT_EQ(id(), 2);
    EXPECT_FALSE(t.findKey({QStringLiteral("Zeki")}));
    EXPECT_EQ(id(), 2);  // a failed search does not move
    // A posted edit moves the row to its place.
    t.edit();
    t.fieldByName(u"AD")->setAsString(QStringLiteral("Aaa"));
    t.post();
    EXPECT_EQ(ids(t), (QList<int>{2, 1, 4, 3}));
    EXPECT_EQ(id(), 2);
    EXPECT_THROW(t.setIndexName(QStringLiteral("yok")), AppError);
    t.setIndexName(QString());
    EXPECT_EQ(ids(t), (QList<int>{1, 2, 3, 4}));
}

TEST_F(People, LocateAndLookup) {
    EXPECT_TRUE(
        t.locate(QStringLiteral("AD"), QStringLiteral("cem"), LocateOption::CaseInsensitive));
    EXPECT_EQ(id(), 3);
    EXPECT_FALSE(t.locate(QStringLiteral("AD"), QStringLiteral("cem")));
    EXPECT_TRUE(t.locate(QStringLiteral("AD"), QStringLiteral("Bu"), LocateOption::PartialKey));
    EXPECT_EQ(id(), 2);
    EXPECT_TRUE(t.locate(QStringLiteral("AD;YAS"), QVariantList{QStringLiteral("Ayşe"), 30}));
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(t.lookup(QStringLiteral("ID"), 3, QStringLiteral("AD")).toString(), u"Cem");
    EXPECT_EQ(id(), 1);  // lookup does not move
    EXPECT_TRUE(t.lookup(QStringLiteral("ID"), 99, QStringLiteral("AD")).isNull());
    EXPECT_THROW(t.locate(QStringLiteral("AD;YAS"), QStringLiteral("x")), AppError);
}

TEST(MemTableBasics, CalculatedAndLookupFields) {
    MemTable urun;
    urun.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger);
    urun.addFieldDef(QStringLiteral("URUNADI"), FieldType::ftWideString, 200);
    urun.open();
    urun.appendRecord({10, QStringLiteral("Giriş")});
    urun.appendRecord({20, QStringLiteral("Kart")});

    MemTable sepet;
    sepet.addFieldDef(QStringLiteral("URUNID"), FieldType::ftInteger);
    sepet.addFieldDef(QStringLiteral("MIKTAR"), FieldType::ftInteger);
    sepet.addFieldDef(QStringLiteral("FIYAT"), FieldType::ftFloat);
    sepet.addCalcFieldDef(QStringLiteral("TUTAR"), FieldType::ftFloat);
    FieldDef ad;
    ad.name = QStringLiteral("URUNADI");
    ad.type = FieldType::ftWideString;
    ad.kind = FieldKind::Lookup;
    ad.lookupDataSet = &urun;
    ad.keyFields = QStringLiteral("URUNID");
    ad.lookupKeyFields = QStringLiteral("ID");
    ad.lookupResultField = QStringLiteral("URUNADI");
    sepet.fieldDefs().append(ad);
    int calcs = 0;
    sepet.OnCalcFields = [&calcs](DataSet& d) {
        ++calcs;
        d.fieldByName(u"TUTAR")->setAsFloat(d.fieldByName(u"MIKTAR")->asInteger() *
                                            d.fieldByName(u"FIYAT")->asFloat());
    };
    sepet.open();
    sepet.appendRecord({10, 2, 50.0});
    sepet.appendRecord({20, 3, 7.5});
    sepet.first();
    const Field* tutar = sepet.fieldByName(u"TUTAR");
    EXPECT_DOUBLE_EQ(tutar->asFloat(), 100.0);
    EXPECT_DOUBLE_EQ(sepet.valueAt(1, tutar).toDouble(), 22.5);
    EXPECT_EQ(sepet.valueAt(1, sepet.fieldByName(u"URUNADI")).toString(), u"Kart");
    EXPECT_EQ(sepet.recNo(), 1);
    // Calculated values follow typing in edit state, and are kept per row, not recomputed per read.
    sepet.edit();
    sepet.fieldByName(u"MIKTAR")->setAsInteger(4);
    EXPECT_DOUBLE_EQ(tutar->asFloat(), 200.0);
    EXPECT_THROW(sepet.fieldByName(u"TUTAR")->setAsFloat(1), AppError);
    sepet.post();
    const int before = calcs;
    for (int i = 0; i < 3; ++i) sepet.valueAt(0, tutar);
    EXPECT_LE(calcs - before, 1);
    EXPECT_DOUBLE_EQ(sepet.valueAt(0, tutar).toDouble(), 200.0);
}

TEST_F(People, ControlsFollowUnlessDisabled) {
    DataSource ds(&t);
    Counter changed(&ds, &DataSource::dataChanged);
    Counter scrolled(&ds, &DataSource::scrolled);
    t.disableControls();
    t.disableControls();
    t.next();
    t.appendRecord({4, QStringLiteral("Deniz"), 20});
    t.enableControls();
    EXPECT_EQ(changed.count() + scrolled.count(), 0);
    t.enableControls();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(scrolled.count(), 0);
    t.enableControls();  // one enable too many is harmless
    t.prior();
    EXPECT_EQ(scrolled.count(), 1);
    Counter state(&ds, &DataSource::stateChanged);
    t.edit();
    EXPECT_EQ(state.count(), 1);
    t.cancel();
}

TEST(MasterDetail, DetailFollowsTheMaster) {
    MemTable rez(QStringLiteral("TRez"));
    rez.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger);
    rez.open();
    for (int i : {1, 2, 3}) rez.appendRecord({i});
    DataSource dsRez(&rez);

    MemTable misafir(QStringLiteral("TMisafir"));
    misafir.addFieldDef(QStringLiteral("RESID"), FieldType::ftInteger);
    misafir.addFieldDef(QStringLiteral("AD"), FieldType::ftWideString, 50);
    misafir.open();
    for (auto [r, n] : {std::pair{1, "a"}, {1, "b"}, {2, "c"}})
        misafir.appendRecord({r, QString::fromLatin1(n)});
    int detailScrolls = 0;
    misafir.AfterScroll = [&](DataSet&) { ++detailScrolls; };
    misafir.setMasterFields(QStringLiteral("ID"));
    misafir.setDetailFields(QStringLiteral("RESID"));
    misafir.setMasterSource(&dsRez);
    rez.first();
    EXPECT_EQ(misafir.recordCount(), 2);
    rez.next();
    EXPECT_EQ(misafir.recordCount(), 1);
    EXPECT_EQ(misafir.fieldByName(u"AD")->asString(), u"c");
    EXPECT_GT(detailScrolls, 0);
    rez.next();
    EXPECT_TRUE(misafir.isEmpty());
    // A new detail row takes the master's key.
    misafir.append();
    misafir.fieldByName(u"AD")->setAsString(QStringLiteral("d"));
    misafir.post();
    EXPECT_EQ(misafir.fieldByName(u"RESID")->asInteger(), 3);
    EXPECT_EQ(misafir.recordCount(), 1);
    // Frozen master controls: the detail waits, then catches up.
    rez.disableControls();
    rez.first();
    EXPECT_EQ(misafir.recordCount(), 1);
    rez.enableControls();
    EXPECT_EQ(misafir.recordCount(), 2);
    // A closed master shows no detail rows; unlinking shows them all.
    rez.close();
    EXPECT_TRUE(misafir.isEmpty());
    misafir.setMasterSource(nullptr);
    EXPECT_EQ(misafir.recordCount(), 4);
}

TEST(MasterDetail, SourceDestroyedFirstUnlinksTheDetail) {
    MemTable a, b;
    declarePeople(a);
    declarePeople(b);
    a.open();
    b.open();
    {
        DataSource src(&a);
        b.setMasterSource(&src);
        b.setMasterFields(QStringLiteral("ID"));
        b.setDetailFields(QStringLiteral("ID"));
    }
    EXPECT_EQ(b.masterSource(), nullptr);
    b.appendRecord({1, QStringLiteral("x"), 1});
    EXPECT_EQ(b.recordCount(), 1);
}
