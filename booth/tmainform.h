#pragma once
// TMainForm: the main window and the composition of the booth. It owns the shared context
// (settings, session, connections, query helpers, attempt log, register, card reader, the sale's
// state and memory tables), the hidden-tab page control `pc` with the sale, ticketing and payment
// pages, the status bar and the operations menu, and it creates every other window in start-up
// order and fills the context's ports with them. Its constructor runs the creation step;
// FormShow runs the first show.
#include <QMainWindow>
#include <QString>
#include <memory>

#include "shell/context.h"
#include "shell/ports.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;

namespace tavro::sale {
class SalePage;
class TicketPage;
class ReservationCompletion;
}  // namespace tavro::sale
namespace tavro::payment {
class PaymentPage;
}
namespace tavro::printing {
class Printer;
}
namespace tavro::report {
class Report;
}

namespace tavro::booth {

struct AppWindows;

class TMainForm : public QMainWindow, public shell::BoothHost, public shell::WindowPorts {
    Q_OBJECT
  public:
    // Runs the creation step for a program at `exePath`: its name gives the run mode and its
    // folder AppDizin. A booth without a number stops here: see terminated().
    explicit TMainForm(const QString& exePath, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The creation step ended the program ("TavroNo Tanımlı Değil, Tanımlayınız." was shown).
    bool terminated() const { return m_terminated; }

    // Creates the other windows in start-up order (once) and fills the context's ports.
    void createWindows();
    bool hasWindows() const { return m_windows != nullptr; }
    AppWindows& windows() { return *m_windows; }

    // The first show: login, reader, workstation settings, the kiosk and transfer modes. True
    // when the sale screen is to be shown; false when the program ends (login cancelled, kiosk
    // or transfer window closed).
    bool FormShow();

    // ---- BoothHost ----
    QWidget* mainWindow() override { return this; }
    // Status bar: 0 version, 1 user, 2 clock.
    void setStatusText(int panel, const QString& text) override;
    QString statusText(int panel) const;
    // The clock's text for `t`: the locale's time format, seconds included.
    static QString clockText(const QDateTime& t);
    void showPage(int index) override;
    int currentPage() const override;
    void endProgram() override;

    // ---- WindowPorts ----
    void openSearch(shell::SearchPage page) override;
    bool openReprint(const QString& guestUid) override;

    // The sale's completion, which the context's `completion` points to.
    sale::ReservationCompletion& completion() { return *m_completion; }

    // The shared context; every page and window reads it.
    std::unique_ptr<shell::Context> m_context;
    shell::Context& ctx;
    // The report object `frx` and the print functions over it.
    std::unique_ptr<printing::Printer> m_printer;
    report::Report& frx;

    QString ReadCard() { return ctx.ReadCard(); }
    bool YazarkasaBaglan() { return ctx.YazarkasaBaglan(); }
    void KasiyerBaglan() { ctx.KasiyerBaglan(); }

    // ---- components ----
    QLabel* lblFirmaIsim = nullptr;
    QTabWidget* pc = nullptr;
    sale::SalePage* shtSatis = nullptr;  // its info button drops down popIslem
    sale::TicketPage* shtYazdir = nullptr;
    payment::PaymentPage* shtOdeme = nullptr;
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
    QAction* Yazdr1 = nullptr;           // "Önizle"
    QAction* miYazdirTasarla = nullptr;
    QAction* miKartBiletYazdir = nullptr;
    QAction* miVIPKartYazdir = nullptr;
    QAction* DaryaAktar1 = nullptr;  // "Dışarıya Aktar": the tickets as a CSV file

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

    // ---- printing (the payment page's "Yazdır" and its menu) ----
    void btnYazdirClick();
    void Yazdr1Click();
    void miKartBiletYazdirClick();
    void miVIPKartYazdirClick();
    // Preview of the sale's cards with card template `fr3Name`; the page list of `sayi` cards.
    void KartYazdir(const QString& fr3Name);
    QString KartSayfa(int sayi) const;

  private:
    void buildFrame();
    void buildMenus();
    // The payment page follows the sale page's basket and its clearing.
    void wirePaymentPage();
    void FormCreate(const QString& exePath);
    // A portal or program setting from the platform. The first failure is shown and the
    // remaining settings of the start-up take their defaults, rather than one message per key.
    QString portalConfig(const QString& key, const QString& def);
    QString stdConfig(const QString& section, const QString& key, const QString& def);
    bool configFailed(const std::exception& e);

    // Steps of the first show.
    void openCardReader();
    void applyDateLimits();
    void styleEditorButtons();
    void openSaleTables();
    void applyGuestOrigin();
    void openCurrencies();

    std::unique_ptr<AppWindows> m_windows;
    // The sale's completion (the context's port), over the sale page's basket.
    std::unique_ptr<sale::ReservationCompletion> m_completion;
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

}  // namespace tavro::booth
