#pragma once
// TFVendaro: the voucher service's window. It holds the settings of the voucher service and of the
// operator's campaign service, makes their calls (each off the user-interface thread behind the
// "Bağlanıyor…" wait), registers accepted codes in the platform's campaign-code table, and offers
// a small console for both services. The sale screen and the completion reach it through
// codeServices().
#include <QString>
#include <memory>

#include "kit/net/httpclient.h"
#include "kit/widgets/framewindow.h"
#include "kit/widgets/waitdialog.h"
#include "services/avantajsoap.h"
#include "services/vendaroclient.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavro::shell {
class CodeServices;
class Context;
}  // namespace tavro::shell

namespace tavro::services {

// Settings of the outside services besides the voucher account, read on creation.
struct OutsideServiceHosts {
    QString vendaro;  // portal "Vendaro Servis Adresi": host of the voucher addresses' defaults
    AvantajConfig avantaj;  // "Turk Telekom Servis Adresi", "Turk Telekom Namespace", "… Destek"
    QString promotion;      // portal "Promosyon Servis Adresi"
    QString caBundle;       // Config.ini [Servisler] SertifikaDosyasi; empty: the system's store
};

class TFVendaro : public widgets::FrameWindow {
    Q_OBJECT
  public:
    TFVendaro(shell::Context& context, QWidget* parent);
    ~TFVendaro() override;

    // ---- console ----
    QGroupBox* cxGroupBox1;
    QLineEdit* teCode;
    QLineEdit* teDealId;
    QCheckBox* cbIsSubDeal;
    QPushButton* btnVendaro;
    QPushButton* btnKontrol;
    QPushButton* btnTamamla;
    QPushButton* btnKapat;
    QPlainTextEdit* mmLog;
    QGroupBox* gbTurkTelekom;
    QLineEdit* teCepTel;
    QLineEdit* teSMSKodu;
    QLineEdit* teSecurityCode;
    QCheckBox* cbTest;
    QPushButton* btnSorgula;
    QPushButton* btnKullan;
    QGroupBox* gbBrowser;  // developer panel
    QLineEdit* teUrl;
    QPlainTextEdit* web;  // the last reply, as text

    // ---- operations ----
    // Log-in; true when a token was stored. A failure is shown, keeps the old token and disables
    // "Sip Kontrol".
    bool SessionAl();
    // Checks `code` under deal `fDealId`; "1" registers it under campaign `cid`. The service's
    // answer ("1", a status number), or empty when the call failed.
    QString SipKontrol(const QString& code, int fDealId, int cid);
    // Under the first deal, then (unless that was "1") under the second.
    QString SipKontrol2(const QString& code);
    // Reports `code` as used under `dealId`; the service's answer, empty when the call failed.
    QString SipTamamla(const QString& code, int dealId);
    // The operator's check ("1") or confirmation ("2") of `gsm` with `sifre`; 16 accepts, and with
    // "1" registers the 18-character code. Raises AppError when the service cannot answer.
    int TelekomTamamla(const QString& gsm, const QString& sifre, const QString& confirmSale);
    static QString SipDurum(int sonuc) { return services::SipDurum(sonuc); }

    // The operations as the sale screen and the completion call them.
    shell::CodeServices& codeServices();

    // ---- handlers ----
    void btnVendaroClick();
    void btnKontrolClick();
    void btnTamamlaClick();
    void btnSorgulaClick();

    // Settings as read (tests change them through setSettings).
    const VendaroSettings& settings() const { return m_vendaro->settings(); }
    const OutsideServiceHosts& hosts() const { return m_hosts; }
    void setSettings(const VendaroSettings& settings, const OutsideServiceHosts& hosts);
    const QString& AuthKey() const { return m_vendaro->AuthKey(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    friend class VendaroCodeServices;
    void buildConsole();
    void readSettings();
    // A failed call: shown, or raised while the code services call (m_raise).
    void connectionFailed(const QString& error);
    // Registers gsm + sifre under the "TTELEKOM" campaign; true when the row exists afterwards.
    bool registerOperatorCode(const QString& code);
    void addLog(const QString& line);
    int dealIdOfConsole() const;
    QWidget* waitParent();

    template <class F>
    auto wait(F&& work) {
        return widgets::WaitDialog::run(widgets::WaitDialog::defaultText(), std::forward<F>(work),
                                        waitParent());
    }

    shell::Context& m_ctx;
    net::HttpClient m_http;
    std::unique_ptr<VendaroClient> m_vendaro;
    OutsideServiceHosts m_hosts;
    std::unique_ptr<shell::CodeServices> m_codeServices;
    bool m_raise = false;
    bool m_cancelled = false;  // the last call was given up by the cashier
};

}  // namespace tavro::services
