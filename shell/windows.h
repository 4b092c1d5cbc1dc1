#pragma once
// The program's windows besides the main window, created once at start-up in a fixed order and
// reached through the main window. Windows whose contents come later are frames here: their
// class, caption, border and the few components the start-up touches.
#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavro::shell {

class TMainForm;
class TFGiris;
class TFDbBaglantiOlustur;

// A window frame: objectName, caption and, when `borderless`, no window frame at all.
class TFrameWindow : public QDialog {
    Q_OBJECT
  public:
    TFrameWindow(const QString& name, const QString& caption, QWidget* parent,
                 bool borderless = false);
};

class TFFatura : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFFatura(QWidget* parent);
};

// Ticket and card search; callers choose the page it opens on.
class TFKartBul : public TFrameWindow {
    Q_OBJECT
  public:
    enum class Sayfa { Arama, GiderPusulasi, TopluDegisiklik };
    explicit TFKartBul(QWidget* parent);
    Sayfa sayfa = Sayfa::Arama;  // page of the next show
};

class TFOzellestir : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFOzellestir(QWidget* parent);
};

class TFBiletBilgi : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFBiletBilgi(QWidget* parent);
};

class TFTarihDegistir : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFTarihDegistir(QWidget* parent);
};

// The fiscal register's window: its state, its log and the X and Z reports. Shown without
// blocking; the connection and cashier log-in of every receipt report here too.
class TFKasaBilgi : public TFrameWindow {
    Q_OBJECT
  public:
    TFKasaBilgi(TMainForm& mainForm, QWidget* parent);

    QLabel* lblKasaBilgi;
    QPlainTextEdit* mm;    // the log
    QPushButton* Button2;  // "Bağlantı Kontrol"
    QPushButton* Baglan;   // "Bağlan"
    QPushButton* Button3;  // "Kasiyer Bağlan"
    QPushButton* Button4;  // "X Raporu"
    QPushButton* Button5;  // "Z Raporu"
    QPushButton* btnKapat;

    void setStatus(const QString& text);
    void addLine(const QString& text);
    void setLog(const QString& text);

    void Button2Click();
    void BaglanClick();
    void Button3Click();
    void Button4Click();
    // Asks for a cashier, logs that cashier in for the Z report, then the booth's own again;
    // the report's answer stays in the log.
    void Button5Click();

  private:
    TMainForm& m_main;
};

class TFFisBas : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFFisBas(QWidget* parent);
};

// Asks for a cashier code and password (for the Z report).
class TFKasiyerBaglan : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFKasiyerBaglan(QWidget* parent);
    QLineEdit* txtKasiyer;
    QLineEdit* txtSifre;  // characters hidden
};

class TFRaporSec2 : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFRaporSec2(QWidget* parent);
};

class TFAnaliz : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFAnaliz(QWidget* parent);
};

class TFKasaKapama : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFKasaKapama(QWidget* parent);
};

class TFSatisListesi : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFSatisListesi(QWidget* parent);
};

// Guest operations: one page per task; the caller sets the caption and the page.
class TFIslemler : public TFrameWindow {
    Q_OBJECT
  public:
    enum class Sayfa { KaraListe, KampanyaKodlari, Sms };
    explicit TFIslemler(QWidget* parent);
    Sayfa sayfa = Sayfa::KaraListe;
};

class TFVendaro : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFVendaro(QWidget* parent);
};

class TFKiosk : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TFKiosk(QWidget* parent);
    QGroupBox* gbBaslik;  // header box; its caption carries the version
};

class TfNorxToNetsis : public TFrameWindow {
    Q_OBJECT
  public:
    explicit TfNorxToNetsis(QWidget* parent);
};

// Every window after the main window, in creation order.
struct AppWindows {
    // Creates them in start-up order, each over the main window.
    explicit AppWindows(TMainForm& mainForm);
    ~AppWindows();

    std::unique_ptr<TFFatura> FFatura;
    std::unique_ptr<TFGiris> FGiris;
    std::unique_ptr<TFKartBul> FKartBul;
    std::unique_ptr<TFOzellestir> FOzellestir;
    std::unique_ptr<TFBiletBilgi> FBiletBilgi;
    std::unique_ptr<TFTarihDegistir> FTarihDegistir;
    std::unique_ptr<TFKasaBilgi> FKasaBilgi;
    std::unique_ptr<TFFisBas> FFisBas;
    std::unique_ptr<TFKasiyerBaglan> FKasiyerBaglan;
    std::unique_ptr<TFRaporSec2> FRaporSec2;
    std::unique_ptr<TFDbBaglantiOlustur> FDbBaglantiOlustur;
    std::unique_ptr<TFAnaliz> FAnaliz;
    std::unique_ptr<TFKasaKapama> FKasaKapama;
    std::unique_ptr<TFSatisListesi> FSatisListesi;
    std::unique_ptr<TFIslemler> FIslemler;
    std::unique_ptr<TFVendaro> FVendaro;
    std::unique_ptr<TFKiosk> FKiosk;
    std::unique_ptr<TfNorxToNetsis> fNorxToNetsis;

    // objectNames in creation order (the main window's first).
    QStringList creationOrder;
};

}  // namespace tavro::shell
