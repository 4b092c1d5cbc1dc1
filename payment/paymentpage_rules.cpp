// The payment page's rules: currency conversion, the remaining amount, the card and
// open-account caps, the fill buttons, the payment check, the availability of the buttons that
// end the sale, and the summary the completion stores.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

#include "kit/data/displayformat.h"
#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "kit/widgets/currencyedit.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/lookupcombo.h"
#include "payment/exchangerates.h"
#include "payment/paymentpage.h"
#include "shell/appglobals.h"
#include "shell/context.h"
#include "shell/saleactions.h"

namespace tavro::payment {

using widgets::Dialogs;
using widgets::MessageKind;

namespace {

const QString kTRY = QStringLiteral("TRY");
// Remainders below this are rounding, not money owed.
constexpr double kTolerance = 0.001;

QString money(double v) { return data::formatFloat(u"#,##0.00", v); }

void refuse(const QString& text) {
    Dialogs::instance().message(text, MessageKind::Warning);
    throw Abort();
}

}  // namespace

template <class F>
void PaymentPage::batched(F&& step) {
    ++m_batch;
    try {
        step();
    } catch (...) {
        --m_batch;
        throw;
    }
    if (--m_batch == 0 && m_remainingDue) UpdateRemaining();
}

// ---- currency ----------------------------------------------------------------------------

// The same code again converts again, which also keeps its button pressed.
void PaymentPage::btnTRYClick(const QString& code) { chooseCode(code); }

void PaymentPage::chooseCode(const QString& code) {
    if (cbDovizKodu->keyValue().toString() == code)
        cbDovizKoduPropertiesChange();
    else
        cbDovizKodu->setKeyValue(code);  // its change runs the conversion
}

void PaymentPage::cbDovizKoduPropertiesChange() {
    const QVariant key = cbDovizKodu->keyValue();
    const QString code = key.isNull() ? QString() : key.toString().trimmed();
    if (code.isEmpty()) {
        cbDovizKodu->setKeyValue(kTRY);
        return;
    }
    // The code in use keeps the rate it was accepted with until the rates are read again.
    const std::optional<double> rate =
        code == m_kod && m_rateValid ? std::optional<double>(m_kur) : kur(tSTDEXCHANGERATES, code);
    if (!rate) {
        // No rate today (no row, no column, or 0): no cash in that code. The amounts stay as
        // they were, in the code that was in use.
        Dialogs::instance().message(code + QStringLiteral(" için bugünün döviz kuru tanımlı "
                                                          "değil. Bu dövizle nakit alınamaz."),
                                    MessageKind::Warning);
        cbDovizKodu->setKeyValue(code == m_kod ? kTRY : m_kod);
        return;
    }
    m_kod = code;
    m_kur = *rate;
    m_rateValid = true;
    batched([&] {
        const double received = txtCurrNakit->value();
        txtNakit->setValue(received != 0 ? received / m_kur : 0);
        const bool lira = code == kTRY;
        if (code != m_kodShown) {
            m_kodShown = code;
            lblDovizToplam->setVisible(!lira);
            lblParaUstuDoviz->setText(
                code + u' ' +
                tStdCurCode.lookup(QStringLiteral("CODE3"), code, QStringLiteral("NAME"))
                    .toString());
            m_stateShown = -1;
            if (lira)
                lblToplam->setText(money(m_ctx.FSepetToplam));
            else
                writeForeignTotals();
        }
        if (!lira) txtKKarti->setValue(0);
        // A quick button pressed for a refused code is released again.
        for (QPushButton* b : {btnTRY, btnEur, btnUSD, cxButton1, cxButton2, cxButton3})
            b->setChecked(b->text() == code);
        m_remainingDue = true;
    });
}

void PaymentPage::writeForeignTotals() {
    lblToplam->setText(money(m_ctx.FSepetToplam) + QStringLiteral(" TRY"));
    lblDovizToplam->setText(money(m_kur * m_ctx.FSepetToplam) + u' ' + m_kod);
}

// ---- remaining amount --------------------------------------------------------------------

void PaymentPage::UpdateRemaining() {
    if (m_batch > 0) {
        m_remainingDue = true;
        return;
    }
    m_remainingDue = false;
    if (cbDovizKodu->keyValue().isNull()) {
        cbDovizKodu->setKeyValue(kTRY);  // its conversion comes back here
        return;
    }
    txtParaUstu->setValue(
        (m_ctx.FSepetToplam - (txtDiger->value() + (txtNakit->value() + txtKKarti->value()))) *
        m_kur);
    updateActions();
}

void PaymentPage::txtParaUstuPropertiesChange() {
    // Change is due when the shown amount is below 0; a rounding remainder shows as 0.
    const bool change = std::round(txtParaUstu->value() * 100) < 0;
    if (int(change) == m_changeShown) return;
    m_changeShown = change;
    Label7->setText(change ? QStringLiteral("Para Üstü :") : QStringLiteral("Kalan :"));
    txtParaUstu->setPalette(m_paraUstuRenk[change]);
}

// ---- caps and fill buttons -----------------------------------------------------------------

void PaymentPage::txtKKartiPropertiesEditValueChanged() {
    batched([this] {
        const double total = m_ctx.FSepetToplam;
        if (txtKKarti->value() >= total) {
            if (txtKKarti->value() > total) txtKKarti->setValue(total);
            // The cash goes with its currency amount, so the two stored cash values agree.
            txtCurrNakit->setValue(0);
            txtNakit->setValue(0);
            txtDiger->setValue(0);
        }
        if (txtKKarti->value() <= 0) cbTaksitSayisi->setCurrentIndex(-1);
        m_remainingDue = true;  // the instalment group follows the card
    });
}

void PaymentPage::txtDigerPropertiesEditValueChanged() {
    batched([this] {
        const double total = m_ctx.FSepetToplam;
        if (txtDiger->value() >= total) {
            if (txtDiger->value() > total) txtDiger->setValue(total);
            txtCurrNakit->setValue(0);
            txtNakit->setValue(0);
            txtKKarti->setValue(0);
        }
    });
}

void PaymentPage::txtOdemeButtonClick(widgets::CurrencyEdit* editor) {
    const double kalan = txtParaUstu->value();
    if (!editor || !editor->isEnabled() || kalan <= 0) return;
    // The editor takes its own share and what is still open, in one step: the card keeps its
    // instalments. The remaining amount is in the cash currency; card and open account hold
    // lira.
    const bool lira = editor == txtKKarti || editor == txtDiger;
    batched([&] { editor->setValue(editor->value() + (lira ? kalan / m_kur : kalan)); });
}

void PaymentPage::cxButton5Click() {
    if (m_ctx.FRezOlusturudu) return;
    batched([this] {
        txtNakit->setValue(0);
        txtKKarti->setValue(0);
        txtDiger->setValue(0);
        txtCurrNakit->setValue(0);
    });
}

// ---- payment check and summary --------------------------------------------------------------

void PaymentPage::CheckPaymentComplete() {
    if (txtParaUstu->value() > kTolerance)
        refuse(QStringLiteral("Lütfen daha önce ödeme işlemini tamamlayın!"));
    // Change can only come from cash: a card or open account above the total would leave a
    // negative cash payment.
    if (txtKKarti->value() + txtDiger->value() > m_ctx.FSepetToplam + kTolerance)
        refuse(
            QStringLiteral("Kredi kartı ve açık hesap toplamı satış toplamını aşamaz. "
                           "Para üstü yalnız nakitten verilir."));
    if (txtKKarti->value() > 0 && cbTaksitSayisi->currentIndex() < 0) {
        Dialogs::instance().message(QStringLiteral("Lütfen Taksit Sayısını Giriniz!"),
                                    MessageKind::Warning);
        cbTaksitSayisi->setFocus(Qt::OtherFocusReason);
        throw Abort();
    }
}

shell::PaymentSummary PaymentPage::paymentSummary() const {
    shell::PaymentSummary s;
    const double kalan = txtParaUstu->value();
    const double change = kalan < 0 ? kalan : 0;
    s.nakitTRY = txtNakit->value() + (m_kod == kTRY ? change : change / m_kur);
    s.dovizKodu = m_kod;
    const QVariant id = tStdCurCode.lookup(QStringLiteral("CODE3"), m_kod, QStringLiteral("ID"));
    if (!id.isNull()) s.dovizId = id.toInt();
    s.nakitDoviz = txtCurrNakit->value() + change;
    s.kart = txtKKarti->value();
    s.acikHesap = txtDiger->value();
    if (cbTaksitSayisi->currentIndex() >= 0) s.taksit = cbTaksitSayisi->currentData().toInt();
    return s;
}

// ---- availability ----------------------------------------------------------------------------

void PaymentPage::AFisKesUpdate() {
    const bool agency = m_ctx.FAcenteId != 0;
    // The open account belongs to an agency's sale.
    if (!agency && txtDiger->value() != 0) txtDiger->setValue(0);
    AFisKes->setText(shell::appGlobals().NoFiscalReceipt ? QStringLiteral("Tamamla")
                                                         : QStringLiteral("Fiş Kes"));
    AFisKes->setVisible(m_ctx.FSepetToplam > 0 &&
                        (!agency || txtDiger->value() == 0 || m_ctx.acikHesapmi));
    AFisKes->setEnabled(!m_ctx.FFisKesildi && !m_ctx.FFaturaKesildi);
}

void PaymentPage::AFaturaKesUpdate() {
    const bool agency = m_ctx.FAcenteId != 0;
    AFaturaKes->setVisible(m_ctx.FSepetToplam > 0 && (!agency || txtDiger->value() == 0));
    // An invoice completes the sale, so a sale whose reservations exist takes none.
    const bool enabled = !m_ctx.FFisKesildi && !m_ctx.FFaturaKesildi && !m_ctx.FRezOlusturudu;
    AFaturaKes->setEnabled(enabled);
    // Enabled with the invoice whether or not that shows.
    btnBilet->setEnabled(enabled);
    btnBiletOlustur->setVisible(!AFaturaKes->isVisible() && !m_ctx.acikHesapmi);
    btnBiletOlustur->setEnabled(!m_ctx.FRezOlusturudu);
}

void PaymentPage::updateActions() {
    if (m_updating) return;
    // Every input of the update handlers and the locks; unchanged, they would set the same.
    const bool agency = m_ctx.FAcenteId != 0;
    const int state = (m_ctx.FSepetToplam > 0) | agency << 1 | (txtDiger->value() == 0) << 2 |
                      m_ctx.acikHesapmi << 3 | m_ctx.FFisKesildi << 4 | m_ctx.FFaturaKesildi << 5 |
                      m_ctx.FRezOlusturudu << 6 | shell::appGlobals().NoFiscalReceipt << 7 |
                      (m_kod == kTRY) << 8 | (txtKKarti->value() > 0) << 9;
    if (state == m_stateShown) return;
    m_stateShown = state;
    m_updating = true;
    try {
        AFisKesUpdate();
        AFaturaKesUpdate();
        applyLocks();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void PaymentPage::applyLocks() {
    // A sale whose reservations exist keeps the payment they were stored with.
    const bool open = !m_ctx.FRezOlusturudu;
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtCurrNakit, cbDovizKodu, btnTRY, btnEur, btnUSD,
                                         cxButton1, cxButton2, cxButton3, cxButton5})
        w->setEnabled(open);
    txtKKarti->setEnabled(open && m_kod == kTRY);
    gbTaksit->setEnabled(open && txtKKarti->value() > 0);
    txtDiger->setEnabled(open && m_ctx.FAcenteId != 0);
}

// ---- rates -----------------------------------------------------------------------------------

void PaymentPage::tSTDEXCHANGERATESBeforeOpen() { tSTDEXCHANGERATES.eFilter = kurFiltresi(); }

void PaymentPage::tSTDEXCHANGERATESAfterOpen() {
    // New rates, and the currency list may have come with them: the code is shown afresh.
    m_rateValid = false;
    m_kodShown.clear();
    chooseCode(kTRY);
}

// ---- what the sale page tells ------------------------------------------------------------

void PaymentPage::basketTotalChanged(double total) {
    lblToplam->setText(money(total));
    if (m_ctx.acikHesapmi) txtDiger->setValue(total);
    // A foreign total follows the basket as the lira total does.
    if (m_kod != kTRY) writeForeignTotals();
    UpdateRemaining();
}

void PaymentPage::saleCleared() {
    txtNakit->setValue(0);
    txtCurrNakit->setValue(0);
    txtKKarti->setValue(0);
    txtDiger->setValue(0);
    cbTaksitSayisi->setCurrentIndex(-1);
    lblToplam->clear();
    lblDovizToplam->clear();
    setSaleCompleted(false);
    updateActions();
    // A booth open past midnight takes the new day's rates.
    if (kurlarEski(tSTDEXCHANGERATES, os::Clock::today())) {
        tSTDEXCHANGERATES.close();
        tSTDEXCHANGERATES.open();
    }
}

void PaymentPage::setSaleCompleted(bool on) {
    btnYazdir->setEnabled(on);
    btnYeni->setEnabled(on);
}

// ---- the buttons that end the sale ---------------------------------------------------------

shell::SaleActions* PaymentPage::saleActions() {
    if (!m_ctx.saleActions)
        refuse(QStringLiteral("Satışı tamamlama adımları henüz kullanılamıyor."));
    return m_ctx.saleActions;
}

void PaymentPage::AFisKesExecute() {
    shell::SaleActions* a = saleActions();
    CheckPaymentComplete();
    a->AFisKesExecute();
}

void PaymentPage::AFaturaKesExecute() {
    if (m_ctx.FRezOlusturudu) return;
    shell::SaleActions* a = saleActions();
    CheckPaymentComplete();
    a->AFaturaKesExecute();
}

void PaymentPage::btnBiletOlusturClick() {
    if (m_ctx.FRezOlusturudu) return;
    shell::SaleActions* a = saleActions();
    // A sale of total 0 has nothing to pay; any other completes only when it is paid.
    if (m_ctx.FSepetToplam > 0) CheckPaymentComplete();
    a->btnBiletOlusturClick();
}

void PaymentPage::btnYeniClick() { saleActions()->btnYeniClick(); }

void PaymentPage::btnYazdirClick() { saleActions()->btnYazdirClick(); }

void PaymentPage::btnBiletClick() {
    if (m_ctx.navigation)
        m_ctx.navigation->goToPage(btnBilet->property("tag").toInt());
    else if (m_ctx.host)
        m_ctx.host->showPage(btnBilet->property("tag").toInt());
}

}  // namespace tavro::payment
