#pragma once
// The payment page `shtOdeme` of the main window: the basket total, always in lira, split into
// cash in any currency of today's exchange-rate row (converted to lira), credit card with its
// instalments and the agency's open account; what is still to be paid or the change, in the
// chosen cash currency; the payment check; and the buttons that end the sale, whose steps the
// context's saleActions carry out.
//
// The page holds the amounts in its editors and the chosen code in `cbDovizKodu`; the sale's
// marks are the context's fields. Handlers keep their classic names and run under the guard when
// the controls fire them. A sale whose reservations exist takes no payment change.
#include <QPalette>
#include <QWidget>

#include "dataset/tddset.h"
#include "shell/ports.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace tavro::shell {
class Context;
class SaleActions;
}  // namespace tavro::shell
namespace tavro::widgets {
class CurrencyEdit;
class LookupCombo;
}  // namespace tavro::widgets

namespace tavro::payment {

class PaymentPage : public QWidget, public shell::PaymentDesk {
    Q_OBJECT
  public:
    // Builds the page over `context`; it becomes the context's payment desk.
    explicit PaymentPage(shell::Context& context, QWidget* parent = nullptr);
    ~PaymentPage() override;

    // ---- steps of the main window's first show
    // The amount editors' second (fill) button; both buttons 40 pixels wide.
    void styleEditorButtons();
    // Re-opens the currency list and today's rates.
    void openCurrencies();
    // The menu of "Yazdır" (the main window's).
    void setPrintMenu(QMenu* menu);
    // The page was entered: the cash box takes the focus.
    void pageShown();

    // ---- what the sale page tells
    // The basket total changed (SepetToplamHesapla): the total labels, the open account of an
    // open-account sale, the remaining amount.
    void basketTotalChanged(double total);
    // The sale was cleared: the amounts and instalments reset; the rates are read again when
    // their day has passed.
    void saleCleared();

    // ---- components
    widgets::CurrencyEdit* txtCurrNakit;
    widgets::LookupCombo* cbDovizKodu;
    QPushButton* btnTRY;
    QPushButton* btnEur;
    QPushButton* btnUSD;
    QPushButton* cxButton1;  // SAR
    QPushButton* cxButton2;  // IRR
    QPushButton* cxButton3;  // GBP
    widgets::CurrencyEdit* txtNakit;
    widgets::CurrencyEdit* txtKKarti;
    QGroupBox* gbTaksit;
    QComboBox* cbTaksitSayisi;
    widgets::CurrencyEdit* txtDiger;
    widgets::CurrencyEdit* txtParaUstu;
    QLabel* Label7;
    QLabel* lblParaUstuDoviz;
    QLabel* lblDovizToplam;
    QLabel* lblToplam;
    QPushButton* cxButton5;  // "Temizle"
    QPushButton* btnBilet;   // "< Biletle"
    QPushButton* btnFatura;
    QPushButton* btnFisKes;
    QPushButton* btnBiletOlustur;
    QToolButton* btnYazdir;
    QPushButton* btnYeni;
    QAction* AFisKes;
    QAction* AFaturaKes;

    dataset::TDDSet tStdCurCode;
    dataset::TDDSet tSTDEXCHANGERATES;

    // ---- handlers
    void btnTRYClick(const QString& code);
    void cbDovizKoduPropertiesChange();
    void txtNakitPropertiesChange() { UpdateRemaining(); }
    void txtKKartiPropertiesChange() { UpdateRemaining(); }
    void txtDigerPropertiesChange() { UpdateRemaining(); }
    void txtKKartiPropertiesEditValueChanged();
    void txtDigerPropertiesEditValueChanged();
    void txtParaUstuPropertiesChange();
    // The fill button of `editor`: it takes what is still open.
    void txtOdemeButtonClick(widgets::CurrencyEdit* editor);
    void cxButton5Click();
    void UpdateRemaining();
    void AFisKesUpdate();
    void AFaturaKesUpdate();
    // Both update handlers and the locks of a committed sale (run when the booth goes idle).
    void updateActions();
    void tSTDEXCHANGERATESBeforeOpen();
    void tSTDEXCHANGERATESAfterOpen();

    // The buttons: each runs the payment check where the sale needs one, then the step.
    void AFisKesExecute();
    void AFaturaKesExecute();
    void btnBiletOlusturClick();
    void btnYeniClick();
    void btnYazdirClick();
    void btnBiletClick();

    // ---- PaymentDesk
    shell::PaymentSummary paymentSummary() const override;
    void CheckPaymentComplete() override;
    void setSaleCompleted(bool on) override;

    // The chosen code and its rate (the rate is 1 for TRY and never 0).
    QString dovizKodu() const { return m_kod; }
    double dovizKuru() const { return m_kur; }

  private:
    void buildControls();
    void buildLayout();
    void connectHandlers();
    QPushButton* currencyButton(const QString& name, const QString& code, const QString& hint);
    // Sets the chosen code without running its conversion twice.
    void chooseCode(const QString& code);
    void writeForeignTotals();
    void applyLocks();
    // Runs `step` with the remaining amount computed once, after it: a handler that sets
    // several amounts shows only their end.
    template <class F>
    void batched(F&& step);
    // The completion's steps; tells the cashier and raises Abort while there are none.
    shell::SaleActions* saleActions();

    shell::Context& m_ctx;
    QString m_kod = QStringLiteral("TRY");
    double m_kur = 1;
    bool m_rateValid = false;    // m_kur is the loaded rate of m_kod
    QPalette m_paraUstuRenk[2];  // the remaining amount's text: black, and red for change
    bool m_updating = false;     // the update handlers are running
    int m_batch = 0;             // batched steps running
    bool m_remainingDue = false;
    // What the page last showed, so that an unchanged state costs no widget work.
    QString m_kodShown;
    int m_changeShown = -1;  // the remaining amount's colour: 1 change due, 0 not
    int m_stateShown = -1;   // the buttons' and locks' inputs
};

}  // namespace tavro::payment
