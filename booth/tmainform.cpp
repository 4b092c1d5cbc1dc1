/*
 * Builds the booth's main window and takes it through start-up. The constructor enters the window
 * in the shared context, builds pages and menus, and ends with FormCreate(), which reads the run
 * mode, the workstation settings and the first platform settings. FormShow() comes later: it
 * creates the other windows, runs the login and then loads what depends on the session. Platform
 * settings pass through portalConfig() and stdConfig(), which share one failure flag. The
 * destructor takes things apart in a fixed order, because pages and windows hold references into
 * the context.
 */
#include "booth/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "booth/appwindows.h"
#include "kiosk/tfkiosk.h"
#include "kit/cardreader/cardreader.h"
#include "kit/fiscal/tyazarkasa.h"
#include "kit/os/clock.h"
#include "kit/sql/sqlerror.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/guard.h"
#include "kit/widgets/modalrunner.h"
#include "payment/paymentpage.h"
#include "printing/printer.h"
#include "sale/reservationcompletion.h"
#include "sale/salepage.h"
#include "sale/ticketpage.h"
#include "services/tfnorxtonetsis.h"
#include "shell/appglobals.h"
#include "shell/config.h"
#include "shell/permissions.h"
#include "shell/runmode.h"
#include "shell/tfgiris.h"

namespace tavro::booth {

using namespace shell;
namespace {

// Configuration sections that several lookups share; a different spelling in one of them would
// read another key.
const QString kSistem = QStringLiteral("Sistem");
const QString kYazarKasa = QStringLiteral("YazarKasa");

void showError(const QString& text) {
    widgets::Dialogs::instance().message(text, widgets::MessageKind::Error);
}

}  // namespace

// The members are initialised in the order of their declaration: ctx is bound to the object
// m_context has just made, and frx to the report inside m_printer, so the declarations must keep
// that order. The ports are set before buildFrame() because the pages receive the context in their
// constructors. buildMenus() needs the sale and payment pages, and FormCreate() needs pc and the
// sale page.
TMainForm::TMainForm(const QString& exePath, QWidget* parent)
    : QMainWindow(parent),
      m_context(std::make_unique<shell::Context>()),
      ctx(*m_context),
      m_printer(std::make_unique<printing::Printer>(ctx)),
      frx(m_printer->frx()) {
    ctx.host = this;
    ctx.windows = this;
    ctx.reportPrinting = m_printer.get();
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Morvane Park Otomasyonu  (Olvaris)"));
    buildFrame();
    buildMenus();
    FormCreate(exePath);
}

TMainForm::~TMainForm() {
    // The windows and pages go first: they point into the context, which dies with this object
    // before QWidget's destructor would delete the children.
    ctx.kasaBilgi = nullptr;
    // The ports are emptied before their targets are destroyed, so that code reached from a
    // destructor finds null in the context and not a dangling pointer.
    ctx.codeServices = nullptr;
    ctx.smallDialogs = nullptr;
    ctx.ticketPrinting = nullptr;
    ctx.cardSearch = nullptr;
    ctx.completion = nullptr;
    // The completion was built over the sale and payment pages, so it has to go before they are
    // deleted at the end.
    m_completion.reset();
    m_windows.reset();
    ctx.reportPrinting = nullptr;
    ctx.host = nullptr;
    ctx.windows = nullptr;
    // The list is a copy, so it stays valid while each deleted child takes itself out of the
    // window's own child list. QWidget's destructor then finds none of them left to delete again.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TMainForm::buildFrame() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    lblFirmaIsim = new QLabel(central);
    lblFirmaIsim->setObjectName(QStringLiteral("lblFirmaIsim"));
    QFont booth = lblFirmaIsim->font();
    booth.setBold(true);
    // pointSize() is -1 for a font sized in pixels, and the maximum turns that into 11 as well: 9
    // becomes 11, 14 stays 14.
    booth.setPointSize(std::max(booth.pointSize(), 11));
    lblFirmaIsim->setFont(booth);
    lblFirmaIsim->setContentsMargins(10, 4, 10, 2);
    layout->addWidget(lblFirmaIsim);

    pc = new QTabWidget(central);
    pc->setObjectName(QStringLiteral("pc"));
    // Without the bar no tab can be clicked; other windows switch the page through showPage().
    pc->tabBar()->hide();
    pc->setDocumentMode(true);
    layout->addWidget(pc, 1);

    // The order is fixed by the constructors: the ticket page takes a reference to the sale page,
    // and the completion takes the sale and payment pages. The lock list further down reads
    // controls of both later pages, so these must exist by then.
    shtSatis = new sale::SalePage(ctx, pc);
    shtYazdir = new sale::TicketPage(ctx, *shtSatis, pc);
    shtOdeme = new payment::PaymentPage(ctx, pc);
    m_completion = std::make_unique<sale::ReservationCompletion>(ctx, *shtSatis, shtOdeme);
    ctx.completion = m_completion.get();
    m_completion->lockWhileRunning(QList<QObject*>{
        shtOdeme->AFisKes, shtOdeme->AFaturaKes, shtOdeme->btnBiletOlustur, shtOdeme->btnYeni,
        shtOdeme->btnYazdir, shtOdeme->btnBilet, shtYazdir->btnSatis, shtYazdir->lblTotal});
    wirePaymentPage();
    // The order of the tabs gives the page numbers used elsewhere: 0 sale, 1 tickets, 2 payment.
    // FormShow() selects 0 and wirePaymentPage() tests for 2, so a tab inserted in between would
    // shift them.
    pc->addTab(shtSatis, QStringLiteral("Satış"));
    pc->addTab(shtYazdir, QStringLiteral("Biletle"));
    pc->addTab(shtOdeme, QStringLiteral("Ödeme"));
    setCentralWidget(central);

    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        // The stretch factor 1 gives the middle panel the spare width; the other two take what
        // their text needs.
        statusBar()->addWidget(m_panels[i], i == 1 ? 1 : 0);
    }
    m_panels[2]->setAccessibleName(QStringLiteral("Saat"));

    tmrSaat = new QTimer(this);
    tmrSaat->setObjectName(QStringLiteral("tmrSaat"));
    // One tick per second, as the clock shows seconds. The timer is only prepared here; FormShow()
    // starts it.
    tmrSaat->setInterval(1000);
    connect(tmrSaat, &QTimer::timeout, this, widgets::guard([this] { tmrSaatTimer(); }));
}

void TMainForm::wirePaymentPage() {
    // The payment page is the context object of all three connections, so Qt drops them when that
    // page is deleted and no lambda can reach it afterwards.
    connect(shtSatis, &sale::SalePage::basketTotalChanged, shtOdeme,
            widgets::guard([this](double total) { shtOdeme->basketTotalChanged(total); }));
    connect(shtSatis, &sale::SalePage::saleCleared, shtOdeme,
            widgets::guard([this] { shtOdeme->saleCleared(); }));
    connect(shtSatis, &sale::SalePage::pageEntered, shtOdeme, widgets::guard([this](int page) {
                if (page == 2) shtOdeme->pageShown();
            }));
}

// A panel number outside 0 to 2 is ignored here, and statusText() answers it with an empty string.
void TMainForm::setStatusText(int panel, const QString& text) {
    if (panel >= 0 && panel < 3) m_panels[panel]->setText(text);
}

QString TMainForm::statusText(int panel) const {
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

void TMainForm::showPage(int index) { pc->setCurrentIndex(index); }

int TMainForm::currentPage() const { return pc->currentIndex(); }

// close() alone need not end the event loop, for example while another window is still open, so
// quit() asks for that directly.
void TMainForm::endProgram() {
    close();
    QApplication::quit();
}

QString TMainForm::clockText(const QDateTime& t) {
    // The long format may name the time zone; the booth's clock shows the time only.
    QString fmt = QLocale().timeFormat(QLocale::LongFormat);
    // The zone marker goes together with the space before it, then any further t is removed:
    // "HH:mm:ss tttt" first becomes "HH:mm:ssttt" and then "HH:mm:ss". A marker at the front
    // leaves a space behind, which trimmed() takes away.
    fmt.remove(QLatin1String(" t")).remove(u't');
    return QLocale().toString(t.time(), fmt.trimmed());
}

void TMainForm::tmrSaatTimer() { setStatusText(2, clockText(os::Clock::now())); }

// The flag is tested before it is set, so only the first failure shows a message. From then on
// both lookup functions return their defaults without asking the database, until FormShow() clears
// the flag.
bool TMainForm::configFailed(const std::exception& e) {
    if (!m_configDbFailed) {
        const auto* app = dynamic_cast<const AppError*>(&e);
        showError(app ? app->text() : QString::fromLocal8Bit(e.what()));
    }
    m_configDbFailed = true;
    return true;
}

// The key is looked up under the portal number, so ctx.FPortalId must be set before the first
// call, as FormCreate() does. Only an AppError is turned into the default; other exceptions go on
// to the caller.
QString TMainForm::portalConfig(const QString& key, const QString& def) {
    if (m_configDbFailed) return def;
    try {
        return ReadPortalConfig(ctx.DB, ctx.FPortalId, key, def);
    } catch (const AppError& e) {
        configFailed(e);
        return def;
    }
}

// Keyed by section and not by portal, but with the same failure flag: a failed lookup in either
// function silences both.
QString TMainForm::stdConfig(const QString& section, const QString& key, const QString& def) {
    if (m_configDbFailed) return def;
    try {
        return ReadStdConfig(ctx.DB, section, key, def);
    } catch (const AppError& e) {
        configFailed(e);
        return def;
    }
}

// The steps build on each other: the path gives the run mode and the folder, the portal number is
// needed by the portal settings, and the computer name and MAC address become part of a setting's
// key. Without a booth number the function returns early.
void TMainForm::FormCreate(const QString& exePath) {
    AppGlobals& g = appGlobals();
    const RunMode mode = runModeFromPath(exePath);
    g.KioskMode = mode.KioskMode;
    g.ErpTransferMode = mode.ErpTransferMode;
    ctx.FTavroTest = mode.FTavroTest;

    pc->setCurrentIndex(0);

    setAppDir(QFileInfo(exePath).absolutePath());
    // Names are appended straight to this folder further down, as in "Resimler/" and "FR3", so it
    // has to end with a separator.
    ctx.AppDizin = appDir();
    ctx.FPortalId = DatabaseIniRead(kSistem, QStringLiteral("PordalId"), QStringLiteral("282"));

    // Set before the connection strings are applied; a flag set afterwards would come too late for
    // that call.
    ctx.cn.testBuild = ctx.FTavroTest;
    ctx.cn.ApplyConnectionStrings();

    // A value that is no number preselects nothing rather than "foreign".
    bool marketOk = false;
    const int market =
        ConfigReadString(kSistem, QStringLiteral("Misafir Seçimi (Yerli(1), Yabancı(0)"),
                         QStringLiteral("-1"))
            .trimmed()
            .toInt(&marketOk);
    // toInt() gives 0 when it fails, and 0 is the setting's value for foreign guests, so the flag
    // has to decide: "1" gives 1, " 0 " gives 0, "x" gives -1. A missing key gives -1 through its
    // default.
    ctx.FMarketSec = marketOk ? market : -1;

    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 772);
    // Only the exact value "2" gives the window a title bar; anything else, a missing key
    // included, leads to the frameless window.
    if (ConfigReadString(kSistem, QStringLiteral("Form Basligi"), QStringLiteral("0")) ==
        QLatin1String("2")) {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        setFixedSize(1024, 772);  // a single, fixed border: the client area keeps its size
    } else {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setFixedSize(1024, 772);
        // Half of 1024 by 772 is taken from the screen's centre. With an available area of 1920 by
        // 1040 the centre is (959, 519), so the window starts at (447, 133). On a smaller area the
        // result can be negative.
        move(screen.center() - QPoint(512, 386));
    }

    ctx.FYazarKasaIp = ConfigReadString(kYazarKasa, QStringLiteral("IP"), {});
    ctx.FYazarKasaPort = ConfigReadInteger(kYazarKasa, QStringLiteral("Port"), 4444);
    ctx.FYazarKasaTerminalNo = ConfigReadString(kYazarKasa, QStringLiteral("TerminalNo"), {});
    ctx.FYazarKasaKasiyerNo = ConfigReadInteger(kYazarKasa, QStringLiteral("KasiyerNo"), 0);
    ctx.FYazarKasaKasiyerSifre = ConfigReadString(kYazarKasa, QStringLiteral("KasiyerSifre"), {});
    // How long the booth waits for the register (milliseconds): to connect, and for each answer.
    ctx.yk->setZamanAsimi(ConfigReadInteger(kYazarKasa, QStringLiteral("BaglantiZamanAsimi"), 3000),
                          ConfigReadInteger(kYazarKasa, QStringLiteral("YanitZamanAsimi"), 20000));
    // The register's pacing of a split receipt (milliseconds): after each receipt-list row, and
    // between a ticket's two lines; a register that keeps up may take 0.
    ctx.FYazarKasaSatirBekleme =
        std::max(0, ConfigReadInteger(kYazarKasa, QStringLiteral("Satir Bekleme"), 250));
    // A negative setting such as -50 becomes 0, as with the row pause above.
    ctx.FYazarKasaBolmeBekleme =
        std::max(0, ConfigReadInteger(kYazarKasa, QStringLiteral("Hizmet Bedeli Bekleme"), 100));

    ctx.FTavroNo = ConfigReadString(kSistem, QStringLiteral("TavroNo"), {});
    // Turns the configured booth number into the ID of its row. The lookup stands ahead of the
    // check for an empty number, so an empty one is looked up too.
    ctx.FTavroID = ctx.q.SqlLookupInteger(
        QStringLiteral("SELECT ID FROM TOUR_PARK_BOOTH WHERE BOOTHNO = :BOOTHNO"),
        {{QStringLiteral("BOOTHNO"), ctx.FTavroNo}});

    ctx.FTavroUrunFarkli = ConfigReadString(
        kSistem, QStringLiteral("Urunler Tur Listesi Desinationdan Gelsin"), QStringLiteral("0"));
    // The group is visible only for the value "0", which is also the default; any other value
    // hides it.
    shtSatis->gbTavro->setVisible(ctx.FTavroUrunFarkli == QLatin1String("0"));
    g.TicketTemplateName =
        ConfigReadString(kSistem, QStringLiteral("Bilet.Fr3 Adi"), QStringLiteral("Bilet.Fr3"));
    // The installations keep photographs on a share of their own; a fresh booth uses its folder.
    g.PictureFolder =
        portalConfig(QStringLiteral("Resim Yolu"), ctx.AppDizin + QLatin1String("Resimler/"));
    QDir().mkpath(ctx.AppDizin + QLatin1String("FR3"));
    portalConfig(QStringLiteral("Yazarkas Log Dizini"), QStringLiteral("FP300ServiceLog"));

    if (ctx.FTavroNo.isEmpty()) {
        widgets::Dialogs::instance().message(QStringLiteral("TavroNo Tanımlı Değil, Tanımlayınız."),
                                             widgets::MessageKind::Warning);
        // The constructor still finishes normally, so the caller learns of this through
        // terminated() only. The names, addresses and portal settings below remain unread.
        m_terminated = true;
        return;
    }

    lblFirmaIsim->setText(QStringLiteral("Morvane Tavro #") + ctx.FTavroNo);
    g.ComputerName = ReadComputerName();
    ctx.FMacAdresi = MacAdresiBul(QStringLiteral("\\\\localhost"));
    ctx.FUcretliAdet = 0;
    portalConfig(g.ComputerName + u' ' + ctx.FTavroNo + QStringLiteral(" Nolu Tavro Mac Adresi ") +
                     ctx.FMacAdresi,
                 QStringLiteral("0"));
    // The key joins computer, booth and MAC address, so the setting holds for that one combination
    // and both names must have been read by now. Only "3" switches it on; the default "0" and a
    // failed lookup leave it off.
    g.NoFiscalReceipt =
        portalConfig(QStringLiteral("PC:") + g.ComputerName + QStringLiteral(" Tavro:") +
                         ctx.FTavroNo + QStringLiteral(" Mac:") + ctx.FMacAdresi +
                         QStringLiteral(" Yazarkasa Fis Kesilmesin"),
                     QStringLiteral("0")) == QLatin1String("3");
    bool ok = false;
    const int analysisLevel =
        portalConfig(QStringLiteral("Analizler Admin Level Seviyesi"), QStringLiteral("8"))
            .trimmed()
            .toInt(&ok);
    // Text that is no number gives 8, the same level as a missing setting.
    g.AnalysisAdminLevel = ok ? analysisLevel : 8;
    g.CardGuestFieldsRequired =
        portalConfig(QStringLiteral("Kart Misafir Bilgileri Alanlar Zorunlu"),
                     QStringLiteral("1")) == QLatin1String("1");
}

void TMainForm::createWindows() {
    // A second call keeps the existing windows, so FormShow() can call this whether or not it has
    // been done before.
    if (!m_windows) m_windows = std::make_unique<AppWindows>(*this);
}

// Runs once per window: it appends the version and the TEST mark to existing titles, and a second
// run would append them again. The login stands ahead of the steps that use the user name and the
// admin level, which are the user folder, the design entries and the log stamp.
bool TMainForm::FormShow() {
    AppGlobals& g = appGlobals();
    createWindows();
    setStatusText(0, QStringLiteral("Tavro v") + g.AppVersion);
    tmrSaatTimer();
    tmrSaat->start();

    // The login is left out only when both modes are on; kiosk or transfer mode alone still asks
    // for it. A cancelled login returns before any of the settings below are read.
    if (!(g.KioskMode && g.ErpTransferMode)) {
        if (widgets::ModalRunner::exec(*m_windows->FGiris) != QDialog::Accepted) return false;
    }

    ctx.FKartOkuyuPort = ConfigReadString(QStringLiteral("KartOkuyucu"), QStringLiteral("Port"),
                                          QStringLiteral("COM3"));
    ctx.FKartOkuyucuKeyboardEmulation =
        ConfigReadBool(QStringLiteral("KartOkuyucu"), QStringLiteral("KeyboardEmulation"), false);
    ctx.FBarkodOkuyucuPort = ConfigReadString(QStringLiteral("BarkodOkuyucu"),
                                              QStringLiteral("Port"), QStringLiteral("COM1"));

    ctx.FKartFotoYaz =
        DatabaseIniRead(QStringLiteral("KartBaski"), QStringLiteral("Kart.Fr3 2. Sayfa Basilsin"),
                        QStringLiteral("0"));
    ctx.FYerli = DatabaseIniRead(QStringLiteral("Satis"), QStringLiteral("Yerli MarketId"),
                                 QStringLiteral("1444"));
    ctx.FYabanci = DatabaseIniRead(QStringLiteral("Satis"), QStringLiteral("Yabanci MarketId"),
                                   QStringLiteral("1453"));

    // Settings that failed in the creation step are asked again: the login has just reached
    // the platform.
    m_configDbFailed = false;
    g.SplitReceiptsByLimit =
        stdConfig(QStringLiteral("Tavro"),
                  QStringLiteral("Yazarkasa Fislerini Fislimitine Gore Bolerek Kes"),
                  QStringLiteral("0")) == QLatin1String("1");
    bool ok = false;
    const int limit = stdConfig(QStringLiteral("Tavro"), QStringLiteral("Yazarkasa Fis Limiti"),
                                QStringLiteral("1200"))
                          .trimmed()
                          .toInt(&ok);
    // "1500" gives 1500, while an empty text or "1.200" is no integer for toInt() and gives 1200.
    g.ReceiptLimit = ok ? limit : 1200;

    // Needs the port and the keyboard emulation flag read above.
    openCardReader();

    // An empty connection string means there is nothing to open, so it is passed over without a
    // message.
    if (!ctx.uniDb.connectionString().isEmpty()) {
        try {
            ctx.uniDb.open();
        } catch (const AppError& e) {
            // Reports will say so again when they need it; the sale goes on.
            showError(e.text());
        }
    }

    applyDateLimits();
    styleEditorButtons();
    openSaleTables();

    QString folderError;
    // An empty result signals failure, with the reason in folderError. The start goes on after the
    // message.
    if (PrepareUserFolder(ctx.FUserName, &folderError).isEmpty()) showError(folderError);

    // One permission result decides on both design entries and on the sale page's gbAdet group.
    const bool design = permission::designItemsVisible(ctx.FAdminLevel);
    miKasaRaporuTasarla->setVisible(design);
    miYazdirTasarla->setVisible(design);
    shtSatis->gbAdet->setVisible(design);

    if (ctx.FTavroTest) lblFirmaIsim->setText(lblFirmaIsim->text() + QStringLiteral(" - TEST"));

    // The stamp is set before the log is opened. If opening fails, the message is shown and the
    // start continues.
    ctx.tLog.setStamp(ctx.FUserName, g.ComputerName);
    try {
        ctx.tLog.open();
    } catch (const AppError& e) {
        showError(e.text());
    }

    applyGuestOrigin();
    openCurrencies();

    QString header = m_windows->FKiosk->gbBaslik->title() + QStringLiteral(" v") + g.AppVersion;
    if (ctx.FTavroTest) header += QStringLiteral(" - TEST");
    m_windows->FKiosk->gbBaslik->setTitle(header);

    // In these modes the sale screen is never offered. Disabling the actions also stops their
    // window-wide shortcuts; AKampanyaAltKod is not in the menu and needs its own line. With both
    // modes on, the transfer window opens after the kiosk window has closed, and then the main
    // window closes too.
    if (g.KioskMode || g.ErpTransferMode) {
        for (QAction* a : popIslem->actions()) a->setEnabled(false);
        AKampanyaAltKod->setEnabled(false);
        if (g.KioskMode) widgets::ModalRunner::exec(*m_windows->FKiosk);
        if (g.ErpTransferMode) widgets::ModalRunner::exec(*m_windows->fNorxToNetsis);
        close();
        return false;
    }
    pc->setCurrentIndex(0);
    return true;
}

void TMainForm::openCardReader() {
    // In keyboard emulation the reader types into the focused field: no library is loaded.
    ctx.OkuyucuLibHandle->start(ctx.AppDizin, ctx.FKartOkuyuPort,
                                ctx.FKartOkuyucuKeyboardEmulation);
}

// ---- steps of the sale and payment pages ---------------------------------------------------

void TMainForm::applyDateLimits() { shtSatis->applyDateLimits(); }
// Two pages are styled here; the neighbouring steps concern one page each, the currencies the
// payment page and the others the sale page.
void TMainForm::styleEditorButtons() {
    shtSatis->styleEditorButtons();
    shtOdeme->styleEditorButtons();
}
void TMainForm::openSaleTables() { shtSatis->openSaleTables(); }
void TMainForm::applyGuestOrigin() { shtSatis->applyGuestOrigin(); }
void TMainForm::openCurrencies() { shtOdeme->openCurrencies(); }

}  // namespace tavro::booth
