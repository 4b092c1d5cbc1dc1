// The simulator on the wire: lines beyond the protocol's limit, unnumbered requests, and the
// cashier's password in every shape a log-in line can take.
#include <gtest/gtest.h>

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "kit/net/lineprotocol.h"
#include "sim/fiscal/fiscalserver.h"
#include "tests/sim/qtapp.h"

using namespace Qt::StringLiterals;
using tavro::net::line::kMaxLine;

namespace {

class Wire : public ::testing::Test {
  protected:
    void SetUp() override {
        tavro::testing::ensureQtApp();
        ASSERT_TRUE(dir.isValid());
        tavro::sim::ServerOptions o;
        o.journalPath = dir.filePath(u"journal.log"_s);
        o.cashierPassword = u"s3cr3t"_s;
        sim = std::make_unique<tavro::sim::InProcessSimulator>(o);
        ASSERT_TRUE(sim->start()) << sim->errorString().toStdString();
    }
    std::unique_ptr<QTcpSocket> open() {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(u"127.0.0.1"_s, sim->port());
        EXPECT_TRUE(s->waitForConnected(3000));
        return s;
    }
    // Sends `bytes` and returns every reply line until the simulator closes the connection or
    // `lines` replies came.
    static QList<QByteArray> send(QTcpSocket& s, const QByteArray& bytes, int lines) {
        s.write(bytes);
        s.flush();
        QList<QByteArray> out;
        while (out.size() < lines) {
            while (s.canReadLine() && out.size() < lines) out << s.readLine().chopped(1);
            if (out.size() >= lines || s.state() != QAbstractSocket::ConnectedState) break;
            if (!s.waitForReadyRead(3000)) break;
        }
        while (s.canReadLine() && out.size() < lines) out << s.readLine().chopped(1);
        return out;
    }
    static bool closedByPeer(QTcpSocket& s) {
        return s.state() == QAbstractSocket::UnconnectedState || s.waitForDisconnected(3000);
    }
    QByteArray journal() const {
        QFile f(dir.filePath(u"journal.log"_s));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    std::unique_ptr<tavro::sim::InProcessSimulator> sim;
};

// A line past the limit was cut and its tail run as the next request ("quit" stopped the
// simulator, a long EBelge line opened a receipt): now it is refused whole and its connection
// closed, whatever follows it.
TEST_F(Wire, LongLineIsRefusedWholeAndTheConnectionClosed) {
    const QByteArray a(kMaxLine + 1, 'A');
    const QByteArray ebelge = "1\tEBelge\t0\t" + QByteArray(120000, 'x') + "\n2\tFisBaslat\n";
    const std::pair<const char*, QByteArray> cases[] = {
        {"65,537 bytes, then quit", a + "1\tquit\n"},
        {"quit as the cut-off tail", QByteArray(kMaxLine, 'A') + "1\tquit\n"},
        {"a long EBelge, then FisBaslat", ebelge},
        {"no line feed at all", QByteArray(kMaxLine + 100, 'B')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        auto s = open();
        const QList<QByteArray> replies = send(*s, bytes, 2);
        ASSERT_EQ(replies.size(), 1);
        EXPECT_EQ(replies[0], u"0\tERR\tİstek satırı çok uzun."_s.toUtf8());
        EXPECT_TRUE(closedByPeer(*s));
    }
    EXPECT_TRUE(sim->isRunning());
    EXPECT_FALSE(journal().contains("\"op\""));  // nothing ran

    // The limit itself still goes through.
    auto s = open();
    const QByteArray head = "7\tEBelge\t0\t";
    const QByteArray exact = head + QByteArray(kMaxLine - head.size(), 'x') + '\n';
    const QList<QByteArray> replies = send(*s, exact, 1);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_TRUE(replies[0].startsWith("7\tERR\t")) << replies[0].left(80).constData();
}

TEST_F(Wire, EveryReplyCarriesItsRequestsNumber) {
    auto s = open();
    const QList<QByteArray> replies =
        send(*s, "41\tProtokol\t2\nProtokol\t2\n42\tBaglantiDurumu\n\n43\n", 5);
    ASSERT_EQ(replies.size(), 5);
    EXPECT_TRUE(replies[0].startsWith("41\tOK\t"));
    EXPECT_TRUE(replies[1].startsWith("0\tERR\t"));  // the old, unnumbered form
    EXPECT_EQ(replies[2], u"42\tERR\tBağlı değil."_s.toUtf8());
    EXPECT_TRUE(replies[3].startsWith("0\tERR\t"));
    EXPECT_TRUE(replies[4].startsWith("0\tERR\t"));  // a number and no operation
}

// The journal and the replies never carry the password, whatever the log-in line looks like.
TEST_F(Wire, PasswordOfAMalformedLogInReachesNeitherJournalNorReply) {
    const char* lines[] = {
        "3\tKasiyerGiris\ts3cr3t\n",        // one argument
        "4\tKasiyerGiris\ts3cr3t\t7\n",     // swapped
        "5\tkasiyergiris\t7\ts3cr3t\n",     // other letter case
        "6\tKasiyerGiris \t7\ts3cr3t\n",    // trailing blank
        "7\tKasiyerGiris\t7\ts3cr3t\tx\n",  // one too many
        "8\tKasiyerGiris\t 7\ts3cr3t\n",    // blank before the code
        "9\tKasiyerGiris\t7\ts3cr3t\n",     // the right shape, for comparison
    };
    auto s = open();
    ASSERT_EQ(send(*s, "1\tBaglan\t127.0.0.1\t4444\tT1\n", 1).size(), 1);
    for (const char* line : lines) {
        const QList<QByteArray> reply = send(*s, line, 1);
        ASSERT_EQ(reply.size(), 1) << line;
        EXPECT_FALSE(reply[0].contains("s3cr3t")) << line << reply[0].constData();
    }
    const QByteArray j = journal();
    EXPECT_FALSE(j.contains("s3cr3t")) << j.constData();
    EXPECT_TRUE(j.contains(R"("args":["7","***"])")) << j.constData();
    EXPECT_EQ(j.count("\"ok\":true"), 2);  // Baglan and the right log-in only
}

}  // namespace
