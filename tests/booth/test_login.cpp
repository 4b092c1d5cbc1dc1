// Login, session, permission levels and the operations menu.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>

#include "kit/widgets/guard.h"
#include "shell/permissions.h"
#include "shell/session.h"
#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

using booth::TMainForm;

const QString kWrong = QStringLiteral("Kullanıcı adı veya şifresi yanlış!");

TEST(Login, RightCredentialsFillTheSessionWithoutBraces) {
    Booth booth;
    const auto admin = booth.login(10);
    booth.scriptLogin(admin);
    const auto form = booth.start();
    ASSERT_TRUE(form->FormShow());
    EXPECT_TRUE(booth.dialogs.messages.isEmpty())
        << booth.dialogs.messages.join(u'\n').toStdString();

    // The platform keeps the session with braces; the booth holds it without.
    RawDb db(booth.park().file());
    const QString stored = db.scalar(QStringLiteral("SELECT ID FROM PORTAL_SESSION")).toString();
    ASSERT_TRUE(stored.startsWith(u'{'));
    EXPECT_EQ(form->ctx.FSession, shell::withoutBraces(stored));
    EXPECT_FALSE(form->ctx.FSession.contains(u'{') || form->ctx.FSession.contains(u'}'));
    EXPECT_EQ(form->ctx.FAdminLevel, 10);
    EXPECT_NE(form->ctx.FUserId, 0);
    EXPECT_EQ(form->ctx.FUserId,
              db.scalar(QStringLiteral("SELECT USERID FROM PORTAL_SESSION")).toInt());
    EXPECT_FALSE(form->ctx.FUserName.isEmpty());
    EXPECT_EQ(form->statusText(1), admin.email);
    // Level 10 sees the design items and the bulk quantity box.
    EXPECT_TRUE(form->miKasaRaporuTasarla->isVisible());
    EXPECT_TRUE(form->miYazdirTasarla->isVisible());
    EXPECT_TRUE(form->shtSatis->gbAdet->isVisibleTo(form.get()));
}

TEST(Login, WrongCredentialsSayItAndTheWindowStays) {
    Booth booth;
    const auto user = booth.login(9);
    bool stayedOpen = false;
    booth.modals.on(QStringLiteral("FGiris"), [&](QDialog& d) {
        child<QLineEdit>(d, "txtKullanici")->setText(user.email);
        child<QLineEdit>(d, "txtParola")->setText(user.password + QStringLiteral("x"));
        child<QPushButton>(d, "btnGiris")->click();
        stayedOpen = d.isVisible();
        child<QLineEdit>(d, "txtParola")->setText(user.password);
        child<QPushButton>(d, "btnGiris")->click();
    });
    const auto form = booth.start();
    ASSERT_TRUE(form->FormShow());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(booth.dialogs.messages, QStringList{kWrong});
    EXPECT_EQ(form->ctx.FAdminLevel, 9);
    // Level 9 does not see the design items.
    EXPECT_FALSE(form->miKasaRaporuTasarla->isVisible());
    EXPECT_FALSE(form->miYazdirTasarla->isVisible());
    EXPECT_FALSE(form->shtSatis->gbAdet->isVisibleTo(form.get()));

    RawDb db(booth.park().file());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PORTAL_SESSION")).toInt(), 1);
}

TEST(Login, UnknownUserAndEmptyFieldsAreRefused) {
    for (const auto& [email, password] :
         {std::pair{QStringLiteral("yok@tavro.park"), QStringLiteral("x")},
          std::pair{QString(), QString()}}) {
        Booth booth;
        booth.scriptLogin(email, password);
        const auto form = booth.start();
        EXPECT_FALSE(form->FormShow());  // the script leaves the window open: Cancel
        EXPECT_EQ(booth.dialogs.messages, QStringList{kWrong});
        EXPECT_TRUE(form->ctx.FSession.isEmpty());
    }
}

TEST(Login, MissingUserRowGivesLevelZeroAndReportsAreRefused) {
    Booth booth;
    const auto user = booth.login(5);
    RawDb db(booth.park().file());
    db.exec(
        QStringLiteral(
            "DELETE FROM STDUSER WHERE ID = (SELECT STDUSERID FROM PORTAL_USER WHERE EMAIL = ?1)"),
        {user.email});
    booth.scriptLogin(user);
    const auto form = booth.start();
    ASSERT_TRUE(form->FormShow());
    EXPECT_EQ(form->ctx.FAdminLevel, 0);
    form->miRaporlar->trigger();
    EXPECT_EQ(booth.dialogs.lastMessage(),
              QStringLiteral("Yetki Seviyeniz yeterli değildir-Raporlar"));
    EXPECT_FALSE(booth.modals.shown.contains(QStringLiteral("FRaporSec2")));
}

TEST(Login, DeveloperWorkstationIsPrefilled) {
    for (const bool developerPc : {true, false}) {
        Booth booth;
        booth.config(QStringLiteral("Sistem"), QStringLiteral("GelistiriciPC"),
                     developerPc ? shell::ReadComputerName() : QStringLiteral("BASKA-PC"));
        booth.config(QStringLiteral("Sistem"), QStringLiteral("GelistiriciKullanici"),
                     booth.login(1).email);
        booth.config(QStringLiteral("Sistem"), QStringLiteral("GelistiriciParola"),
                     booth.login(1).password);
        QString user, password;
        booth.modals.on(QStringLiteral("FGiris"), [&](QDialog& d) {
            user = child<QLineEdit>(d, "txtKullanici")->text();
            password = child<QLineEdit>(d, "txtParola")->text();
            EXPECT_EQ(child<QLineEdit>(d, "txtParola")->echoMode(), QLineEdit::Password);
            child<QPushButton>(d, "btnGiris")->click();
        });
        const auto form = booth.start();
        EXPECT_EQ(form->FormShow(), developerPc);
        EXPECT_EQ(user, developerPc ? booth.login(1).email : QString());
        EXPECT_EQ(password, developerPc ? booth.login(1).password : QString());
        EXPECT_FALSE(booth.dialogs.shown.join(u'\n').contains(booth.login(1).password));
    }
}

// ---- permissions ------------------------------------------------------------------------------

struct MenuCase {
    const char* action;
    int level;
    int analysisLevel;
    QString refusal;  // empty: the function runs
    QString window;   // the window it opens, if any
};

TEST(Permissions, OperationsMenuChecksEveryEntry) {
    const QString none;
    const MenuCase cases[] = {
        {"miAdminSatislari", 9, 8,
         QStringLiteral("Yetki Seviyeniz yeterli değildir-Admin Satışları"), none},
        {"miAdminSatislari", 10, 8, none, QStringLiteral("FSatisListesi")},
        {"miAnalizler", 7, 8, QStringLiteral("Yetki Seviyeniz yeterli değildir-Analizler"), none},
        {"miAnalizler", 8, 8, none, QStringLiteral("FAnaliz")},
        {"miAnalizler", 3, 3, none, QStringLiteral("FAnaliz")},
        {"miRaporlar", 0, 8, QStringLiteral("Yetki Seviyeniz yeterli değildir-Raporlar"), none},
        {"miRaporlar", 1, 8, none, QStringLiteral("FRaporSec2")},
        {"miKasaRaporuTasarla", 8, 8,
         QStringLiteral("Yetki Seviyeniz yeterli değildir-KasaRapTasarla"), none},
        {"miKasaRaporuTasarla", 9, 8, none, QStringLiteral("frxDesignerForm")},
        {"miYazdirTasarla", 8, 8, QStringLiteral("Yetki Seviyeniz Yeterli Değildir-Tasarla"), none},
        {"miYazdirTasarla", 9, 8, none, QStringLiteral("frxDesignerForm")},
        {"AKampanyaAltKod", 8, 8,
         QStringLiteral("Yetki Seviyeniz Yeterli Değildir-KampanyaAltKodları"), none},
        {"AKampanyaAltKod", 9, 8, none, QStringLiteral("FIslemler")},
        {"miSmsGonder", 8, 8, QStringLiteral("Yetki Seviyeniz Yeterli Değildir-SMS"), none},
        {"miSmsGonder", 9, 8, none, QStringLiteral("FIslemler")},
        {"miGiderPusulasi", 0, 8, none, QStringLiteral("FKartBul")},
        {"miKasaKapat", 0, 8, none, QStringLiteral("FKasaKapama")},
        {"AYazarkasa", 0, 8, none, QStringLiteral("FKasaBilgi")},
        {"miKiosk", 0, 8, none, QStringLiteral("FKiosk")},
        {"miBiletTopluDegisiklik", 0, 8, none, QStringLiteral("FKartBul")},
    };
    Booth booth;
    // The designers open on the program folder's templates.
    QDir().mkpath(booth.bin() + QStringLiteral("/TavroFr3"));
    for (const char* name : {"Bilet.Fr3", "KasaDovizli.fr3"}) {
        QFile f(booth.bin() + QStringLiteral("/TavroFr3/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<TfrxReport><TfrxReportPage Name=\"Page1\"/></TfrxReport>");
    }
    const auto form = booth.start();
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " level " + std::to_string(c.level));
        booth.dialogs.messages.clear();
        booth.modals.shown.clear();
        form->ctx.FAdminLevel = c.level;
        shell::appGlobals().AnalysisAdminLevel = c.analysisLevel;
        QAction* action = form->findChild<QAction*>(QLatin1String(c.action));
        ASSERT_NE(action, nullptr);
        // Hidden entries cannot be clicked; their handlers are what other windows reach.
        action->setVisible(true);
        action->setEnabled(true);
        action->trigger();
        EXPECT_EQ(booth.dialogs.messages,
                  c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        EXPECT_EQ(booth.modals.shown, c.window.isEmpty() ? QStringList() : QStringList{c.window});
    }
    form->windows().FKasaBilgi->hide();
    EXPECT_EQ(form->windows().FIslemler->windowTitle(), QStringLiteral("SMS Gönder"));
}

TEST(Permissions, ShortcutsOfTheOperationsMenu) {
    Booth booth;
    const auto form = booth.start();
    const std::pair<const char*, const char*> shortcuts[] = {
        {"miGiderPusulasi", "Ctrl+G"}, {"miKasaKapat", "Ctrl+T"}, {"miKasaRaporu", "Ctrl+K"},
        {"miAnalizler", "Ctrl+Z"},     {"miRaporlar", "Ctrl+R"},  {"AYazarkasa", "Ctrl+L"},
        {"AKampanyaAltKod", "Ctrl+A"}, {"AVendaro", "Ctrl+Y"},
    };
    for (const auto& [name, key] : shortcuts) {
        QAction* a = form->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QLatin1String(key))) << name;
    }
    EXPECT_FALSE(form->AVendaro->isEnabled());
    QStringList entries;
    for (QAction* a : form->popIslem->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("Gider Pusulası"), QStringLiteral("Kasa Kapat"),
                           QStringLiteral("Kasa Raporu"), QStringLiteral("Analizler"),
                           QStringLiteral("Admin Satışları"), QStringLiteral("Raporlar"),
                           QStringLiteral("-"), QStringLiteral("Kasa Raporu Tasarla"),
                           QStringLiteral("Yazarkasa Bağlan"), QStringLiteral("SMS Gönder"),
                           QStringLiteral("Kiosk"), QStringLiteral("Bilet Toplu Değişiklik")}));
}

TEST(Permissions, RulesOfTheOtherWindows) {
    using namespace shell::permission;
    struct Case {
        int level;
        bool customise, channel4, adultChild, bulk, show, design, create, cashSelection;
        int channel;
    };
    const Case cases[] = {
        {0, false, false, false, false, false, false, false, false, 1},
        {2, false, false, false, false, true, false, false, false, 1},
        {3, false, false, true, false, true, false, false, false, 1},
        {5, true, true, true, false, true, false, false, false, 4},
        {8, true, true, true, false, true, true, false, false, 4},
        {9, true, true, true, false, true, true, true, false, 4},
        {10, true, true, true, true, true, true, true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(customisePriceVisible(c.level), c.customise);
        EXPECT_EQ(mayChangeChannel4Ticket(c.level), c.channel4);
        EXPECT_EQ(adultChildChangeEnabled(c.level), c.adultChild);
        EXPECT_EQ(collectionDetailsEnabled(c.level), c.adultChild);
        EXPECT_EQ(bulkChangeEnabled(c.level), c.bulk);
        EXPECT_EQ(reportShowVisible(c.level), c.show);
        EXPECT_EQ(reportDesignVisible(c.level), c.design);
        EXPECT_EQ(reportCreateVisible(c.level), c.create);
        EXPECT_EQ(cashClosingSelectionEnabled(c.level), c.cashSelection);
        EXPECT_EQ(saleChannel(c.level), c.channel);
    }
    EXPECT_EQ(reportLevel(QStringLiteral("FR3/5Kasa Ozet.fr3")), 5);
    EXPECT_EQ(reportLevel(QStringLiteral("0Herkes.fr3")), 0);
    EXPECT_EQ(reportLevel(QStringLiteral("Gunluk.fr3")), 1);
    EXPECT_FALSE(mayUseReport(4, QStringLiteral("5Kasa.fr3")));
    EXPECT_TRUE(mayUseReport(5, QStringLiteral("5Kasa.fr3")));
}

// ---- the guard --------------------------------------------------------------------------------

TEST(Guard, ShowsErrorsSwallowsAbortAndTellsWhetherTheActionEnded) {
    ensureGuiApp();
    widgets::ScriptedDialogs dialogs;
    EXPECT_TRUE(widgets::guarded([] {}));
    EXPECT_FALSE(widgets::guarded([] { throw AppError(QStringLiteral("Olmadı")); }));
    EXPECT_FALSE(widgets::guarded([] { throw Abort(); }));
    EXPECT_FALSE(widgets::guarded([] { throw std::runtime_error("bozuk"); }));
    EXPECT_EQ(dialogs.messages, (QStringList{QStringLiteral("Olmadı"), QStringLiteral("bozuk")}));
}

}  // namespace
}  // namespace tavro::testing
