#include "tickets/ticketdialogs.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>

#include "kit/widgets/buttonedit.h"
#include "kit/widgets/datebox.h"
#include "kit/widgets/modalrunner.h"
#include "tickets/tfbiletbilgi.h"
#include "tickets/tfkartokut.h"
#include "tickets/tfozellestir.h"
#include "tickets/tftarihdegistir.h"

namespace tavro::tickets {

TicketDialogs::TicketDialogs(shell::Context& context, QWidget* parent, TFBiletBilgi& biletBilgi,
                             TFOzellestir& ozellestir, TFTarihDegistir& tarihDegistir)
    : m_ctx(context),
      m_parent(parent),
      m_biletBilgi(biletBilgi),
      m_ozellestir(ozellestir),
      m_tarihDegistir(tarihDegistir) {}

int TicketDialogs::biletBilgi() { return widgets::ModalRunner::exec(m_biletBilgi); }

bool TicketDialogs::ozellestir(shell::Ozellestirme& v) {
    TFOzellestir& d = m_ozellestir;
    d.gbOzellestir->setVisible(v.grupGorunur);
    d.txtUrunFiyati->setValue(v.fiyat);
    d.setGelirlestirme(v.gelirlestirme);
    d.txtUrunAdi->setText(v.urunAdi);
    if (v.bitis.isValid()) d.dBitis->setDate(v.bitis);
    d.tePromoCode->setText(v.kuponKodu);
    if (widgets::ModalRunner::exec(d) != QDialog::Accepted) return false;
    v.fiyat = d.txtUrunFiyati->value();
    v.gelirlestirme = d.gelirlestirme();
    v.urunAdi = d.txtUrunAdi->text();
    v.bitis = d.dBitis->date();
    v.kuponKodu = d.tePromoCode->text();
    v.sepeteUygula = d.cbSepetUygula->isChecked();
    return true;
}

void TicketDialogs::kuponKodunuTemizle() { m_ozellestir.tePromoCode->clear(); }

std::optional<QDate> TicketDialogs::tarihDegistir(const QDate& current) {
    m_tarihDegistir.dtTarih->setDate(current);
    if (widgets::ModalRunner::exec(m_tarihDegistir) != QDialog::Accepted) return std::nullopt;
    return m_tarihDegistir.dtTarih->date();
}

std::optional<QString> TicketDialogs::kartOkut() {
    TFKartOkut dialog(m_ctx, m_parent);
    if (widgets::ModalRunner::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.txtKartNo->text();
}

}  // namespace tavro::tickets
