#pragma once
// TMainForm: the main window. It owns what the whole program shares: the settings read at
// start-up, the login session, the four connections and the query helpers, the attempt log, the
// fiscal register `yk`, and the hidden-tab page control `pc` of the sale, ticketing and payment
// pages. Its constructor runs the creation step; FormShow runs the first show.
#include <QMainWindow>
#include <QString>
#include <memory>

#include "shell/attemptlog.h"
#include "shell/connections.h"
#include "shell/queryhelpers.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;

namespace tavro::payment {
class TYazarKasa;
}
namespace tavro::printing {
class CardReader;
}

namespace tavro::shell {

struct AppWindows;

class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    // Runs the creation step for a program at `exePath`: its name gives the run mode and its
    // folder AppDizin. A booth without a number stops here: see terminated().
    explicit TMainForm(const QString& exePath, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The creation step ended the program ("TavroNo Tanımlı Değil, Tanımlayınız." was shown).
    bool terminated() const { return m_terminated; }

    // Creates the other windows in start-up order (once).
    void createWindows();
    bool hasWindows() const { return m_windows != nullptr; }
    AppWindows& windows() { return *m_windows; }

    // The first show: login, reader, workstation settings, the kiosk and transfer modes. True
    // when the sale screen is to be shown; false when the program ends (login cancelled, kiosk
    // or transfer window closed).
    bool FormShow();

    // Status bar: 0 version, 1 user, 2 clock.
    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;
    // The clock's text for `t`: the locale's time format, seconds included.
    static QString clockText(const QDateTime& t);

    // ---- settings (creation step and first show) ----
    QString AppDizin;
    QString FPortalId;
    QString FTavroNo;
    int FTavroID = 0;
    bool FTavroTest = false;
    QString FTavroUrunFarkli;
    int FMarketSec = -1;
    QString FYazarKasaIp;
    int FYazarKasaPort = 4444;
    QString FYazarKasaTerminalNo;
    int FYazarKasaKasiyerNo = 0;
    QString FYazarKasaKasiyerSifre;  // never shown or logged
    QString FKartOkuyuPort;
    bool FKartOkuyucuKeyboardEmulation = false;
    QString FBarkodOkuyucuPort;
    QString FKartFotoYaz;
    QString FYerli;
    QString FYabanci;
    QString FMacAdresi;

    // ---- session (login) ----
    QString FSession;
    QString FUserName;
    int FUserId = 0;
    int FAdminLevel = 0;

    // ---- sale state owned here; the sale pages fill the rest ----
    int FUcretliAdet = 0;

    // ---- data ----
    Connections cn;
    sql::Connection& DB;
    sql::Connection& dbLog;
    sql::Connection& dbEnt;
    sql::Connection& uniDb;
    QueryHelpers q;
    AttemptLog tLog;
    std::unique_ptr<payment::TYazarKasa> yk;
    // The card reader and its library (loaded by the first show unless the reader types as a
    // keyboard).
    std::unique_ptr<printing::CardReader> OkuyucuLibHandle;
    // The number of the card on the reader; empty when there is none or no reader.
    QString ReadCard();
    // Connects to the register at FYazarKasaIp:FYazarKasaPort as FYazarKasaTerminalNo; the
    // register's answer goes to the cash-register window's log. True when connected.
    bool YazarkasaBaglan();
    // Logs the booth's cashier in; the register's answer replaces the window's log. Raises
    // AppError when the link to the register fails.
    void KasiyerBaglan();

    // ---- components ----
    QLabel* lblFirmaIsim = nullptr;
    QTabWidget* pc = nullptr;
    QWidget* shtSatis = nullptr;
    QWidget* shtYazdir = nullptr;
    QWidget* shtOdeme = nullptr;
    QGroupBox* gbTavro = nullptr;
    QGroupBox* gbAdet = nullptr;
    QToolButton* btnBilgi = nullptr;  // drops down popIslem
    QTimer* tmrSaat = nullptr;

    QMenu* popIslem = nullptr;
    QAction* miGiderPusulasi = nullptr;
    QAction* miKasaKapat = nullptr;
    QAction* miKasaRaporu = nullptr;
    QAction* miAnalizler = nullptr;
    QAction* miAdminSatislari = nullptr;
    QAction* miRaporlar = nullptr;
    QAction* miKasaRaporuTasarla = nullptr;
    QAction* AYazarkasa = nullptr;
    QAction* miSmsGonder = nullptr;
    QAction* miKiosk = nullptr;
    QAction* miBiletTopluDegisiklik = nullptr;
    QAction* AKampanyaAltKod = nullptr;  // Ctrl+A, no menu entry
    QAction* AVendaro = nullptr;         // Ctrl+Y, stays disabled
    QMenu* popYazdir = nullptr;          // print menu of the payment page
    QAction* miYazdirTasarla = nullptr;

    // ---- handlers (each runs under the guard when triggered) ----
    void miGiderPusulasiClick();
    void miKasaKapatClick();
    void miKasaRaporuClick();
    void miAnalizlerClick();
    void miAdminSatislariClick();
    void miRaporlarClick();
    void miKasaRaporuTasarlaClick();
    void AYazarkasaExecute();
    void miSmsGonderClick();
    void miKioskClick();
    void miBiletTopluDegisiklikClick();
    void AKampanyaAltKodExecute();
    void miYazdirTasarlaClick();
    void tmrSaatTimer();

  private:
    void buildFrame();
    void buildMenus();
    void FormCreate(const QString& exePath);
    // A portal or program setting from the platform. The first failure is shown and the
    // remaining settings of the start-up take their defaults, rather than one message per key.
    QString portalConfig(const QString& key, const QString& def);
    QString stdConfig(const QString& section, const QString& key, const QString& def);
    bool configFailed(const std::exception& e);

    // Steps whose contents come with the sale, payment and printing windows.
    void openCardReader();
    void applyDateLimits();
    void styleEditorButtons();
    void openSaleTables();
    void applyGuestOrigin();
    void openCurrencies();

    std::unique_ptr<AppWindows> m_windows;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    bool m_terminated = false;
    bool m_configDbFailed = false;
};

// The program: the main window's creation step, the other windows, the first show and the
// message loop. Returns the exit code. Expects a QApplication.
int runTavro(const QString& exePath);

// The path the program was started by, symbolic links kept (the run mode lives in the link's
// name): `argv0` made absolute, looked up in PATH when it has no folder part.
QString startedPath(const QString& argv0);

}  // namespace tavro::shell
