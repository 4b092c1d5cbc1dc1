// The cash-register window against the register simulator: connection, cashier, X and Z
// reports, and a register that is away or drops the line.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "kit/fiscal/tyazarkasa.h"
#include "sim/fiscal/fiscalserver.h"
#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

const QString kCashierPassword = QStringLiteral("4711");

// A booth whose register is the simulator (or nothing at `port`).
struct RegisterBooth : Booth {
    explicit RegisterBooth(sim::ServerOptions options = {}, bool running = true) {
        options.journalPath = journalDir.filePath(QStringLiteral("journal.jsonl"));
        options.cashierPassword = kCashierPassword;
        simulator = std::make_unique<sim::InProcessSimulator>(options);
        EXPECT_TRUE(simulator->start()) << simulator->errorString().toStdString();
        const quint16 port = simulator->port();
        if (!running) simulator->stop();
        config(QStringLiteral("YazarKasa"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
        config(QStringLiteral("YazarKasa"), QStringLiteral("Port"), QString::number(port));
        config(QStringLiteral("YazarKasa"), QStringLiteral("TerminalNo"), QStringLiteral("B1"));
        config(QStringLiteral("YazarKasa"), QStringLiteral("KasiyerNo"), QStringLiteral("1"));
        config(QStringLiteral("YazarKasa"), QStringLiteral("KasiyerSifre"), kCashierPassword);
        form = start();
        form->ctx.yk->setZamanAsimi(2000, 2000);
        form->AYazarkasa->trigger();
    }
    cashdesk::TFKasaBilgi& window() { return *form->windows().FKasaBilgi; }
    QStringList log() { return window().mm->toPlainText().split(u'\n'); }
    QString journal() {
        QFile f(journalDir.filePath(QStringLiteral("journal.jsonl")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void scriptCashier(const QString& code, const QString& password) {
        modals.on(QStringLiteral("FKasiyerBaglan"), [=](QDialog& d) {
            child<QLineEdit>(d, "txtKasiyer")->setText(code);
            child<QLineEdit>(d, "txtSifre")->setText(password);
            d.accept();
        });
    }

    QTemporaryDir journalDir;
    std::unique_ptr<sim::InProcessSimulator> simulator;
    std::unique_ptr<booth::TMainForm> form;
};

TEST(KasaBilgi, ConnectCashierAndReportsAgainstTheRegister) {
    RegisterBooth booth;
    EXPECT_EQ(booth.modals.shown, QStringList{QStringLiteral("FKasaBilgi")});
    EXPECT_TRUE(booth.window().isVisible());

    booth.window().Baglan->click();
    EXPECT_EQ(booth.window().lblKasaBilgi->text(), QStringLiteral("Bağlandı."));
    EXPECT_EQ(booth.log().last(), QStringLiteral("Yazarkasaya bağlanıldı. Terminal: B1"));
    booth.window().Button2->click();
    EXPECT_EQ(booth.log().last(), QStringLiteral("Bağlı"));

    // A cashier log-in replaces the log.
    booth.window().Button3->click();
    EXPECT_EQ(booth.window().lblKasaBilgi->text(), QStringLiteral("Kasiyer bağlanıyor."));
    EXPECT_EQ(booth.log(), QStringList{QStringLiteral("Kasiyer girişi yapıldı. Kasiyer: 1")});

    booth.window().Button4->click();
    EXPECT_TRUE(booth.log().last().startsWith(QStringLiteral("X Raporu alındı.")))
        << booth.log().last().toStdString();

    booth.scriptCashier(QStringLiteral("7"), kCashierPassword);
    booth.window().Button5->click();
    EXPECT_TRUE(booth.log().last().startsWith(QStringLiteral("Z Raporu alındı. Z No: 1.")))
        << booth.log().join(u'|').toStdString();
    EXPECT_TRUE(booth.form->windows().FKasiyerBaglan->txtSifre->text().isEmpty());
    EXPECT_TRUE(booth.dialogs.messages.isEmpty())
        << booth.dialogs.messages.join(u'\n').toStdString();

    // The register logged cashier 7 in right before the report, and the booth's cashier 1 right
    // after it.
    const QString journal = booth.journal();
    EXPECT_FALSE(journal.contains(kCashierPassword));
    QList<QJsonObject> calls;
    for (const QString& line : journal.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject e = QJsonDocument::fromJson(line.toUtf8()).object();
        if (e.contains(QStringLiteral("op"))) calls << e;
    }
    const auto z = std::find_if(calls.begin(), calls.end(), [](const QJsonObject& e) {
        return e[QStringLiteral("op")] == QStringLiteral("ZRaporu");
    });
    ASSERT_NE(z, calls.end());
    ASSERT_TRUE(z != calls.begin() && z + 1 != calls.end());
    const auto logIn = [](const QJsonObject& e) {
        return e[QStringLiteral("op")].toString() + u' ' +
               e[QStringLiteral("args")].toArray().first().toString() + u' ' +
               (e[QStringLiteral("ok")].toBool() ? QStringLiteral("ok")
                                                 : QStringLiteral("refused"));
    };
    EXPECT_EQ(logIn(*(z - 1)), QStringLiteral("KasiyerGiris 7 ok"));
    EXPECT_TRUE((*z)[QStringLiteral("ok")].toBool());
    EXPECT_EQ(logIn(*(z + 1)), QStringLiteral("KasiyerGiris 1 ok"));
}

TEST(KasaBilgi, ZReportIsRefusedWhileAReceiptIsOpenAndCancelledDialogAsksNothing) {
    RegisterBooth booth;
    ASSERT_TRUE(booth.form->YazarkasaBaglan());
    booth.form->KasiyerBaglan();
    booth.form->ctx.yk->FisBaslat();

    const QString before = booth.journal();
    booth.window().Button5->click();  // the cashier dialog is cancelled: nothing is sent
    EXPECT_EQ(booth.journal(), before);

    booth.scriptCashier(QStringLiteral("abc"), kCashierPassword);
    booth.window().Button5->click();
    EXPECT_EQ(booth.dialogs.lastMessage(), QStringLiteral("Kasiyer kodu bir sayı olmalıdır: abc"));
    EXPECT_EQ(booth.journal(), before);

    booth.scriptCashier(QStringLiteral("7"), kCashierPassword);
    booth.window().Button5->click();
    EXPECT_TRUE(booth.log().last().startsWith(QStringLiteral("Açık fiş varken Z raporu alınamaz.")))
        << booth.log().join(u'|').toStdString();
}

TEST(KasaBilgi, UnreachableRegisterIsReportedAndTheBoothGoesOn) {
    RegisterBooth booth({}, /*running=*/false);
    EXPECT_FALSE(booth.form->YazarkasaBaglan());
    EXPECT_FALSE(booth.log().last().isEmpty());
    EXPECT_EQ(booth.window().lblKasaBilgi->text(), QStringLiteral("Bağlantı kurulamadı."));
    booth.window().Button2->click();
    EXPECT_EQ(booth.log().last(), QStringLiteral("Bağlı değil"));
    // Calls that need the link say so in a message box.
    booth.window().Button4->click();
    ASSERT_EQ(booth.dialogs.messages.size(), 1);
    EXPECT_FALSE(booth.dialogs.lastMessage().isEmpty());
    EXPECT_FALSE(booth.dialogs.lastMessage().contains(kCashierPassword));
}

TEST(KasaBilgi, DroppedConnectionInTheMiddleOfAReportIsReportedAndReconnectWorks) {
    sim::ServerOptions options;
    options.dropAfter = 2;  // connect and cashier answered; the X report is dropped
    RegisterBooth booth(options);
    ASSERT_TRUE(booth.form->YazarkasaBaglan());
    booth.window().Button4->click();
    ASSERT_EQ(booth.dialogs.messages.size(), 1) << booth.journal().toStdString();
    EXPECT_FALSE(booth.form->ctx.yk->baglantiAcik());

    booth.window().Baglan->click();
    EXPECT_EQ(booth.log().last(), QStringLiteral("Yazarkasaya bağlanıldı. Terminal: B1"));
    booth.window().Button4->click();
    EXPECT_TRUE(booth.log().last().startsWith(QStringLiteral("X Raporu alındı.")));
    EXPECT_EQ(booth.dialogs.messages.size(), 1);
}

}  // namespace
}  // namespace tavro::testing
