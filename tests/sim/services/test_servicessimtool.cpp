// tavro-services-sim as the demo starts it: announced ports, HTTPS with the authority it wrote,
// its options and faults, a journal without secrets, and a clean stop.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "services/vendaroclient.h"
#include "sim/services/servicessim.h"
#include "tests/sim/qtapp.h"

using namespace tavro;
using namespace Qt::StringLiterals;

namespace {

class Tool : public ::testing::Test {
  protected:
    void SetUp() override {
        tavro::testing::ensureQtApp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }
    // Starts the tool; its announcement lines ("HTTP n", "HTTPS n", "CA file") by first word.
    QHash<QString, QString> start(const QStringList& extra) {
        proc.start(
            QString::fromUtf8(TAVRO_SERVICES_SIM),
            QStringList{u"--journal"_s, journal(), u"--ca-out"_s, dir.filePath(u"ca.pem"_s)} +
                extra);
        QHash<QString, QString> out;
        if (!proc.waitForStarted(5000)) return out;
        while (!out.contains(u"CA"_s)) {
            while (!proc.canReadLine())
                if (!proc.waitForReadyRead(5000)) return out;
            const QString line = QString::fromUtf8(proc.readLine().trimmed());
            out.insert(line.section(u' ', 0, 0), line.section(u' ', 1));
        }
        return out;
    }
    QString journal() const { return dir.filePath(u"journal.log"_s); }

    QTemporaryDir dir;
    QProcess proc;
};

TEST_F(Tool, ServesOverHttpsWithItsAuthorityAndJournalsWithoutSecrets) {
    const auto announced =
        start({u"--order"_s, u"KOD-1:119307"_s, u"--fault"_s, u"voucher-redeem=server-error"_s});
    ASSERT_TRUE(announced.contains(u"HTTPS"_s)) << proc.readAllStandardError().constData();
    const QString base = u"https://127.0.0.1:"_s + announced.value(u"HTTPS"_s);

    net::HttpClient http;
    http.setCaBundle(announced.value(u"CA"_s));
    services::VendaroSettings s = services::VendaroSettings::read(
        [](const QString&, const QString& def) { return def; }, base);
    const sim::ServicesOptions demo = sim::ServicesOptions::demo();
    s.ServUser = demo.servUser;
    s.ServPass = demo.servPass;
    s.UserEmail = demo.userEmail;
    s.UserPassword = demo.userPassword;
    services::VendaroClient c(http, s);
    ASSERT_TRUE(c.login().ok);
    EXPECT_EQ(c.check(u"KOD-1"_s, 119307).text, u"1"_s);
    EXPECT_EQ(c.check(u"VND1000003"_s, 119307).text, u"-204"_s);  // --order replaces the demo's
    EXPECT_FALSE(c.redeem(u"KOD-1"_s, 119307).ok);                // the fault switch

    proc.terminate();  // SIGTERM: a clean stop
    ASSERT_TRUE(proc.waitForFinished(5000));
    EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proc.exitCode(), 0);

    QFile f(journal());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const QList<QByteArray> lines = text.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(QJsonDocument::fromJson(lines[3]).object().value(u"fault"_s).toString(),
              u"server-error"_s);
    for (const QString& secret : {demo.servPass, demo.userPassword, c.AuthKey()})
        EXPECT_FALSE(text.contains(secret.toUtf8())) << qPrintable(secret);
}

TEST_F(Tool, RefusesBadOptions) {
    for (const QStringList& args :
         {QStringList{u"--order"_s, u"KOD"_s}, QStringList{u"--fault"_s, u"voucher-check=yavaş"_s},
          QStringList{u"--participant"_s, u"5321234567"_s},
          QStringList{u"--http-port"_s, u"70000"_s}}) {
        QProcess p;
        p.start(QString::fromUtf8(TAVRO_SERVICES_SIM), args);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2) << qPrintable(args.join(u' '));
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
}

}  // namespace
