// SqlDataSet on an SQLite file through Connection: reading with metadata, writing back at once
// and in batches, and what happens when the database refuses.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "kit/data/datasource.h"
#include "kit/data/memtable.h"
#include "kit/data/sqldataset.h"
#include "kit/os/apperror.h"
#include "parkdb/parkdb.h"

using namespace tavro;
using namespace tavro::data;
using tavro::sql::Connection;

namespace {

class SqlFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("t.db"));
        QFile file(path);  // the connection opens existing files only; SQLite takes an empty one
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        const QString cs = QStringLiteral("Provider=SQLite;Data Source=%1").arg(path);
        db.setConnectionString(cs);
        other.setConnectionString(cs);
        for (const char* s :
             {"CREATE TABLE KISI (ID INTEGER PRIMARY KEY AUTOINCREMENT, AD NVARCHAR(50) NOT NULL "
              "UNIQUE, "
              "YAS INT DEFAULT 18, [AD SOYAD] NVARCHAR(100))",
              "CREATE TABLE BILET (KOD NVARCHAR(10) NOT NULL PRIMARY KEY, RESID INT NOT NULL, "
              "FIYAT FLOAT)",
              "CREATE TABLE NOTLAR (METIN NVARCHAR(100))",
              "CREATE TABLE [SIRA TABLO] (ID INTEGER PRIMARY KEY, [ORDER] NVARCHAR(10), [C D] INT)",
              "INSERT INTO KISI (AD, YAS) VALUES ('Ayşe', 30)",
              "INSERT INTO KISI (AD, YAS) VALUES ('Burak', 25)",
              "INSERT INTO BILET VALUES ('B1', 1, 10.5)", "INSERT INTO BILET VALUES ('B2', 1, 20)",
              "INSERT INTO BILET VALUES ('B3', 2, 30)", "INSERT INTO NOTLAR VALUES ('x')"})
            db.execute(QString::fromUtf8(s));
    }
    QVariant scalar(const char* sql) { return other.execute(QString::fromUtf8(sql)).scalar(); }
    void openKisi(SqlDataSet& q) {
        q.setConnection(&db);
        q.setCommandText(QStringLiteral("SELECT * FROM KISI ORDER BY ID"));
        q.open();
    }

    QTemporaryDir dir;
    Connection db{QStringLiteral("data_main")};
    Connection other{QStringLiteral("data_other")};
};

}  // namespace

TEST_F(SqlFixture, FieldsComeFromTheColumnDescriptions) {
    SqlDataSet q(&db);
    q.setCommandText(QStringLiteral("SELECT * FROM KISI WHERE YAS >= :minYas ORDER BY ID"));
    EXPECT_EQ(q.paramNames(), QStringList{QStringLiteral("minYas")});
    q.setParam(QStringLiteral("MINYAS"), 26);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.tableName().compare(u"KISI", Qt::CaseInsensitive), 0);
    EXPECT_EQ(q.keyFields(), QStringList{QStringLiteral("ID")});
    const Field* id = q.fieldByName(u"ID");
    EXPECT_TRUE(id->autoIncrement());
    EXPECT_EQ(id->dataType(), FieldType::ftAutoInc);
    EXPECT_EQ(q.fieldByName(u"AD")->dataType(), FieldType::ftWideString);
    EXPECT_EQ(q.fieldByName(u"AD")->size(), 50);
    EXPECT_EQ(q.fieldByName(u"AD")->asString(), u"Ayşe");
    // Parameters are values, never text of the statement.
    q.close();
    q.setParam(QStringLiteral("minYas"), QStringLiteral("0 OR 1=1"));
    q.open();
    EXPECT_EQ(q.recordCount(), 0);
}

TEST_F(SqlFixture, InsertUpdateDeleteRoundTrips) {
    SqlDataSet q;
    openKisi(q);
    q.append();
    q.fieldByName(u"AD")->setAsString(QStringLiteral("Cem"));
    q.fieldByName(u"AD SOYAD")->setAsString(QStringLiteral("Cem Can"));
    q.post();
    const int id = q.fieldByName(u"ID")->asInteger();
    EXPECT_EQ(id, 3);                                   // the database's key, read back
    EXPECT_EQ(q.fieldByName(u"YAS")->asInteger(), 18);  // the column default, read back
    EXPECT_EQ(scalar("SELECT [AD SOYAD] FROM KISI WHERE ID = 3").toString(), u"Cem Can");

    q.edit();
    q.fieldByName(u"YAS")->setAsInteger(41);
    q.post();
    EXPECT_EQ(scalar("SELECT YAS FROM KISI WHERE ID = 3").toInt(), 41);

    q.deleteRecord();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KISI").toInt(), 2);
    EXPECT_EQ(q.recordCount(), 2);
}

TEST_F(SqlFixture, NamesFromTheMetadataAreBracketed) {
    SqlDataSet q(&db);
    q.setCommandText(QStringLiteral("SELECT * FROM [SIRA TABLO]"));
    q.open();
    q.append();
    q.fieldByName(u"ORDER")->setAsString(QStringLiteral("x"));
    q.fieldByName(u"C D")->setAsInteger(1);
    q.post();
    q.edit();
    q.fieldByName(u"ORDER")->setAsString(QStringLiteral("y"));
    q.post();
    EXPECT_EQ(scalar("SELECT [ORDER] FROM [SIRA TABLO] WHERE [C D] = 1").toString(), u"y");
    q.deleteRecord();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM [SIRA TABLO]").toInt(), 0);
}

TEST_F(SqlFixture, UpdateWritesOnlyTheChangedColumns) {
    SqlDataSet q;
    openKisi(q);
    other.execute(QStringLiteral("UPDATE KISI SET AD = 'Ayla' WHERE ID = 1"));
    q.edit();
    q.fieldByName(u"YAS")->setAsInteger(31);
    q.post();
    // Another booth's change to a column we did not touch survives.
    EXPECT_EQ(scalar("SELECT AD FROM KISI WHERE ID = 1").toString(), u"Ayla");
    EXPECT_EQ(scalar("SELECT YAS FROM KISI WHERE ID = 1").toInt(), 31);
    EXPECT_EQ(q.fieldByName(u"AD")->asString(), u"Ayla");  // read back after the write
}

TEST_F(SqlFixture, ConstraintViolationKeepsTheInsertAndTheValues) {
    SqlDataSet q;
    openKisi(q);
    q.append();
    q.fieldByName(u"AD")->setAsString(QStringLiteral("Ayşe"));
    q.fieldByName(u"YAS")->setAsInteger(50);
    try {
        q.post();
        FAIL() << "duplicate accepted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.text().contains(u"UNIQUE", Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_EQ(q.state(), DataSetState::Insert);
    EXPECT_EQ(q.fieldByName(u"AD")->asString(), u"Ayşe");
    EXPECT_EQ(q.fieldByName(u"YAS")->asInteger(), 50);
    EXPECT_EQ(q.recordCount(), 2);
    q.fieldByName(u"AD")->setAsString(QStringLiteral("Deniz"));
    q.post();
    EXPECT_EQ(scalar("SELECT YAS FROM KISI WHERE AD = 'Deniz'").toInt(), 50);
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(SqlFixture, RowsGoneFromTheDatabaseAreReportedNotIgnored) {
    SqlDataSet q;
    openKisi(q);
    other.execute(QStringLiteral("DELETE FROM KISI WHERE ID = 1"));
    q.edit();
    q.fieldByName(u"YAS")->setAsInteger(99);
    EXPECT_THROW(q.post(), AppError);
    EXPECT_EQ(q.state(), DataSetState::Edit);
    q.cancel();
    EXPECT_THROW(q.deleteRecord(), AppError);
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_THROW(q.refreshRecord(), AppError);
}

TEST_F(SqlFixture, ResultsWithoutATableKeyAreNotWritten) {
    for (const char* text :
         {"SELECT AD, YAS FROM KISI", "SELECT * FROM NOTLAR", "SELECT COUNT(*) AS N FROM KISI"}) {
        SqlDataSet q(&db);
        q.setCommandText(QString::fromLatin1(text));
        q.open();
        q.edit();
        Field* f = q.field(q.fieldCount() - 1);
        if (!f->readOnly()) f->setValue(QStringLiteral("7"));
        try {
            q.post();
            FAIL() << text;
        } catch (const AppError& e) {
            EXPECT_EQ(e.text(), u"Bu kayıt güncellenemez: tablo anahtarı bulunamadı.") << text;
        }
        EXPECT_EQ(q.state(), DataSetState::Edit) << text;
        q.cancel();
    }
    EXPECT_EQ(scalar("SELECT METIN FROM NOTLAR").toString(), u"x");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KISI WHERE YAS = 7").toInt(), 0);
}

TEST_F(SqlFixture, ReadOnlyLockRefusesChanges) {
    SqlDataSet q;
    q.setLockType(LockType::ReadOnly);
    openKisi(q);
    EXPECT_THROW(q.edit(), AppError);
    EXPECT_THROW(q.append(), AppError);
    EXPECT_THROW(q.deleteRecord(), AppError);
    EXPECT_EQ(q.state(), DataSetState::Browse);
}

TEST_F(SqlFixture, BatchChangesWaitForUpdateBatch) {
    SqlDataSet q;
    q.setLockType(LockType::BatchOptimistic);
    openKisi(q);
    q.edit();
    q.fieldByName(u"YAS")->setAsInteger(31);
    q.post();
    q.next();
    q.deleteRecord();
    q.appendRecord({QVariant(), QStringLiteral("Cem"), 20});
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KISI").toInt(), 2);
    EXPECT_EQ(scalar("SELECT YAS FROM KISI WHERE ID = 1").toInt(), 30);
    q.first();
    EXPECT_EQ(q.fieldByName(u"YAS")->oldValue().toInt(), 30);  // as read from the database

    q.updateBatch();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(scalar("SELECT YAS FROM KISI WHERE ID = 1").toInt(), 31);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KISI WHERE ID = 2").toInt(), 0);
    EXPECT_EQ(scalar("SELECT YAS FROM KISI WHERE AD = 'Cem'").toInt(), 20);
    q.last();
    EXPECT_EQ(q.fieldByName(u"ID")->asInteger(),
              scalar("SELECT ID FROM KISI WHERE AD = 'Cem'").toInt());
}

TEST_F(SqlFixture, CancelBatchUndoesEveryPendingChange) {
    SqlDataSet q;
    q.setLockType(LockType::BatchOptimistic);
    openKisi(q);
    q.edit();
    q.fieldByName(u"YAS")->setAsInteger(31);
    q.post();
    q.next();
    q.deleteRecord();
    q.appendRecord({QVariant(), QStringLiteral("Cem"), 20});
    q.cancelBatch();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.recordCount(), 2);
    q.first();
    EXPECT_EQ(q.fieldByName(u"YAS")->asInteger(), 30);
    q.next();
    EXPECT_EQ(q.fieldByName(u"AD")->asString(), u"Burak");
    q.updateBatch();  // nothing left to write
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KISI").toInt(), 2);
}

TEST_F(SqlFixture, AcceptBatchConfirmsWithoutWriting) {
    SqlDataSet q;
    q.setLockType(LockType::BatchOptimistic);
    openKisi(q);
    q.edit();
    q.fieldByName(u"YAS")->setAsInteger(31);
    q.post();
    q.next();
    q.deleteRecord();
    q.acceptBatch();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(u"YAS")->oldValue().toInt(), 31);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KISI").toInt(), 2);  // writing was the caller's part
}

TEST_F(SqlFixture, FailedBatchWritesNothingAndCanBeRepeated) {
    SqlDataSet q;
    q.setLockType(LockType::BatchOptimistic);
    openKisi(q);
    q.edit();
    q.fieldByName(u"YAS")->setAsInteger(31);
    q.post();
    q.appendRecord({QVariant(), QStringLiteral("Cem"), 20});
    q.appendRecord({QVariant(), QStringLiteral("Burak"), 21});  // violates UNIQUE(AD)
    EXPECT_THROW(q.updateBatch(), AppError);
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(scalar("SELECT YAS FROM KISI WHERE ID = 1").toInt(), 30);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KISI").toInt(), 2);
    q.last();
    q.edit();
    q.fieldByName(u"AD")->setAsString(QStringLiteral("Banu"));
    q.post();
    q.updateBatch();
    EXPECT_EQ(scalar("SELECT YAS FROM KISI WHERE ID = 1").toInt(), 31);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KISI").toInt(), 4);
}

TEST_F(SqlFixture, RefreshRecordRereadsTheCurrentRow) {
    SqlDataSet q;
    openKisi(q);
    q.next();
    other.execute(QStringLiteral("UPDATE KISI SET YAS = 26 WHERE ID = 2"));
    EXPECT_EQ(q.fieldByName(u"YAS")->asInteger(), 25);
    q.refreshRecord();
    EXPECT_EQ(q.fieldByName(u"YAS")->asInteger(), 26);
    EXPECT_EQ(q.recNo(), 2);
    other.execute(QStringLiteral("INSERT INTO KISI (AD) VALUES ('Cem')"));
    q.requery();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.recNo(), 2);
}

TEST_F(SqlFixture, DetailWithMasterParametersRequeries) {
    MemTable rez;
    rez.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger);
    rez.open();
    rez.appendRecord({1});
    rez.appendRecord({2});
    rez.first();
    DataSource src(&rez);
    SqlDataSet bilet(&db);
    bilet.setCommandText(QStringLiteral("SELECT * FROM BILET WHERE RESID = :ID ORDER BY KOD"));
    bilet.setMasterSource(&src);
    bilet.open();
    EXPECT_EQ(bilet.recordCount(), 2);
    rez.next();
    EXPECT_EQ(bilet.recordCount(), 1);
    EXPECT_EQ(bilet.fieldByName(u"KOD")->asString(), u"B3");
    EXPECT_EQ(bilet.keyFields(), QStringList{QStringLiteral("KOD")});
}

TEST_F(SqlFixture, DeclaredFieldsAreKeptAndMustExist) {
    SqlDataSet q(&db);
    FieldDef ad;
    ad.name = QStringLiteral("AD");
    ad.type = FieldType::ftWideString;
    ad.size = 100;
    q.fieldDefs().append(ad);
    q.setCommandText(QStringLiteral("SELECT * FROM KISI"));
    q.open();
    EXPECT_EQ(q.fieldCount(), 1);
    EXPECT_EQ(q.fieldByName(u"AD")->size(), 100);
    Field* kept = q.fieldByName(u"AD");
    q.close();
    q.open();
    EXPECT_EQ(q.fieldByName(u"AD"), kept);  // the same object across re-opening
    q.close();
    FieldDef missing;
    missing.name = QStringLiteral("YOK");
    missing.type = FieldType::ftInteger;
    q.fieldDefs().append(missing);
    EXPECT_THROW(q.open(), AppError);
    EXPECT_FALSE(q.active());
}

TEST_F(SqlFixture, OpenWithoutConnectionTextOrTableIsRefused) {
    SqlDataSet none;
    none.setCommandText(QStringLiteral("SELECT 1"));
    EXPECT_THROW(none.open(), AppError);
    SqlDataSet empty(&db);
    EXPECT_THROW(empty.open(), AppError);
    SqlDataSet bad(&db);
    bad.setCommandText(QStringLiteral("SELECT * FROM YOK_TABLO"));
    EXPECT_THROW(bad.open(), AppError);
    EXPECT_FALSE(bad.active());
}

TEST_F(SqlFixture, StoredProcedureOutputIsReadBack) {
    parkdb::installEmbeddedPlatform();
    SqlStoredProc sp(&db);
    sp.setProcedureName(QStringLiteral("SPREADID2"));
    sp.setProcParam(QStringLiteral("TABLENAME"), QStringLiteral("KISI"));
    sp.setProcParam(QStringLiteral("@FIELDNAME"), QStringLiteral("ID"));
    sp.setProcParam(QStringLiteral("@ID"), QVariant(), true);
    sp.execProc();
    EXPECT_EQ(sp.procParam(QStringLiteral("ID")).toInt(), 3);
    sp.execProc();
    EXPECT_EQ(sp.procParam(QStringLiteral("@ID")).toInt(), 4);
}
