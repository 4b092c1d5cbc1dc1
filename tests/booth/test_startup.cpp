// Start-up of the booth: the creation step, the run modes, the first show and the clock.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "booth/fontwarmup.h"
#include "kit/cardreader/cardreader.h"
#include "kit/fiscal/tyazarkasa.h"
#include "kit/os/clock.h"
#include "payment/paymentpage.h"
#include "sale/reservationcompletion.h"
#include "sale/salepage.h"
#include "sale/ticketpage.h"
#include "shell/runmode.h"
#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

using booth::TMainForm;

const QString kNoBooth = QStringLiteral("TavroNo Tanımlı Değil, Tanımlayınız.");

TEST(Startup, FirstRunWritesEveryKeyOfTheCreationStepAndStopsAtTheMissingBoothNumber) {
    Booth booth(/*configured=*/false);
    const auto form = booth.start();
    EXPECT_TRUE(form->terminated());
    // Without a database the booth lookup says so as every query does, the platform settings
    // once for all of them, and then the booth number stops the program.
    const QStringList& shown = booth.dialogs.messages;
    ASSERT_EQ(shown.size(), 4) << shown.join(u'\n').toStdString();
    const QString noDb = shown[1];
    EXPECT_EQ(shown[0], QStringLiteral("Query Calismadi : ") + noDb);
    EXPECT_EQ(shown[2], noDb);
    EXPECT_EQ(shown[3], kNoBooth);

    const os::IniFile config(shell::configIniPath());
    const QList<QPair<QString, QString>> configKeys = {
        {QStringLiteral("Sistem"), QStringLiteral("Misafir Seçimi (Yerli(1), Yabancı(0)")},
        {QStringLiteral("Sistem"), QStringLiteral("Form Basligi")},
        {QStringLiteral("Sistem"), QStringLiteral("TavroNo")},
        {QStringLiteral("Sistem"), QStringLiteral("Urunler Tur Listesi Desinationdan Gelsin")},
        {QStringLiteral("Sistem"), QStringLiteral("Bilet.Fr3 Adi")},
        {QStringLiteral("YazarKasa"), QStringLiteral("IP")},
        {QStringLiteral("YazarKasa"), QStringLiteral("Port")},
        {QStringLiteral("YazarKasa"), QStringLiteral("TerminalNo")},
        {QStringLiteral("YazarKasa"), QStringLiteral("KasiyerNo")},
        {QStringLiteral("YazarKasa"), QStringLiteral("KasiyerSifre")},
    };
    for (const auto& [section, key] : configKeys)
        EXPECT_TRUE(config.contains(section, key)) << key.toStdString();
    EXPECT_EQ(config.readString(QStringLiteral("YazarKasa"), QStringLiteral("Port")),
              QStringLiteral("4444"));
    EXPECT_EQ(config.readString(QStringLiteral("Sistem"),
                                QStringLiteral("Misafir Seçimi (Yerli(1), Yabancı(0)")),
              QStringLiteral("-1"));

    const os::IniFile database(shell::databaseIniPath());
    EXPECT_EQ(database.readString(QStringLiteral("Sistem"), QStringLiteral("PordalId")),
              QStringLiteral("282"));
    for (const char* section :
         {"Sql Server Params", "EntDb Sql Server Params", "Uni Sql Server Params"})
        EXPECT_TRUE(database.contains(QLatin1String(section), QStringLiteral("Param1"))) << section;
    EXPECT_TRUE(QDir(form->ctx.AppDizin + QStringLiteral("FR3")).exists());
}

TEST(Startup, CreationStepReadsTheBoothAndItsSettings) {
    Booth booth;
    booth.config(QStringLiteral("YazarKasa"), QStringLiteral("Port"), QStringLiteral("5123"));
    booth.config(QStringLiteral("YazarKasa"), QStringLiteral("YanitZamanAsimi"),
                 QStringLiteral("7000"));
    booth.config(QStringLiteral("Sistem"),
                 QStringLiteral("Urunler Tur Listesi Desinationdan Gelsin"), QStringLiteral("1"));
    const auto form = booth.start();
    ASSERT_FALSE(form->terminated());
    EXPECT_TRUE(booth.dialogs.messages.isEmpty())
        << booth.dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(form->ctx.AppDizin, QDir(booth.bin()).absolutePath() + u'/');
    EXPECT_EQ(form->ctx.FPortalId, QStringLiteral("282"));
    EXPECT_EQ(form->ctx.FTavroNo, QStringLiteral("1"));
    EXPECT_NE(form->ctx.FTavroID, 0);
    EXPECT_EQ(form->ctx.FYazarKasaPort, 5123);
    EXPECT_EQ(form->lblFirmaIsim->text(), QStringLiteral("Morvane Tavro #1"));
    // The pages come later (the first show builds them) and take what the creation step read.
    EXPECT_FALSE(form->hasPages());
    form->buildPages();
    EXPECT_FALSE(form->shtSatis->gbTavro->isVisibleTo(form.get()));
    EXPECT_EQ(form->pc->currentIndex(), 0);
    ASSERT_NE(form->ctx.yk, nullptr);
    EXPECT_EQ(form->ctx.yk->baglantiZamanAsimi(), 3000);
    EXPECT_EQ(form->ctx.yk->yanitZamanAsimi(), 7000);
    EXPECT_EQ(form->ctx.FMacAdresi.size(), 17);
    EXPECT_EQ(shell::appGlobals().AnalysisAdminLevel, 8);
    EXPECT_TRUE(shell::appGlobals().CardGuestFieldsRequired);

    EXPECT_EQ(form->ctx.FMarketSec, -1);

    booth.config(QStringLiteral("Sistem"), QStringLiteral("TavroNo"), QStringLiteral("999"));
    booth.config(QStringLiteral("Sistem"), QStringLiteral("Misafir Seçimi (Yerli(1), Yabancı(0)"),
                 QStringLiteral("1"));
    EXPECT_EQ(booth.start()->ctx.FTavroID, 0) << "a booth number without a row";
    EXPECT_EQ(booth.start()->ctx.FMarketSec, 1);
    booth.config(QStringLiteral("Sistem"), QStringLiteral("Misafir Seçimi (Yerli(1), Yabancı(0)"),
                 QStringLiteral("Yerli"));
    EXPECT_EQ(booth.start()->ctx.FMarketSec, -1) << "no number: nothing preselected";
}

// The windows of the start-up, in the order they are made.
const QStringList kCreationOrder = {
    QStringLiteral("MainForm"),       QStringLiteral("FFatura"),
    QStringLiteral("FGiris"),         QStringLiteral("FKartBul"),
    QStringLiteral("FOzellestir"),    QStringLiteral("FBiletBilgi"),
    QStringLiteral("FTarihDegistir"), QStringLiteral("FKasaBilgi"),
    QStringLiteral("FFisBas"),        QStringLiteral("FKasiyerBaglan"),
    QStringLiteral("FRaporSec2"),     QStringLiteral("FDbBaglantiOlustur"),
    QStringLiteral("FAnaliz"),        QStringLiteral("FKasaKapama"),
    QStringLiteral("FSatisListesi"),  QStringLiteral("FIslemler"),
    QStringLiteral("FVendaro"),       QStringLiteral("FKiosk"),
    QStringLiteral("fNorxToNetsis")};

TEST(Startup, WindowsAreCreatedOnceInTheirOrder) {
    Booth booth;
    const auto form = booth.start();
    EXPECT_EQ(form->windows().creationOrder, kCreationOrder);
    auto* before = &form->windows();
    form->createWindows();  // a second call makes nothing new
    EXPECT_EQ(&form->windows(), before);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Morvane Park Otomasyonu  (Olvaris)"));
    EXPECT_EQ(form->windows().FGiris->windowTitle(),
              QStringLiteral("Morvane Park Otomasyonu Giriş"));
    EXPECT_EQ(form->windows().FDbBaglantiOlustur->windowTitle(),
              QStringLiteral("Bağlantı Tanımla"));
}

struct BorderCase {
    const char* value;
    bool frameless;
};

TEST(Startup, OnlyFormBasligi2GivesTheWindowABorder) {
    for (const BorderCase c :
         {BorderCase{"0", true}, BorderCase{"1", true}, BorderCase{"2", false}}) {
        Booth booth;
        booth.config(QStringLiteral("Sistem"), QStringLiteral("Form Basligi"),
                     QLatin1String(c.value));
        const auto form = booth.start();
        EXPECT_EQ(form->windowFlags().testFlag(Qt::FramelessWindowHint), c.frameless) << c.value;
        EXPECT_EQ(form->height(), 772) << c.value;
    }
}

struct ModeCase {
    const char* exe;  // relative to the program folder
    bool loginShown;
    QStringList windowsRun;  // after the login
    bool goesOn;             // the sale screen is shown
    bool testBuild;
};

TEST(Startup, RunModesFromTheProgramName) {
    const ModeCase cases[] = {
        {"Tavro", true, {}, true, false},
        {"Tavro.exe", true, {}, true, false},
        {"TavroKiosk", true, {QStringLiteral("FKiosk")}, false, false},
        {"NorxToNetsis", true, {QStringLiteral("fNorxToNetsis")}, false, false},
        {"TavroTest", true, {}, true, true},
        {"TavroKioskTest", true, {QStringLiteral("FKiosk")}, false, true},
        {"TavroKiosk/Tavro", true, {QStringLiteral("FKiosk")}, false, false},
        {"NorxToNetsis/TavroKiosk",
         false,
         {QStringLiteral("FKiosk"), QStringLiteral("fNorxToNetsis")},
         false,
         false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.exe);
        Booth booth;
        const QString exe = QLatin1String(c.exe);
        if (exe.contains(u'/')) {
            const QString folder = booth.bin() + u'/' + exe.section(u'/', 0, 0);
            QDir().mkpath(folder);
            booth.prepareProgramDir(folder);
        }
        if (c.loginShown) booth.scriptLogin(booth.login(1));
        const auto form = booth.start(exe);
        ASSERT_FALSE(form->terminated());
        EXPECT_EQ(form->FormShow(), c.goesOn);
        QStringList expected = c.windowsRun;
        if (c.loginShown) expected.prepend(QStringLiteral("FGiris"));
        EXPECT_EQ(booth.modals.shown, expected);
        EXPECT_EQ(booth.dialogs.messages.contains(QStringLiteral("Test Exe de Çalışıyorsunuz.")),
                  c.testBuild);
        EXPECT_EQ(form->lblFirmaIsim->text().endsWith(QStringLiteral(" - TEST")), c.testBuild);
        EXPECT_EQ(form->windows().FKiosk->gbBaslik->title(),
                  QStringLiteral("Morvane Bilet Yazdırma - Online Satışlar v1.0.0.1") +
                      (c.testBuild ? QStringLiteral(" - TEST") : QString()));
        // The kiosk and the transfer tool keep the operations menu shut.
        for (QAction* a : form->popIslem->actions()) {
            if (!a->isSeparator() && (a->isVisible() || !c.goesOn)) {
                EXPECT_EQ(a->isEnabled(), c.goesOn) << a->text().toStdString();
            }
        }
        if (c.loginShown) {
            EXPECT_FALSE(form->ctx.FSession.isEmpty());
        }
    }
}

TEST(Startup, CancelledLoginEndsTheProgram) {
    Booth booth;
    const auto form = booth.start();
    EXPECT_FALSE(form->FormShow());  // nobody logs in: the window closes with Cancel
    EXPECT_EQ(booth.modals.shown, QStringList{QStringLiteral("FGiris")});
    EXPECT_TRUE(form->ctx.FSession.isEmpty());
}

// A booth started as the program starts it: only the windows up to the login window exist
// before the first show.
std::unique_ptr<TMainForm> startAsTheProgram(Booth& booth,
                                             const QString& exe = QStringLiteral("Tavro")) {
    auto form = std::make_unique<TMainForm>(booth.bin() + u'/' + exe);
    form->createLoginWindows();
    return form;
}

void expectEverythingBuilt(TMainForm& form) {
    EXPECT_EQ(form.windows().creationOrder, kCreationOrder);
    EXPECT_EQ(form.windows().FGiris->FDbBaglantiOlustur, form.windows().FDbBaglantiOlustur.get());
    EXPECT_NE(form.ctx.saleActions, nullptr);
    // In their places, tied to the menus and to each other, the sale page in front.
    ASSERT_TRUE(form.hasPages());
    EXPECT_EQ(form.pc->indexOf(form.shtSatis), 0);
    EXPECT_EQ(form.pc->indexOf(form.shtYazdir), 1);
    EXPECT_EQ(form.pc->indexOf(form.shtOdeme), 2);
    EXPECT_EQ(form.pc->currentIndex(), 0);
    EXPECT_EQ(form.shtSatis->btnInfo->menu(), form.popIslem);
    EXPECT_EQ(form.shtOdeme->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(form.ctx.completion, &form.completion());
}

TEST(Startup, TheRestIsBuiltWhileTheLoginWindowIsOnScreen) {
    Booth booth;
    const auto user = booth.login(5);
    const auto form = startAsTheProgram(booth);
    QStringList createdBefore;
    bool builtBefore = true;
    bool builtMeanwhile = false;
    booth.modals.on(QStringLiteral("FGiris"), [&](QDialog& d) {
        createdBefore = form->windows().creationOrder;
        builtBefore = form->hasPages();
        builtMeanwhile = QTest::qWaitFor([&] { return form->hasPages(); }, 5000);
        child<QLineEdit>(d, "txtKullanici")->setText(user.email);
        child<QLineEdit>(d, "txtParola")->setText(user.password);
        child<QPushButton>(d, "btnGiris")->click();
    });
    ASSERT_TRUE(form->FormShow());
    EXPECT_EQ(createdBefore, kCreationOrder.mid(0, 3));
    EXPECT_FALSE(builtBefore);
    EXPECT_TRUE(builtMeanwhile);
    EXPECT_TRUE(booth.dialogs.messages.isEmpty())
        << booth.dialogs.messages.join(u'\n').toStdString();
    expectEverythingBuilt(*form);
    // The first show's steps ran on the pages built meanwhile.
    EXPECT_TRUE(form->shtSatis->gbAdet->isHidden());
}

TEST(Startup, AKeyOnTheLoginWindowBuildsTheRestFirst) {
    Booth booth;
    const auto user = booth.login(5);
    const auto form = startAsTheProgram(booth);
    bool builtByTheKey = false;
    booth.modals.on(QStringLiteral("FGiris"), [&](QDialog& d) {
        auto* name = child<QLineEdit>(d, "txtKullanici");
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A);
        builtByTheKey = form->hasPages();
        EXPECT_EQ(name->text(), QStringLiteral("a"));
        name->setText(user.email);
        child<QLineEdit>(d, "txtParola")->setText(user.password);
        child<QPushButton>(d, "btnGiris")->click();
    });
    ASSERT_TRUE(form->FormShow());
    EXPECT_TRUE(builtByTheKey);
    expectEverythingBuilt(*form);
}

TEST(Startup, TheKioskAfterAQuickLoginFindsItsWindowBuilt) {
    Booth booth;
    booth.scriptLogin(booth.login(1));
    const auto form = startAsTheProgram(booth, QStringLiteral("TavroKiosk"));
    EXPECT_FALSE(form->FormShow());
    EXPECT_EQ(booth.modals.shown,
              (QStringList{QStringLiteral("FGiris"), QStringLiteral("FKiosk")}));
    expectEverythingBuilt(*form);
}

TEST(Startup, FontWarmupEndsWhetherOrNotTheApplicationCame) {
    // Ended before any application was announced: the thread stops after the font library
    // rather than waiting for ever (which would hang the suite).
    EXPECT_NO_THROW({ booth::FontWarmup early; });
    ensureGuiApp();
    booth::FontWarmup fonts;
    EXPECT_NO_THROW({
        fonts.applicationReady();
        fonts.applicationReady();  // a second announcement is harmless
        fonts.wait();
        fonts.wait();
    });
}

struct PortalCase {
    const char* value;
    bool noReceipt;
};

TEST(Startup, OnlyThreeTurnsTheFiscalReceiptOff) {
    for (const PortalCase c :
         {PortalCase{"0", false}, PortalCase{"1", false}, PortalCase{"3", true}}) {
        Booth booth;
        const QString key = QStringLiteral("PC:") + shell::ReadComputerName() +
                            QStringLiteral(" Tavro:1 Mac:") +
                            shell::MacAdresiBul(QStringLiteral("\\\\localhost")) +
                            QStringLiteral(" Yazarkasa Fis Kesilmesin");
        RawDb db(booth.park().file());
        db.exec(QStringLiteral(
                    "INSERT INTO PORTAL_CONFIG (PORTALID, KEYSTR, VALUESTR) VALUES (282, ?1, ?2)"),
                {key, QLatin1String(c.value)});
        const auto form = booth.start();
        EXPECT_EQ(shell::appGlobals().NoFiscalReceipt, c.noReceipt) << c.value;
    }
}

TEST(Startup, FirstShowFillsTheStatusBarAndTheClockTicks) {
    Booth booth;
    booth.scriptLogin(booth.login(5));
    const auto form = booth.start();
    ASSERT_TRUE(form->FormShow());
    EXPECT_EQ(form->statusText(0), QStringLiteral("Tavro v1.0.0.1"));
    EXPECT_EQ(form->statusText(1), booth.login(5).email);
    EXPECT_TRUE(form->tmrSaat->isActive());
    EXPECT_EQ(form->tmrSaat->interval(), 1000);

    os::Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 8, 7)));
    form->tmrSaatTimer();
    os::Clock::reset();
    EXPECT_TRUE(form->statusText(2).contains(QStringLiteral("08:07")))
        << form->statusText(2).toStdString();
    EXPECT_TRUE(QDir(form->ctx.AppDizin + QStringLiteral("Users/") + form->ctx.FUserName).exists());
    EXPECT_TRUE(form->ctx.tLog.active());
    EXPECT_EQ(form->ctx.FYerli, QStringLiteral("1444"));
    EXPECT_EQ(form->ctx.FKartOkuyuPort, QStringLiteral("COM3"));
}

TEST(Startup, StartedPathKeepsTheNameOfALink) {
    ensureGuiApp();
    QTemporaryDir dir;
    // A link named as a run mode, pointing at a program of another name.
    const QString link = dir.filePath(QStringLiteral("TavroKiosk"));
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), link));
    EXPECT_EQ(booth::startedPath(link), link);
    EXPECT_TRUE(shell::runModeFromPath(booth::startedPath(link)).KioskMode);

    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(booth::startedPath(QStringLiteral("./TavroKiosk")),
              QDir(dir.path()).absoluteFilePath(QStringLiteral("TavroKiosk")));
    QDir::setCurrent(cwd);

    // Started by name alone: found where PATH says, the link's own name kept.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit());
    EXPECT_EQ(booth::startedPath(QStringLiteral("TavroKiosk")),
              QDir(dir.path()).absoluteFilePath(QStringLiteral("TavroKiosk")));
    qputenv("PATH", path);
}

struct ReaderCase {
    const char* name;
    bool keyboard;
    bool libraryInFolder;
    QStringList messages;
    bool loaded;
};

TEST(Startup, CardReaderIsLoadedFromTheProgramFolderUnlessItTypes) {
#ifndef TAVRO_TEST_READER_LIB
    GTEST_SKIP() << "the reader stand-in is not built";
#else
    const ReaderCase cases[] = {
        {"keyboard emulation", true, false, {}, false},
        {"library missing",
         false,
         false,
         {QStringLiteral("Okuyucu için \"USB14MLib.dll\" yüklenemedi!")},
         false},
        {"library present", false, true, {}, true},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Booth booth;
        booth.config(QStringLiteral("KartOkuyucu"), QStringLiteral("KeyboardEmulation"),
                     c.keyboard ? QStringLiteral("1") : QStringLiteral("0"));
        if (c.libraryInFolder) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRO_TEST_READER_LIB),
                                    booth.bin() + QStringLiteral("/libUSB14MLib.so")));
        }
        booth.scriptLogin(booth.login(1));
        const auto form = booth.start();
        ASSERT_TRUE(form->FormShow());
        EXPECT_EQ(booth.dialogs.messages, c.messages);
        EXPECT_EQ(form->ctx.OkuyucuLibHandle->isLoaded(), c.loaded);
        if (!c.loaded) {
            EXPECT_EQ(form->ReadCard(), QString());
            continue;
        }
        // The stand-in's card is the content of the file TAVRO_CARD_FILE names.
        QTemporaryDir cards;
        const QString cardFile = cards.filePath(QStringLiteral("kart.txt"));
        QFile f(cardFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("04A1B2C3\n");
        f.close();
        qputenv("TAVRO_CARD_FILE", cardFile.toLocal8Bit());
        EXPECT_EQ(form->ReadCard(), QStringLiteral("04A1B2C3"));
        qunsetenv("TAVRO_CARD_FILE");
        EXPECT_EQ(form->ReadCard(), QString());
        EXPECT_EQ(booth.dialogs.lastMessage(),
                  QStringLiteral("Kart okyucuya bağlanılamadı! Port:COM3"));
    }
#endif
}

}  // namespace
}  // namespace tavro::testing
