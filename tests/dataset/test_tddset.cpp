// TDDSet on the embedded park: the generated SELECT and the command-text rules, new-record and
// before-post rules, key counter, catalogue defaults, guards, scroll suppression, master-detail
// link values, stamps from operator values, refreshes, Clone, and a refused post that keeps the
// user's row.
#include <QLocale>

#include "dataset/tddtransaction.h"
#include "kit/data/datasource.h"
#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "parkfixture.h"

using namespace tavro::dataset;
using namespace tavro::dataset::testing;
using tavro::data::DataSetState;

namespace {
// Decodes the bytes as UTF-8, so Turkish literals in the tests compare by character whatever the
// machine's locale is.
QString u8(const char* s) { return QString::fromUtf8(s); }
}  // namespace

class TDDSetTest : public ParkTest {};

// The generated text, written out as the rules give it (double blanks and all), runs on the park
// and reads the rows an independent count says it should.
TEST_F(TDDSetTest, GeneratedStatementsRunOnThePark) {
    // One statement to build and check. The first fields are the fragments given to the dataset,
    // `expected` is the text they must produce, and `rows` is a plain count that uses none of the
    // generated text. The last row combines TOP, DISTINCT, a column list, an index hint, a filter
    // and an order.
    struct Case {
        const char* table;
        const char* top;
        const char* filter;
        const char* order;
        const char* index;
        bool distinct;
        const char* columns;
        const char* expected;
        const char* rows;  // counts the rows the statement must read (before TOP)
    } cases[] = {
        {"VW_TOURTICKETLIST", "100", "", "RESID DESC, SERINO", "", false, "",
         "SELECT TOP 100  * FROM [VW_TOURTICKETLIST] WITH(NOLOCK )  ORDER BY RESID DESC, SERINO ",
         "SELECT COUNT(*) FROM VW_TOURTICKETLIST"},
        {"VW_TOURCARDLIST", "100", "", "RESID DESC", "", false, "",
         "SELECT TOP 100  * FROM [VW_TOURCARDLIST] WITH(NOLOCK )  ORDER BY RESID DESC ",
         "SELECT COUNT(*) FROM VW_TOURCARDLIST"},
        {"PORTAL_EXPENSERECEIPT", "0", "", "", "", false, "",
         "SELECT TOP 0  * FROM [PORTAL_EXPENSERECEIPT] WITH(NOLOCK ) ", "SELECT 0"},
        {"PACKAGETOUR", "", "PORTALID = 282 AND ISDELETED=0", "", "", false, "",
         "SELECT  * FROM [PACKAGETOUR] WITH(NOLOCK )  WHERE ( (PORTALID = 282 AND ISDELETED=0) )",
         "SELECT COUNT(*) FROM PACKAGETOUR WHERE PORTALID = 282 AND ISDELETED = 0"},
        {"STDEXCHANGERATES", "", "PORTALID = 282 AND DATE = CONVERT(DATE,GETDATE())", "", "", false,
         "",
         "SELECT  * FROM [STDEXCHANGERATES] WITH(NOLOCK )  WHERE ( (PORTALID = 282 AND DATE = "
         "CONVERT(DATE,GETDATE())) )",
         "SELECT COUNT(*) FROM STDEXCHANGERATES WHERE PORTALID = 282 AND "
         "DATE = CONVERT(DATE,GETDATE())"},
        {"PORTAL_SELLER", "", "ISDELETED =0 AND PORTALID = 282", "", "", false, "",
         "SELECT  * FROM [PORTAL_SELLER] WITH(NOLOCK )  WHERE ( (ISDELETED =0 AND PORTALID = 282) "
         ")",
         "SELECT COUNT(*) FROM PORTAL_SELLER WHERE ISDELETED = 0 AND PORTALID = 282"},
        {"TDD_ITEM", "2", "ADET > 0", "KAYITID", "sqlite_autoindex_TDD_ITEM_1", true, "RESID, NAME",
         "SELECT DISTINCT TOP 2 RESID, NAME FROM [TDD_ITEM] WITH(NOLOCK , "
         "INDEX=sqlite_autoindex_TDD_ITEM_1)  WHERE ( (ADET > 0) ) ORDER BY KAYITID ",
         "SELECT COUNT(*) FROM (SELECT DISTINCT RESID, NAME FROM TDD_ITEM WHERE ADET > 0)"},
    };
    // A new dataset is made for each case, so a fragment left from one statement cannot leak into
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TDDSet ds(&conn);
        ds.eTableName = u8(c.table);
        ds.eTop = u8(c.top);
        ds.eFilter = u8(c.filter);
        ds.eOrder = u8(c.order);
        ds.eForceIndexName = u8(c.index);
        ds.eDistinct = c.distinct;
        ds.eColumns = u8(c.columns);
        try {
            ds.open();
        } catch (const tavro::AppError& e) {
            // FAIL returns from the test body, so the remaining cases are not run. The statement
            // is printed here because ds is gone after that.
            FAIL() << e.what() << "\n" << ds.commandText().toStdString();
        }
        EXPECT_EQ(ds.commandText(), u8(c.expected));
        // Holds for the TOP 0 case too: an open that reads no rows must still bring the columns,
        // which is what a data-entry form needs.
        EXPECT_GT(ds.fieldCount(), 0);
        int rows = conn.execute(u8(c.rows)).rows.at(0).at(0).toInt();
        // Looks at the first character, so an empty string means no limit while "0" is a limit of
        // zero. With "2" a count of 3 becomes 2, and a count of 1 stays 1.
        if (*c.top) rows = std::min(rows, QByteArray(c.top).toInt());
        EXPECT_EQ(ds.recordCount(), rows);
        // The text has to be compared before this call, since closing empties it.
        ds.close();
        EXPECT_TRUE(ds.commandText().isEmpty());
    }
}

TEST_F(TDDSetTest, StoredCommandTextIsUsedOnceThenGenerated) {
    TDDSet ds(&conn);
    ds.eTableName = u8("TDD_ITEM");
    ds.eFilter = u8("RESID = 10");
    // A text set by hand wins over eTableName and eFilter at the first open: the row with key 3 is
    // read, not the two rows of RESID 10.
    ds.setCommandText(u8("SELECT * FROM TDD_ITEM WHERE KAYITID = 3"));
    ds.open();
    EXPECT_EQ(ds.recordCount(), 1);
    // The close inside CloseOpen drops the stored text, so the reopen builds a statement from
    // eFilter and finds two rows.
    EXPECT_TRUE(ds.CloseOpen());
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.commandText(),
              u8("SELECT  * FROM [TDD_ITEM] WITH(NOLOCK )  WHERE ( (RESID = 10) )"));

    // A kept command text survives the close.
    ds.eNotClrCT = true;
    // With eNotClrCT set, the statement for RESID = 10 stays in place, and the new eFilter is not
    // looked at. The table has three rows, two of them with RESID 10, so a statement rebuilt for
    // 11 could give one row at most. The count of 2 therefore shows that the old text ran.
    ds.close();
    ds.eFilter = u8("RESID = 11");
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);

    // A form's BeforeOpen writes the fragments just before the statement is made.
    TDDSet hooked(&conn);
    hooked.eTableName = u8("TDD_ITEM");
    // The handler gets the base type. The cast holds because the handler is attached to a TDDSet
    // and called with that same dataset.
    hooked.BeforeOpen = [](tavro::data::DataSet& d) {
        static_cast<TDDSet&>(d).eFilter = u8("KAYITID = :K");
    };
    // The value is set before any text names :K, since the filter is written during open. It must
    // survive until the statement is made.
    hooked.setParam(u8("K"), 2);
    hooked.open();
    // Fatal on failure, because the next line reads the current row.
    ASSERT_EQ(hooked.recordCount(), 1);
    EXPECT_EQ(hooked.fieldByName(u"NAME")->asString(), u8("Kart"));
}

TEST_F(TDDSetTest, PostNormalisesEmptyAndMissingValues) {
    // Pairs of the two switches with the state expected in the table. For the three values the
    // null state is compared; a non-null adet must also be 0. So a missing ADET is stored as 0 in
    // the first and third case and stays null in the second, where eNotSetNumFZero is on, while
    // RESID stays null in all three.
    struct Case {
        bool notSetNumFZero;
        bool emptyToNull;
        QVariant resid, adet, name;
    } cases[] = {
        {false, true, QVariant(), 0, QVariant()},
        {true, true, QVariant(), QVariant(), QString()},
        {false, false, QVariant(), 0, QString()},
    };
    int key = 100;
    for (const Case& c : cases) {
        // The trace shows the key before it is raised: a failure traced as 100 belongs to the row
        // with key 101.
        SCOPED_TRACE(key);
        auto ds = openTable(u8("TDD_ITEM"));
        // Both switches are set after the open, so they must be read when the row is made or
        // posted, not when the dataset opens.
        ds->eNotSetNumFZero = c.notSetNumFZero;
        ds->eEmptyStringsToNull = c.emptyToNull;
        ds->append();
        // Replaces whatever number append gave the row. All cases write to the same table, so each
        // needs a key of its own to be found again: 101, 102 and 103.
        ds->fieldByName(u"KAYITID")->setAsInteger(++key);
        ds->fieldByName(u"NAME")->setAsString(QString());
        ds->post();
        const auto row = conn.execute(
            u8("SELECT RESID, ADET, NAME FROM TDD_ITEM WHERE KAYITID = :K"), {{u8("K"), key}});
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.value(0, 0).isNull(), c.resid.isNull());
        // This comparison is what tells a stored 0 from a missing value, since toInt gives 0 for a
        // null as well.
        EXPECT_EQ(row.value(0, 1).isNull(), c.adet.isNull());
        if (!c.adet.isNull()) {
            EXPECT_EQ(row.value(0, 1).toInt(), 0);
        }
        EXPECT_EQ(row.value(0, 2).isNull(), c.name.isNull());
    }
}

TEST_F(TDDSetTest, NewRowsNumberedByTheServerCounterOnlyForQualifyingKeys) {
    auto items = openTable(u8("TDD_ITEM"));
    items->append();
    // The park's rows have the keys 1 to 3, so the counter starts at 4 although nobody has drawn a
    // number before.
    const int first = items->fieldByName(u"KAYITID")->asInteger();
    EXPECT_EQ(first, 4);  // above the table's highest key
    items->fieldByName(u"CODE")->setAsString(u8("D"));
    items->post();
    items->append();
    EXPECT_EQ(items->fieldByName(u"KAYITID")->asInteger(), 5);
    // Cancel throws the row away but not its number. 5 is spent, and the two values drawn by Clone
    // further down are 6 and 7.
    items->cancel();

    auto autos = openTable(u8("TDD_AUTO"));
    autos->append();
    // The database numbers this table's key itself, so the field must stay null until the insert.
    // A value from the counter here would override the table's own numbering.
    EXPECT_TRUE(autos->fieldByName(u"ID")->isNull());
    autos->fieldByName(u"NAME")->setAsString(u8("Üç"));
    autos->post();
    // Looked up by name, because the test does not know which ID the database gave.
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM TDD_AUTO WHERE NAME = 'Üç'")).toInt(), 1);

    // Clone: a fresh counter value for the copy (a second one for the row), the other values
    // copied, the row left in insert state.
    items->first();
    EXPECT_TRUE(items->Clone());
    EXPECT_EQ(items->state(), DataSetState::Insert);
    EXPECT_EQ(items->fieldByName(u"KAYITID")->asInteger(), 7);
    EXPECT_EQ(items->fieldByName(u"NAME")->asString(), u8("Bilet"));
    EXPECT_EQ(items->fieldByName(u"RESID")->asInteger(), 10);
    // The source row's CODE was copied too and the column is UNIQUE, so the copy needs another one
    // before it can be posted.
    items->fieldByName(u"CODE")->setAsString(u8("E"));
    items->post();
    EXPECT_EQ(scalar(u8("SELECT NAME FROM TDD_ITEM WHERE KAYITID = 7")).toString(), u8("Bilet"));
}

TEST_F(TDDSetTest, RefusedPostKeepsTheUsersRowInInsertState) {
    auto ds = openTable(u8("TDD_ITEM"));
    // Taken before append, so that the new row is not in the number.
    const int rows = ds->recordCount();
    ds->append();
    ds->fieldByName(u"NAME")->setAsString(u8("Yeni"));
    ds->fieldByName(u"CODE")->setAsString(u8("A"));  // taken
    try {
        ds->post();
        // Reached if post returns. FAIL leaves the test by returning, not by throwing, so the
        // catch below does not swallow it.
        FAIL() << "duplicate accepted";
    } catch (const tavro::sql::SqlError& e) {
        EXPECT_TRUE(e.text().contains(u8("UNIQUE"), Qt::CaseInsensitive)) << e.what();
    }
    // The refused row must still be the one being inserted, with what the user typed. Correcting
    // CODE alone is then enough, and the count of rows + 1 at the end shows that the retry neither
    // lost the row nor added a second.
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    EXPECT_EQ(ds->fieldByName(u"NAME")->asString(), u8("Yeni"));
    ds->fieldByName(u"CODE")->setAsString(u8("Z"));
    ds->post();
    EXPECT_EQ(ds->recordCount(), rows + 1);
    EXPECT_EQ(scalar(u8("SELECT NAME FROM TDD_ITEM WHERE CODE = 'Z'")).toString(), u8("Yeni"));
}

TEST_F(TDDSetTest, CatalogueDefaultsAreReadOnceAndFillNewGroupRows) {
    // Declared before the datasets that join it, so it is destroyed after them.
    TDDTransaction group;
    TDDSet ds(&conn);
    ds.eTableName = u8("TDD_ITEM");
    ds.eInitDefaultValues = true;
    ds.seteTransaction(&group);
    ds.open();
    // The open reads the catalogue and switches the flag off, so a later open does not read it
    // again.
    EXPECT_FALSE(ds.eInitDefaultValues);
    // The catalogue writes a point, but the expression has to follow the locale in order to
    // convert back: "(1,5)" where the decimal sign is a comma, "(1.5)" where it is a point.
    EXPECT_EQ(ds.fieldByName(u"PRICE")->defaultExpression(),
              u8("(1") + QLocale().decimalPoint() + u8("5)"));
    EXPECT_EQ(ds.fieldByName(u"ACTIVE")->defaultExpression(), u8("False"));
    ds.append();
    EXPECT_DOUBLE_EQ(ds.fieldByName(u"PRICE")->asFloat(), 1.5);
    // Checked apart from the value, so that a field nobody filled cannot pass for a filled False.
    EXPECT_FALSE(ds.fieldByName(u"ACTIVE")->isNull());
    EXPECT_FALSE(ds.fieldByName(u"ACTIVE")->asBoolean());
    // A default that cannot be converted is reported in a dialog, so an empty list means that they
    // all converted.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastMessage().toStdString();
    ds.cancel();
    // A reopen renews the fields; the defaults read the first time still fill new rows.
    ASSERT_TRUE(ds.CloseOpen());
    ds.append();
    EXPECT_DOUBLE_EQ(ds.fieldByName(u"PRICE")->asFloat(), 1.5);
    EXPECT_FALSE(ds.fieldByName(u"ACTIVE")->isNull());
    ds.cancel();

    // getdate() defaults take the clock's time; a dataset outside a group leaves them to the
    // server.
    const QDateTime fixed(QDate(2026, 5, 1), QTime(9, 30));
    // The clock is set through static calls and not through the dataset, so it has to be reset
    // before the test ends or later tests would run at this time.
    tavro::os::Clock::setFixed(fixed);
    TDDSet autos(&conn);
    autos.eTableName = u8("TDD_AUTO");
    autos.eInitDefaultValues = true;
    autos.seteTransaction(&group);
    autos.open();
    autos.append();
    EXPECT_EQ(autos.fieldByName(u"STAMP")->asDateTime(), fixed);
    autos.cancel();
    tavro::os::Clock::reset();
    // Both datasets leave the group while it still exists.
    autos.seteTransaction(nullptr);
    ds.seteTransaction(nullptr);
}

TEST_F(TDDSetTest, DisallowedKindsAndReadOnlyGroupsAbortSilently) {
    auto ds = openTable(u8("TDD_ITEM"));
    // Inserting is the one kind allowed here, so edit and delete must be stopped. The Browse state
    // shows that edit did not begin, and the count of 3 that the delete never reached the table.
    ds->eAllowedUpdateKinds = TDDUpdateKind::ukInsert;
    EXPECT_THROW(ds->edit(), tavro::Abort);
    EXPECT_THROW(ds->deleteRecord(), tavro::Abort);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM TDD_ITEM")).toInt(), 3);
    ds->eAllowedUpdateKinds = TDDUpdateKind::ukModify;
    EXPECT_THROW(ds->append(), tavro::Abort);

    TDDTransaction group;
    group.setReadOnly(true);
    // All three kinds are allowed again, so the refusals below can come from the read-only group
    // alone.
    ds->eAllowedUpdateKinds =
        TDDUpdateKind::ukModify | TDDUpdateKind::ukInsert | TDDUpdateKind::ukDelete;
    ds->seteTransaction(&group);
    EXPECT_THROW(ds->edit(), tavro::Abort);
    EXPECT_THROW(ds->append(), tavro::Abort);
    EXPECT_THROW(ds->deleteRecord(), tavro::Abort);
    // Covers the whole test: an Abort ends the action without a message to the user.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ds->seteTransaction(nullptr);
}

TEST_F(TDDSetTest, ScrollEventsWaitWhileSuppressed) {
    auto ds = openTable(u8("TDD_ITEM"));
    int before = 0, after = 0;
    // Attached after the open, so scrolling done by the open itself is not counted.
    ds->BeforeScroll = [&](tavro::data::DataSet&) { ++before; };
    ds->AfterScroll = [&](tavro::data::DataSet&) { ++after; };
    // The calls nest: two disables need two enables. After the first enable the counter is still
    // 1, so the second move is silent as well.
    ds->DisableScrollEvents();
    ds->DisableScrollEvents();
    ds->next();
    ds->EnableScrollEvents();
    ds->next();
    EXPECT_EQ(before + after, 0);
    ds->EnableScrollEvents();
    ds->EnableScrollEvents();  // one more than disabled: the counter stays at 0
    EXPECT_EQ(ds->scrollEventsDisabled(), 0);
    // The two moves above have gone from the first row to the third, so prior has a row to move
    // to. The counts of 1 also show that suppressed events are dropped, not delivered later.
    ds->prior();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
}

TEST_F(TDDSetTest, FiltersAreRefusedInsideAGroup) {
    auto ds = openTable(u8("TDD_ITEM"));
    TDDTransaction group;
    ds->seteTransaction(&group);
    // Both calls are refused separately, which gives the same message twice, and neither leaves
    // its value behind. After the group is left, the filter must be set anew; it then lets through
    // two of the three rows.
    ds->SetFilter(u8("ADET > 1"));
    ds->SetFiltered(true);
    EXPECT_EQ(dialogs.messages,
              QStringList({u8("Transaction kullanıldığında filtre kullanılamaz.!"),
                           u8("Transaction kullanıldığında filtre kullanılamaz.!")}));
    EXPECT_TRUE(ds->filter().isEmpty());
    EXPECT_FALSE(ds->filtered());
    ds->seteTransaction(nullptr);
    ds->SetFilter(u8("ADET > 1"));
    ds->SetFiltered(true);
    EXPECT_EQ(ds->recordCount(), 2);
}

TEST_F(TDDSetTest, DetailRowsGetTheMasterKeyAndAMasterRowFirst) {
    auto master = openTable(u8("TDD_AUTO"), u8("tMaster"));
    tavro::data::DataSource source(master.get());
    TDDSet detail(&conn);
    detail.setName(u8("tDetail"));
    detail.eTableName = u8("TDD_ITEM");
    // The name left of the equals sign is a field of the detail, and the parameter is a field of
    // the master.
    detail.eMasterDetayFilter = u8("RESID = :ID");
    detail.setMasterSource(&source);
    // Moves the master before the detail opens, because the detail reads :ID from the master's
    // current row. No item has that RESID, so the detail starts empty.
    master->last();
    const int masterId = master->fieldByName(u"ID")->asInteger();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 0);
    // Fills RESID from the master. The test itself sets CODE and nothing else, so the stored RESID
    // can come from the link alone.
    detail.append();
    detail.fieldByName(u"CODE")->setAsString(u8("M"));
    detail.post();
    EXPECT_EQ(scalar(u8("SELECT RESID FROM TDD_ITEM WHERE CODE = 'M'")).toInt(), masterId);
}

TEST_F(TDDSetTest, OperatorValuesStampBranchAndUser) {
    const QDateTime fixed(QDate(2026, 6, 2), QTime(14, 0));
    tavro::os::Clock::setFixed(fixed);
    OperatorValues op;
    op.OperatorSubeID = u8("7");
    op.OperatorUserID = 42;
    OperatorScope scope(&conn, op);
    auto ds = openTable(u8("TDD_ITEM"));
    ds->eSubeZorunlu = true;
    ds->append();
    // The branch is already there before the post, so the user sees it in the new row. The user
    // and date are checked in the table after the post.
    EXPECT_EQ(ds->fieldByName(u"SUBEID")->asString(), u8("7"));
    ds->fieldByName(u"CODE")->setAsString(u8("S"));
    ds->post();
    ds->first();
    ds->edit();
    ds->fieldByName(u"NAME")->setAsString(u8("Değişti"));
    ds->post();
    // Reset after both posts, so the stamps of the insert and of the edit are made at the fixed
    // time.
    tavro::os::Clock::reset();
    const auto added = conn.execute(
        u8("SELECT SUBEID, ADD_USERID, ADD_DATE, EDIT_USERID FROM TDD_ITEM WHERE CODE = 'S'"));
    EXPECT_EQ(added.value(0, 0).toString(), u8("7"));
    EXPECT_EQ(added.value(0, 1).toInt(), 42);
    EXPECT_EQ(added.value(0, 2).toDateTime(), fixed);
    // A new row gets the ADD stamps but no EDIT stamp. The row edited above gets its EDIT_USERID.
    EXPECT_TRUE(added.value(0, 3).isNull());
    EXPECT_EQ(scalar(u8("SELECT EDIT_USERID FROM TDD_ITEM WHERE KAYITID = 1")).toInt(), 42);

    // The system's own connections carry none: nothing is stamped.
    clearOperatorValues(&conn);
    ds->first();
    ds->edit();
    // The earlier edit left 42 here. Clearing it gives the post a change to write, and a stamp
    // would put a number back, so a null in the table shows that none was made.
    ds->fieldByName(u"EDIT_USERID")->clear();
    ds->post();
    EXPECT_TRUE(scalar(u8("SELECT EDIT_USERID FROM TDD_ITEM WHERE KAYITID = 1")).isNull());
}

TEST_F(TDDSetTest, RefreshesFollowTheDatabase) {
    auto ds = openTable(u8("TDD_ITEM"));
    ds->eOrder = u8("KAYITID");
    // The order takes effect when the statement is built again. Record 2 is then the row with key
    // 2, which the update below relies on.
    ds->CloseOpen();
    ds->setRecNo(2);
    conn.execute(u8("UPDATE TDD_ITEM SET NAME = 'Yenilendi' WHERE KAYITID = 2"));
    ds->RefreshRecord();
    EXPECT_EQ(ds->fieldByName(u"NAME")->asString(), u8("Yenilendi"));

    // Key 0 sorts ahead of the others and pushes key 2 from record 2 to record 3. A refresh that
    // went back to the record number would stand on key 1.
    conn.execute(u8("INSERT INTO TDD_ITEM (KAYITID, NAME, CODE) VALUES (0, 'Önce', 'P')"));
    ds->RefreshWithoutBlink();
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->fieldByName(u"KAYITID")->asInteger(), 2);
    EXPECT_FALSE(ds->controlsDisabled());
}

TEST_F(TDDSetTest, DatasetsWithoutAConnectionUseTheApplicationsDefault) {
    TDDSet ds;
    ds.eTableName = u8("TDD_ITEM");
    // Set after ds was constructed, so the lookup has to happen when a connection is needed and
    // not in the constructor.
    TDDSet::setDefaultConnectionLookup([this] { return &conn; });
    ds.open();
    EXPECT_EQ(ds.connection(), &conn);
    EXPECT_EQ(ds.recordCount(), 3);

    // A failed lookup is shown; the open then fails for want of a connection.
    TDDSet orphan;
    orphan.eTableName = u8("TDD_ITEM");
    TDDSet::setDefaultConnectionLookup([]() -> tavro::sql::Connection* {
        throw tavro::AppError(u8("Varsayılan bağlantı bulunamadı."));
    });
    EXPECT_THROW(orphan.open(), tavro::AppError);
    EXPECT_EQ(dialogs.lastMessage(), u8("Varsayılan bağlantı bulunamadı."));
    // The lookup is static and its first form held this fixture's connection, so it must not stay
    // in place for later tests.
    TDDSet::setDefaultConnectionLookup({});
}

TEST_F(TDDSetTest, ChangeQuestionsTellEditingFromModifying) {
    auto ds = openTable(u8("TDD_ITEM"));
    EXPECT_FALSE(ds->HasChanges());
    // Entering edit state already counts as having changes, but nothing is uncommitted until a
    // field gets another value. ADET of the first row is 2, so 4 is a real change.
    ds->edit();
    EXPECT_TRUE(ds->HasChanges());
    EXPECT_FALSE(ds->HasUncommittedChanges());
    ds->fieldByName(u"ADET")->setAsInteger(4);
    EXPECT_TRUE(ds->HasUncommittedChanges());
    ds->cancel();
    EXPECT_FALSE(ds->HasChanges());
}

TEST_F(TDDSetTest, NewGroupRowsTakeDefaultsAndNameTheOnesThatDoNotConvert) {
    TDDTransaction group;
    auto ds = openTable(u8("TDD_ITEM"));
    ds->seteTransaction(&group);
    // Three kinds of default, of which one gives a message. "(abc)" is no integer, so ADET is
    // named and left null; "(Ad)" loses its parentheses and becomes the value; "(newid())" is a
    // server function and is left null without a message.
    ds->fieldByName(u"ADET")->setDefaultExpression(u8("(abc)"));
    ds->fieldByName(u"NAME")->setDefaultExpression(u8("(Ad)"));
    ds->fieldByName(u"NOTE")->setDefaultExpression(u8("(newid())"));
    ds->append();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.lastMessage().startsWith(u8("tTestADET : ")))
        << dialogs.lastMessage().toStdString();
    EXPECT_TRUE(ds->fieldByName(u"ADET")->isNull());
    EXPECT_EQ(ds->fieldByName(u"NAME")->asString(), u8("Ad"));
    EXPECT_TRUE(ds->fieldByName(u"NOTE")->isNull());  // the server's to fill
    ds->cancel();
    ds->seteTransaction(nullptr);
}

TEST_F(TDDSetTest, InsertingADetailOfAnEmptyMasterPostsAMasterRowFirst) {
    TDDSet master(&conn);
    master.setName(u8("tMaster"));
    master.eTableName = u8("TDD_ITEM");
    // Matches no row, so the master opens empty and has no key to hand to a detail.
    master.eFilter = u8("1=0");
    master.open();
    tavro::data::DataSource source(&master);
    TDDSet detail(&conn);
    detail.eTableName = u8("TDD_AUTO");
    detail.eMasterDetayFilter = u8("QTY = :KAYITID");
    detail.setMasterSource(&source);
    detail.open();
    // The master row is made and posted here, before the detail is filled in. That is why the
    // master is checked now: it is back in Browse with one row, and its key is already fixed.
    detail.append();
    EXPECT_EQ(master.state(), DataSetState::Browse);
    EXPECT_EQ(master.recordCount(), 1);
    const int masterKey = master.fieldByName(u"KAYITID")->asInteger();
    // Asks the table itself, since the dataset's own count would also include a row that had not
    // been written.
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM TDD_ITEM WHERE KAYITID = :K"), {{u8("K"), masterKey}})
                  .toInt(),
              1);
    detail.fieldByName(u"NAME")->setAsString(u8("Alt"));
    detail.post();
    EXPECT_EQ(scalar(u8("SELECT QTY FROM TDD_AUTO WHERE NAME = 'Alt'")).toInt(), masterKey);
}
