// TDDTransaction on the embedded park: cached group posts write DELETE/INSERT/UPDATE of the
// changed columns in one transaction, a failure rolls everything back and keeps every change for
// a second post, rows read back what the database made, cancel, uncached posts, membership.
#include "dataset/tddtransaction.h"
#include "kit/data/datasource.h"
#include "kit/os/apperror.h"
#include "parkfixture.h"

using namespace tavro::dataset;
using namespace tavro::dataset::testing;
using tavro::data::DataSetState;

namespace {
QString u8(const char* s) { return QString::fromUtf8(s); }

// Every row the database really inserts, updates or deletes in TDD_ITEM leaves a trace row.
class GroupTest : public ParkTest {
  protected:
    void SetUp() override {
        ParkTest::SetUp();
        conn.execute(
            u8("CREATE TABLE TDD_TRACE (N INTEGER PRIMARY KEY AUTOINCREMENT, KIND TEXT, KAYITID "
               "INT)"));
        for (const char* kind : {"INSERT", "UPDATE", "DELETE"}) {
            const QString row = QByteArray(kind) == "DELETE" ? u8("OLD") : u8("NEW");
            tavro::testing::RawDb(park.file())
                .exec(QStringLiteral(
                          "CREATE TRIGGER TDD_TRACE_%1 AFTER %1 ON TDD_ITEM BEGIN INSERT INTO "
                          "TDD_TRACE (KIND, KAYITID) VALUES ('%1', %2.KAYITID); END")
                          .arg(QString::fromLatin1(kind), row));
        }
        group.setCachedUpdates(true);
    }
    void TearDown() override {
        items.seteTransaction(nullptr);
        autos.seteTransaction(nullptr);
    }

    void join(TDDSet& ds, const char* table, const char* name) {
        ds.setConnection(&conn);
        ds.setName(u8(name));
        ds.eTableName = u8(table);
        ds.seteTransaction(&group);
        ds.open();
    }
    QStringList trace() {
        QStringList out;
        for (const auto& r :
             conn.execute(u8("SELECT KIND, KAYITID FROM TDD_TRACE ORDER BY N")).rows)
            out << r[0].toString() + u' ' + r[1].toString();
        return out;
    }

    TDDTransaction group;
    TDDSet items, autos;
};
}  // namespace

TEST_F(GroupTest, InsertEditedBeforePostIsOneInsertOfItsLastColumns) {
    join(items, "TDD_ITEM", "tItems");
    EXPECT_EQ(items.lockType(), tavro::data::LockType::BatchOptimistic);
    items.append();
    const int key = items.fieldByName(u"KAYITID")->asInteger();
    items.fieldByName(u"NAME")->setAsString(u8("Çay"));
    items.fieldByName(u"CODE")->setAsString(u8("T"));
    items.post();
    items.edit();
    items.fieldByName(u"ADET")->setAsInteger(9);
    items.post();
    EXPECT_EQ(items.insertedRecords().size(), 1);
    EXPECT_TRUE(items.updatedRecords().isEmpty());
    EXPECT_TRUE(group.HasChanges());
    EXPECT_TRUE(trace().isEmpty());  // nothing written before the group's post

    // An edit of a row read from the database is an UPDATE of its changed columns only.
    items.first();
    items.edit();
    items.fieldByName(u"NAME")->setAsString(u8("Bilet 2"));
    items.post();
    EXPECT_EQ(items.modifiedFields(items.GetBookmarkValue()), u8("NAME"));

    EXPECT_TRUE(group.Post());
    EXPECT_EQ(trace(), QStringList({u8("INSERT %1").arg(key), u8("UPDATE 1")}));
    const auto row = conn.execute(u8("SELECT NAME, ADET, CODE FROM TDD_ITEM WHERE KAYITID = :K"),
                                  {{u8("K"), key}});
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, 0).toString(), u8("Çay"));
    EXPECT_EQ(row.value(0, 1).toInt(), 9);
    EXPECT_EQ(scalar(u8("SELECT NAME FROM TDD_ITEM WHERE KAYITID = 1")).toString(), u8("Bilet 2"));
    EXPECT_FALSE(group.HasChanges());
    EXPECT_FALSE(items.updatesPending());
}

TEST_F(GroupTest, InsertDeletedBeforePostWritesNoInsert) {
    join(items, "TDD_ITEM", "tItems");
    items.append();
    const QVariant key = items.fieldByName(u"KAYITID")->value();
    items.fieldByName(u"CODE")->setAsString(u8("X"));
    items.post();
    items.deleteRecord();
    EXPECT_TRUE(items.insertedRecords().isEmpty());
    EXPECT_EQ(items.deletedRecords(), QList<QVariant>({QVariant(key.toLongLong())}));
    // A row read from the database and deleted is a DELETE by key.
    items.first();
    items.deleteRecord();
    group.Post();
    EXPECT_EQ(trace(), QStringList({u8("DELETE 1")}));
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM TDD_ITEM")).toInt(), 2);
    EXPECT_EQ(items.recordCount(), 2);
}

TEST_F(GroupTest, FailedWriteRollsBackEverythingAndTheSecondPostRepeatsIt) {
    join(autos, "TDD_AUTO", "tAutos");
    join(items, "TDD_ITEM", "tItems");
    autos.append();
    autos.fieldByName(u"NAME")->setAsString(u8("Dört"));
    autos.post();
    items.first();
    items.edit();
    items.fieldByName(u"CODE")->setAsString(u8("B"));  // taken by row 2
    items.post();
    const int autosBefore = scalar(u8("SELECT COUNT(*) FROM TDD_AUTO")).toInt();

    EXPECT_THROW(group.Post(), tavro::sql::SqlError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM TDD_AUTO")).toInt(), autosBefore);
    EXPECT_TRUE(trace().isEmpty());
    EXPECT_EQ(autos.insertedRecords().size(), 1);
    EXPECT_EQ(items.updatedRecords().size(), 1);
    EXPECT_EQ(items.fieldByName(u"CODE")->asString(), u8("B"));  // the user's value stays

    items.edit();
    items.fieldByName(u"CODE")->setAsString(u8("Q"));
    items.post();
    EXPECT_TRUE(group.Post());
    EXPECT_EQ(scalar(u8("SELECT COUNT(*) FROM TDD_AUTO WHERE NAME = 'Dört'")).toInt(), 1);
    EXPECT_EQ(trace(), QStringList({u8("UPDATE 1")}));
    EXPECT_EQ(scalar(u8("SELECT CODE FROM TDD_ITEM WHERE KAYITID = 1")).toString(), u8("Q"));
}

TEST_F(GroupTest, WrittenRowsReadBackTheDatabasesKeyAndDefaults) {
    join(autos, "TDD_AUTO", "tAutos");
    autos.append();
    autos.fieldByName(u"NAME")->setAsString(u8("Beş"));
    autos.fieldByName(u"QTY")->setAsInteger(5);
    autos.post();
    EXPECT_TRUE(autos.fieldByName(u"ID")->isNull());
    group.Post();
    EXPECT_EQ(autos.state(), DataSetState::Browse);
    const QVariant id = autos.fieldByName(u"ID")->value();
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(scalar(u8("SELECT NAME FROM TDD_AUTO WHERE ID = :I"), {{u8("I"), id}}).toString(),
              u8("Beş"));
    EXPECT_FALSE(autos.fieldByName(u"STAMP")->isNull());

    // Rows far apart are read back too: values triggers wrote after the INSERT and the UPDATE.
    tavro::testing::RawDb raw(park.file());
    raw.exec(
        u8("CREATE TRIGGER TDD_ITEM_NOTE AFTER UPDATE OF NAME ON TDD_ITEM BEGIN "
           "UPDATE TDD_ITEM SET NOTE = 'tetik' WHERE KAYITID = NEW.KAYITID; END"));
    raw.exec(
        u8("CREATE TRIGGER TDD_ITEM_NEW AFTER INSERT ON TDD_ITEM BEGIN "
           "UPDATE TDD_ITEM SET NOTE = 'yeni' WHERE KAYITID = NEW.KAYITID; END"));
    join(items, "TDD_ITEM", "tItems");
    items.first();
    items.edit();
    items.fieldByName(u"NAME")->setAsString(u8("Bilet 3"));
    items.post();
    items.append();
    items.fieldByName(u"KAYITID")->setAsInteger(5000);
    items.fieldByName(u"CODE")->setAsString(u8("F"));
    items.post();
    group.Post();
    EXPECT_EQ(items.fieldByName(u"NOTE")->asString(), u8("yeni"));
    items.first();
    EXPECT_EQ(items.fieldByName(u"NOTE")->asString(), u8("tetik"));

    // The numbered row can be edited and written again.
    autos.edit();
    autos.fieldByName(u"QTY")->setAsInteger(6);
    autos.post();
    group.Post();
    EXPECT_EQ(scalar(u8("SELECT QTY FROM TDD_AUTO WHERE ID = :I"), {{u8("I"), id}}).toInt(), 6);
}

TEST_F(GroupTest, CancelDiscardsEveryLocalChange) {
    join(items, "TDD_ITEM", "tItems");
    items.first();
    items.edit();
    items.fieldByName(u"NAME")->setAsString(u8("Geçici"));
    items.post();
    items.last();
    items.deleteRecord();
    items.append();
    items.fieldByName(u"CODE")->setAsString(u8("Y"));
    items.post();
    EXPECT_FALSE(group.Cancel());
    EXPECT_FALSE(group.HasChanges());
    EXPECT_EQ(items.recordCount(), 3);
    items.first();
    EXPECT_EQ(items.fieldByName(u"NAME")->asString(), u8("Bilet"));
    group.Post();
    EXPECT_TRUE(trace().isEmpty());
}

TEST_F(GroupTest, UncachedPostWritesPendingEditsMastersFirst) {
    group.setCachedUpdates(false);
    // The detail joins first; its master is still posted before it.
    tavro::data::DataSource source(&autos);
    items.setMasterSource(&source);
    items.eMasterDetayFilter = u8("RESID = :ID");
    autos.setConnection(&conn);
    autos.eTableName = u8("TDD_AUTO");
    autos.open();
    join(items, "TDD_ITEM", "tDetail");
    join(autos, "TDD_AUTO", "tMaster");
    EXPECT_EQ(items.lockType(), tavro::data::LockType::Optimistic);
    QStringList order;
    autos.BeforePost = [&](tavro::data::DataSet&) { order << u8("master"); };
    items.BeforePost = [&](tavro::data::DataSet&) { order << u8("detail"); };
    autos.first();
    autos.edit();
    autos.fieldByName(u"QTY")->setAsInteger(7);
    items.append();
    items.fieldByName(u"CODE")->setAsString(u8("K"));
    EXPECT_TRUE(group.Post());
    EXPECT_EQ(order, QStringList({u8("master"), u8("detail")}));
    EXPECT_EQ(trace(),
              QStringList({u8("INSERT %1").arg(items.fieldByName(u"KAYITID")->asInteger())}));
    EXPECT_EQ(scalar(u8("SELECT QTY FROM TDD_AUTO WHERE ID = 1")).toInt(), 7);
    // Written at once, so nothing is left waiting.
    EXPECT_FALSE(group.HasChanges());
}

TEST_F(GroupTest, MembershipAndFindByExactName) {
    join(items, "TDD_ITEM", "tItems");
    join(autos, "TDD_AUTO", "tAutos");
    EXPECT_EQ(group.DatasetCount(), 2);
    EXPECT_EQ(group.FindDataSet(u8("tAutos")), &autos);
    EXPECT_EQ(group.FindDataSet(u8("TAUTOS")), nullptr);
    TDDTransaction other;
    autos.seteTransaction(&other);
    EXPECT_EQ(group.DatasetCount(), 1);
    EXPECT_EQ(other.DatasetCount(), 1);
    autos.seteTransaction(nullptr);
    EXPECT_EQ(other.DatasetCount(), 0);

    // Open and close as a unit; a member without a table is skipped.
    TDDSet noTable(&conn);
    noTable.seteTransaction(&group);
    group.Close();
    EXPECT_FALSE(items.active());
    group.Open();
    EXPECT_TRUE(items.active());
    EXPECT_FALSE(noTable.active());
    noTable.seteTransaction(nullptr);

    group.setReadOnly(true);
    items.first();
    EXPECT_FALSE(group.Post());
    EXPECT_FALSE(group.HasChanges());
}
