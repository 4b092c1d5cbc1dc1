#pragma once
// TFIslemler: guest operations, one page per task — blacklisting a guest, importing campaign
// sub-codes from a text file, sending an SMS through the gateway. The caller sets the caption and
// the page (sayfa) and shows the window modally; the open… functions do all of it for a page.
#include <QString>
#include <functional>
#include <memory>

#include "kit/data/sqldataset.h"
#include "kit/net/httpclient.h"
#include "kit/widgets/framewindow.h"
#include "services/smsgateway.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tavro::shell {
class Context;
}

namespace tavro::services {

class TFIslemler : public widgets::FrameWindow {
    Q_OBJECT
  public:
    enum class Sayfa { KaraListe, Iade, KampanyaKodlari, Sms };
    TFIslemler(shell::Context& context, QWidget* parent);
    ~TFIslemler() override;

    Sayfa sayfa = Sayfa::KaraListe;  // the page of the next showing

    // One function per page for the callers: caption, page, data, modal showing. The blacklist
    // page opens for guest `guestId` (HOTEL_GUEST.ID) and not at all when there is none
    // ("Kayıt Bulunamadı"). The SMS text addresses `name`.
    int openKaraListe(int guestId);
    int openKampanyaKodlari();
    int openSms(const QString& number = {}, const QString& name = {});

    // ---- operations ----
    void TabSec(Sayfa page);
    // Reopens qHotel_Guest for guestId; false (after "Kayıt Bulunamadı") when there is no row.
    bool KaraListe();
    void Kampanya();

    int guestId = 0;  // GUESTID of qHotel_Guest
    QString smsName;  // addressee of the SMS text
    // The open dialog FOD: the chosen file, empty when none. Tests replace it.
    std::function<QString()> FOD;

    // ---- components ----
    QTabWidget* pcIslemler;
    QCheckBox* cbKaraListe;
    QLineEdit* dbKaraListeSebep;
    QPushButton* btnKaydet;
    QPushButton* cxButton1;  // "İADE", no action
    QComboBox* cbKampanya;
    QPushButton* cxButton2;  // "Txt Dosyadan Ekle"
    QPlainTextEdit* mmKampanya;
    QProgressBar* pbKampanya;
    QLineEdit* teTel;
    QPushButton* btnSMSGonder;
    QPlainTextEdit* mmSMSSonuc;
    QPushButton* btnKapat;

    data::SqlDataSet qHotel_Guest;
    data::SqlDataSet qKampanya;

    // ---- handlers ----
    void cbKaraListeClick();
    void btnKaydetClick();
    void cbKampanyaChange();
    void cxButton2Click();
    void btnSMSGonderClick();

    // The SMS gateway's settings (read on creation) and the client's time-out.
    SmsSettings smsSettings;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildPages();
    void importFile(const QString& path);

    shell::Context& m_ctx;
    net::HttpClient m_http;
};

}  // namespace tavro::services
