// Several connections on one SQLite file, as several booths on one park: waiting for a lock
// follows the command time-out, a transaction takes the write lock with its first statement, a
// routine takes it before it reads, and checkpoints happen off the connections' threads.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "kit/sql/checkpointer.h"
#include "kit/sql/connection.h"
#include "kit/sql/routines.h"
#include "kit/sql/sqlite.h"

using namespace tavro::sql;

namespace {

class ManyConnections : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Park.db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        lite::execScript(db, QStringLiteral("PRAGMA journal_mode = WAL; CREATE TABLE T (ID INTEGER "
                                            "PRIMARY KEY, N INT, PAD TEXT)"));
        sqlite3_close(db);
        for (Connection* c : {&a, &b}) c->setConnectionString(string());
    }

    QString string() const { return QStringLiteral("Provider=SQLite;Data Source=") + path; }
    int count(Connection& c) {
        return c.execute(QStringLiteral("SELECT COUNT(*) FROM T")).scalar().toInt();
    }

    QTemporaryDir dir;
    QString path;
    Connection a{QStringLiteral("a")}, b{QStringLiteral("b")};
};

}  // namespace

TEST_F(ManyConnections, AWriteWaitsAsLongAsItsCommandTimeOut) {
    a.beginTransaction();
    a.execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
    b.setCommandTimeout(1);
    QElapsedTimer t;
    t.start();
    try {
        b.execute(QStringLiteral("INSERT INTO T (N) VALUES (2)"));
        ADD_FAILURE() << "wrote past another connection's lock";
    } catch (const SqlError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("kilitli"))) << e.text().toStdString();
    }
    // One second, not a fixed wait of its own.
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_LT(t.elapsed(), 4000);
    a.commit();
    b.execute(QStringLiteral("INSERT INTO T (N) VALUES (2)"));
    EXPECT_EQ(count(b), 2);
}

TEST_F(ManyConnections, ATransactionTakesTheLockWithItsFirstStatement) {
    a.beginTransaction();
    b.setCommandTimeout(1);
    // Nothing has run in a's transaction yet: b writes at once.
    b.execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"));
    a.execute(QStringLiteral("SELECT COUNT(*) FROM T"));
    EXPECT_THROW(b.execute(QStringLiteral("INSERT INTO T (N) VALUES (2)")), SqlError);
    a.execute(QStringLiteral("INSERT INTO T (N) VALUES (3)"));
    a.rollback();
    EXPECT_EQ(count(b), 1);
    // A transaction that never ran a statement commits as nothing.
    a.beginTransaction();
    a.commit();
    EXPECT_FALSE(a.inTransaction());
}

TEST_F(ManyConnections, ARoutineAloneTakesTheWriteLockBeforeItReads) {
    // Reads, lets another booth try to commit, then writes what it read plus one. Read first
    // and locked late, the other booth's commit would come between and the write would fail
    // with SQLITE_BUSY_SNAPSHOT, which no wait cures.
    ProcedureDef def;
    def.name = QStringLiteral("TEST_READ_THEN_WRITE");
    def.params = {QStringLiteral("@PATH")};
    def.fn = [](ProcedureCall& call) {
        const qint64 n =
            lite::scalar(call.db, QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong();
        sqlite3* other = nullptr;
        sqlite3_open(call.arg(QStringLiteral("@PATH")).toString().toUtf8().constData(), &other);
        const int otherRc =
            sqlite3_exec(other, "INSERT INTO T (N) VALUES (99)", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        lite::exec(call.db, QStringLiteral("INSERT INTO T (N) VALUES (?1)"), {n + 1});
        ResultSet rs;
        rs.addColumn(QStringLiteral("OTHER"));
        rs.rows.append(QVariantList{otherRc});
        return rs;
    };
    RoutineRegistry::global().addProcedure(def);
    const ResultSet rs =
        a.callProcedure(QStringLiteral("TEST_READ_THEN_WRITE"), {{QStringLiteral("@PATH"), path}});
    EXPECT_EQ(rs.value(0, 0).toInt(), SQLITE_BUSY);  // the other booth waited for the lock
    EXPECT_EQ(b.execute(QStringLiteral("SELECT N FROM T")).scalar().toInt(), 1);
}

TEST_F(ManyConnections, ConcurrentReadThenWriteTransactionsAllCommit) {
    constexpr int kThreads = 4, kEach = 40;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Connection c(QStringLiteral("t%1").arg(t));
            c.setConnectionString(string());
            for (int i = 0; i < kEach; ++i) {
                try {
                    c.beginTransaction();
                    const int n =
                        c.execute(QStringLiteral("SELECT COUNT(*) FROM T")).scalar().toInt();
                    c.execute(
                        QStringLiteral("INSERT INTO T (N, PAD) VALUES (:N, :P)"),
                        {{QStringLiteral("N"), n}, {QStringLiteral("P"), QString(500, u'x')}});
                    c.commit();
                } catch (const SqlError&) {
                    c.rollback();
                    ++failures;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(count(a), kThreads * kEach);
    // Each transaction saw all earlier ones: the counts it read are all different.
    EXPECT_EQ(a.execute(QStringLiteral("SELECT COUNT(DISTINCT N) FROM T")).scalar().toInt(),
              kThreads * kEach);
}

TEST_F(ManyConnections, TheLogIsCopiedOffTheConnectionsThread) {
    Checkpointer::instance().setTimings(20, 200);
    EXPECT_EQ(lite::scalar(a.sqliteHandle(), QStringLiteral("PRAGMA wal_autocheckpoint")).toInt(),
              0);
    const int before = Checkpointer::instance().completed(path);
    a.beginTransaction();
    for (int i = 0; i < 200; ++i)
        a.execute(QStringLiteral("INSERT INTO T (N, PAD) VALUES (:N, :P)"),
                  {{QStringLiteral("N"), i}, {QStringLiteral("P"), QString(1000, u'y')}});
    a.commit();
    ASSERT_TRUE(Checkpointer::instance().waitForMore(path, before, 5000));
    // The database file alone, without its log, now holds the rows.
    const QString copy = dir.filePath(QStringLiteral("Copy.db"));
    ASSERT_TRUE(QFile::copy(path, copy));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(copy.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(lite::scalar(db, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 200);
    sqlite3_close(db);
    Checkpointer::instance().setTimings(100, 1000);
}
