// The dataset model on memory tables: filters, indexes, finding, calculated and lookup fields,
// controls and master-detail.
#include "tests/kit/data/peoplefixture.h"

using namespace tavro;
using namespace tavro::data;
using namespace tavro::data::testing;

// Each filter replaces the one before it, so every case is tested against all four rows and not
// against what the last case left. A NULL age fails ordinary comparisons, which is why row 4 is
// missing from YAS > 26, but YAS = NULL finds it just as IS NULL does, unlike plain SQL. A star at
// the end of an = value works as a wildcard, as % does for LIKE.
TEST_F(People, FilterCases) {
    // The lower-case name tells a case-sensitive match from an insensitive one, and this row is
    // the one with no age.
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
    // Filtering is switched on before the loop, so each new text takes effect as soon as it is
    // set.
    t.SetFiltered(true);
    for (const Case& c : cases) {
        t.SetFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(ids(t), c.ids) << c.filter;
    }
    // With case ignored, 'a%' now takes in row 1 (Ayşe) as well as row 4 (ayla); the same filter
    // found only row 4 in the loop.
    t.setFilterOptions(FilterOption::CaseInsensitive);
    t.SetFilter(QStringLiteral("AD LIKE 'a%'"));
    EXPECT_EQ(ids(t), (QList<int>{1, 4}));
    t.SetFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);
}

// Changing the filter while a row is being edited posts that row first. When the post is refused,
// the exception has to come before either the filter text or the filtered flag is touched, or the
// table would show rows by a filter its caller was told had failed.
TEST(MemTableFilters, RefusedPostLeavesTheFilterAsItWas) {
    RefusingTable t;
    declarePeople(t);
    t.open();
    fill(t, {{1, QStringLiteral("a"), 1}, {2, QStringLiteral("b"), 2}});
    t.edit();
    t.fieldByName(u"YAS")->setAsInteger(5);
    // Refusal starts only once the rows are in and an edit is pending, so the two calls below are
    // what meet it.
    t.refuse = true;
    EXPECT_THROW(t.SetFilter(QStringLiteral("ID = 2")), AppError);
    EXPECT_THROW(t.SetFiltered(true), AppError);
    EXPECT_TRUE(t.filter().isEmpty());
    EXPECT_FALSE(t.filtered());
    // The edit outlives the refusal: the table is still in Edit state and the typed 5 is still
    // there, so it can be corrected or cancelled.
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(t.fieldByName(u"YAS")->asInteger(), 5);
}

// The five texts fail in different ways: no value after the operator, an open quote, an open
// bracket, an unknown field and an unknown operator. A new text has to be accepted as a whole
// before it replaces the old one.
TEST_F(People, BadFilterTextIsRefusedAndTheOldOneStays) {
    t.SetFilter(QStringLiteral("ID = 2"));
    t.SetFiltered(true);
    for (const char* bad : {"ID = ", "ID = 'abc", "(ID = 1", "YOK = 1", "ID ~ 1"}) {
        EXPECT_THROW(t.SetFilter(QString::fromLatin1(bad)), AppError) << bad;
        // Text and rows are checked separately, because the old text could remain while the rows
        // had already been filtered some other way.
        EXPECT_EQ(t.filter(), u"ID = 2");
        EXPECT_EQ(ids(t), QList<int>{2});
    }
}

// A callback filters here with no filter text set. The edit falls on row 1; its new age of 50
// fails the test for under 35, so posting takes the row out of view and the cursor lands on row 2,
// the one that is left.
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

// The index sorts by AD and then YAS, so the two rows named Burak are ordered by age: row 4 (19)
// comes before row 2 (25).
TEST_F(People, IndexesSortAndFind) {
    t.appendRecord({4, QStringLiteral("Burak"), 19});
    t.addIndex({QStringLiteral("byAd"), QStringLiteral("AD;YAS"), false, false});
    t.setIndexName(QStringLiteral("byAd"));
    EXPECT_EQ(ids(t), (QList<int>{1, 4, 2, 3}));
    // Fewer values than the index has fields is allowed; they are matched against the leading
    // fields, here AD alone.
    EXPECT_TRUE(t.findKey({QStringLiteral("Burak")}));
    EXPECT_EQ(id(), 4);  // first of the equal keys in index order
    EXPECT_TRUE(t.findKey({QStringLiteral("Burak"), 25}));
    EXPECT_EQ(id(), 2);
    EXPECT_FALSE(t.findKey({QStringLiteral("Zeki")}));
    EXPECT_EQ(id(), 2);  // a failed search does not move
    // A posted edit moves the row to its place.
    t.edit();
    // This changes the key of the current row, number 2. Aaa sorts ahead of Ayşe, so the row goes
    // from third place to first, and the cursor goes with the row instead of staying at the old
    // position.
    t.fieldByName(u"AD")->setAsString(QStringLiteral("Aaa"));
    t.post();
    EXPECT_EQ(ids(t), (QList<int>{2, 1, 4, 3}));
    EXPECT_EQ(id(), 2);
    EXPECT_THROW(t.setIndexName(QStringLiteral("yok")), AppError);
    EXPECT_THROW(t.setIndexFieldNames(QStringLiteral("YOK")), AppError);
    EXPECT_EQ(ids(t), (QList<int>{2, 1, 4, 3}));  // the index in use stays
    t.setIndexName(QString());
    EXPECT_EQ(ids(t), (QList<int>{1, 2, 3, 4}));
}

// A successful locate moves the cursor, while lookup only returns a value. Matching is exact and
// case-sensitive unless an option loosens it.
TEST_F(People, LocateAndLookup) {
    EXPECT_TRUE(
        t.locate(QStringLiteral("AD"), QStringLiteral("cem"), LocateOption::CaseInsensitive));
    EXPECT_EQ(id(), 3);
    EXPECT_FALSE(t.locate(QStringLiteral("AD"), QStringLiteral("cem")));
    // PartialKey accepts the start of a value, so Bu finds Burak.
    EXPECT_TRUE(t.locate(QStringLiteral("AD"), QStringLiteral("Bu"), LocateOption::PartialKey));
    EXPECT_EQ(id(), 2);
    // Several fields take a list with one value for each, in the same order as the names.
    EXPECT_TRUE(t.locate(QStringLiteral("AD;YAS"), QVariantList{QStringLiteral("Ayşe"), 30}));
    EXPECT_EQ(id(), 1);
    EXPECT_EQ(t.lookup(QStringLiteral("ID"), 3, QStringLiteral("AD")).toString(), u"Cem");
    EXPECT_EQ(id(), 1);  // lookup does not move
    EXPECT_TRUE(t.lookup(QStringLiteral("ID"), 99, QStringLiteral("AD")).isNull());
    // One value for two fields is a mistake by the caller, so it throws instead of returning false
    // like a search that finds nothing.
    EXPECT_THROW(t.locate(QStringLiteral("AD;YAS"), QStringLiteral("x")), AppError);
}

// The lookup definition holds a pointer to urun, so urun is declared first and is therefore
// destroyed after sepet.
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
    // The lookup field has several properties to fill in, so its definition is built by hand and
    // appended before open, along with the others.
    sepet.fieldDefs().append(ad);
    // Counts the runs of the handler, which is how the test later tells a kept value from one
    // worked out again.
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
    // valueAt counts rows from 0 and recNo from 1, so this reads the second row, 3 * 7.5 = 22.5,
    // while the cursor stays on the first.
    EXPECT_DOUBLE_EQ(sepet.valueAt(1, tutar).toDouble(), 22.5);
    EXPECT_EQ(sepet.valueAt(1, sepet.fieldByName(u"URUNADI")).toString(), u"Kart");
    EXPECT_EQ(sepet.recNo(), 1);
    // Calculated values follow typing in edit state, and are kept per row, not recomputed per read.
    sepet.edit();
    sepet.fieldByName(u"MIKTAR")->setAsInteger(4);
    EXPECT_DOUBLE_EQ(tutar->asFloat(), 200.0);
    // TUTAR is written only from inside OnCalcFields; being in Edit state does not open it to
    // other code.
    EXPECT_THROW(sepet.fieldByName(u"TUTAR")->setAsFloat(1), AppError);
    sepet.post();
    // One run is allowed, since the row may be worked out on its first read after the post; three
    // reads must not mean three runs.
    const int before = calcs;
    for (int i = 0; i < 3; ++i) sepet.valueAt(0, tutar);
    EXPECT_LE(calcs - before, 1);
    EXPECT_DOUBLE_EQ(sepet.valueAt(0, tutar).toDouble(), 200.0);
    // Lookup values follow a changed lookup table once asked to.
    urun.first();
    urun.edit();
    urun.fieldByName(u"URUNADI")->setAsString(QStringLiteral("Tam bilet"));
    urun.post();
    // The lookup result is kept with the row, so the new product name shows only after this call.
    sepet.recalculate();
    EXPECT_EQ(sepet.fieldByName(u"URUNADI")->asString(), u"Tam bilet");
}

// Disabling nests: after two calls the first enable still leaves the source silent. The move and
// the append made meanwhile are not replayed; the last enable sends a single dataChanged in their
// place.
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
    // A real move after the surplus enable shows that signals still get through.
    t.prior();
    EXPECT_EQ(scrolled.count(), 1);
    Counter state(&ds, &DataSource::stateChanged);
    t.edit();
    EXPECT_EQ(state.count(), 1);
    t.cancel();
}

// Master rows 1, 2 and 3 have two, one and no detail rows, so each step of the master gives a
// different count. The detail rows are added before the link is made, while nothing narrows the
// table or fills in its key.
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
    // The master's ID is paired with the detail's RESID; the source is set last, when both names
    // are known.
    misafir.setMasterFields(QStringLiteral("ID"));
    misafir.setDetailFields(QStringLiteral("RESID"));
    misafir.setMasterSource(&dsRez);
    rez.first();
    EXPECT_EQ(misafir.recordCount(), 2);
    rez.next();
    EXPECT_EQ(misafir.recordCount(), 1);
    EXPECT_EQ(misafir.fieldByName(u"AD")->asString(), u"c");
    // Only that the detail scrolls at all is required; how many times is left open.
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
    // The master is back on row 1, but the detail still shows the single row of master 3 until
    // controls are enabled.
    rez.first();
    EXPECT_EQ(misafir.recordCount(), 1);
    rez.enableControls();
    EXPECT_EQ(misafir.recordCount(), 2);
    // A closed master shows no detail rows; unlinking shows them all.
    rez.close();
    EXPECT_TRUE(misafir.isEmpty());
    misafir.setMasterSource(nullptr);
    // The three original rows and the one added under master 3.
    EXPECT_EQ(misafir.recordCount(), 4);
}

// The source goes out of scope while b is still linked to it. Its destruction has to clear the
// link in b, or the append below would reach for a master that no longer exists.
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
