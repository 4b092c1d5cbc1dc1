// The tavro-fiscal-sim tool as the demo starts it: port announcement, journal, password
// masking, and the two ways it stops.
#include <gtest/gtest.h>

#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "kit/fiscal/tyazarkasa.h"
#include "tests/sim/qtapp.h"

using tavro::fiscal::TYazarKasa;
using namespace Qt::StringLiterals;

namespace {

class SimTool : public ::testing::Test {
  protected:
    void SetUp() override {
        tavro::testing::ensureQtApp();
        ASSERT_TRUE(dir.isValid());
        journal = dir.filePath(u"journal.log"_s);
    }
    void TearDown() override {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }
    // Starts the tool on a free port; returns the port it announced.
    quint16 start(const QStringList& extra) {
        proc.start(QString::fromUtf8(TAVRO_FISCAL_SIM),
                   QStringList{u"0"_s, u"--journal"_s, journal} + extra);
        if (!proc.waitForStarted(5000)) return 0;
        while (!proc.canReadLine())
            if (!proc.waitForReadyRead(5000)) return 0;
        const QByteArray first = proc.readLine().trimmed();
        if (!first.startsWith("PORT ")) return 0;
        return quint16(first.mid(5).toUInt());
    }
    QByteArray journalText() const {
        QFile f(journal);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString journal;
    QProcess proc;
};

TEST_F(SimTool, ServesJournalsMasksAndQuitsOnRequest) {
    const quint16 port = start({u"--cashier-password"_s, u"s3cr3t"_s});
    ASSERT_NE(port, 0);

    TYazarKasa yk;
    ASSERT_TRUE(yk.Baglan(u"127.0.0.1"_s, port, u"T9"_s).Basarili);
    EXPECT_FALSE(yk.KasiyerGiris(3, u"yanlış"_s).Basarili);
    EXPECT_TRUE(yk.KasiyerGiris(3, u"s3cr3t"_s).Basarili);

    QTcpSocket raw;
    raw.connectToHost(u"127.0.0.1"_s, port);
    ASSERT_TRUE(raw.waitForConnected(3000));
    raw.write("1\tquit\n");
    ASSERT_TRUE(raw.waitForBytesWritten(3000));
    ASSERT_TRUE(proc.waitForFinished(5000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);

    const QByteArray text = journalText();
    EXPECT_TRUE(text.contains(R"("args":["3","***"])")) << text.constData();
    EXPECT_TRUE(text.contains(R"("op":"quit")"));
    const QByteArray output = proc.readAllStandardOutput() + proc.readAllStandardError();
    for (const QByteArray& secret : {QByteArray("s3cr3t"), u"yanlış"_s.toUtf8()}) {
        EXPECT_FALSE(text.contains(secret));
        EXPECT_FALSE(output.contains(secret));
    }
}

TEST_F(SimTool, FailsWhenToldAndStopsCleanlyOnSigterm) {
    const quint16 port = start({u"--fail-after"_s, u"1"_s});
    ASSERT_NE(port, 0);
    TYazarKasa yk;
    ASSERT_TRUE(yk.Baglan(u"127.0.0.1"_s, port, u"T1"_s).Basarili);
    const auto refused = yk.KasiyerGiris(3, {});
    EXPECT_FALSE(refused.Basarili);
    EXPECT_TRUE(refused.Mesaj.contains(u"arızalı")) << refused.Mesaj.toStdString();
    proc.terminate();
    ASSERT_TRUE(proc.waitForFinished(5000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);
    EXPECT_TRUE(journalText().contains(R"("op":"Baglan")"));
}

// The simulator takes no calls from the network, only from this machine's loopback.
TEST_F(SimTool, ListensOnLoopbackOnly) {
    const quint16 port = start({});
    ASSERT_NE(port, 0);
    QHostAddress outside;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) outside = a;
    if (outside.isNull()) GTEST_SKIP() << "no address besides loopback on this machine";
    QTcpSocket s;
    s.connectToHost(outside, port);
    EXPECT_FALSE(s.waitForConnected(2000)) << outside.toString().toStdString();
}

TEST_F(SimTool, RejectsABadCommandLine) {
    for (const QStringList& args :
         {QStringList{u"yok"_s}, QStringList{u"0"_s, u"--fail-after"_s, u"-1"_s},
          QStringList{u"70000"_s}}) {
        QProcess p;
        p.start(QString::fromUtf8(TAVRO_FISCAL_SIM), args);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
}

}  // namespace
