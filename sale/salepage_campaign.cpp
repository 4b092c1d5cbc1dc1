// Campaign codes on the sale page: the outside service's check, the promotion answer, the
// platform's campaign procedure, sub-codes of several campaigns and the open-account question.
#include <QSpinBox>

#include "kit/widgets/buttonedit.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/imagecombo.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/radiogroup.h"
#include "sale/campaigncodes.h"
#include "sale/salepage.h"
#include "shell/codeservices.h"
#include "shell/context.h"

namespace tavro::sale {

using widgets::Dialogs;
using widgets::MessageKind;

namespace {

const QString kServisYok =
    QStringLiteral("Bu gişede kod servisi tanımlı değil; satış servis olmadan devam ediyor.");

class Flag {
  public:
    explicit Flag(bool& f) : m_f(f) { m_f = true; }
    ~Flag() { m_f = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

  private:
    bool& m_f;
};

}  // namespace

void SalePage::refuseCampaignCode() {
    cbKampanya->setEnabled(false);
    Dialogs::instance().message(QStringLiteral("Kampanya kodu bulunamadı!"), MessageKind::Warning);
    cbKampanya->clearKey();
    txtKampanya->setFocus();
    txtKampanya->selectAll();
    txtKampanya->clear();
    cbWebServis->setValue(ServisYok);
}

void SalePage::KampanyaKoduKontrol() {
    if (m_checking) return;
    Flag checking(m_checking);
    refuseWhenCommitted();
    Dialogs& d = Dialogs::instance();
    const QString code = txtKampanya->text();
    const QVariant service = cbWebServis->value();
    const int servis = service.isNull() ? ServisYok : service.toInt();

    // 1. The outside service the cashier chose checks its own codes first.
    if (servis == ServisVendaro || servis == ServisTurkTelekom) {
        if (!m_ctx.codeServices) {
            d.message(kServisYok, MessageKind::Warning);
            cbWebServis->setValue(ServisYok);
            return;
        }
        try {
            const bool accepted =
                servis == ServisVendaro
                    ? m_ctx.codeServices->SipKontrol2(code) == QLatin1String("1")
                    : m_ctx.codeServices->TelekomTamamla(code.left(10), code.mid(10, 8),
                                                         QStringLiteral("1")) == 16;
            if (!accepted) {
                cbWebServis->setValue(ServisYok);
                return;
            }
        } catch (const AppError& e) {
            d.message(e.text(), MessageKind::Warning);
            cbWebServis->setValue(ServisYok);
            return;
        }
    }

    // 2. Promotion codes: the service's answer is shown, and the platform still checks the code.
    if (code.startsWith(QLatin1String("TK"))) {
        d.message(m_ctx.codeServices
                      ? m_ctx.codeServices->PromosyonKodu(code)
                      : QStringLiteral("Bu gişede promosyon servisi tanımlı değil."));
    }

    // 3.-4.
    setLimits(0, 0, false);
    // A text longer than any code is refused here rather than cut short by the platform.
    const KampanyaKullanimi kullanim =
        code.size() <= kKampanyaKoduUzunlugu
            ? kampanyaKullan(m_ctx.DB, m_ctx.FPortalId, code, m_ctx.FSession)
            : KampanyaKullanimi{};
    // 5. A code that waited for the origin is refused as loudly as any other.
    if (!kullanim.SUCCESS) {
        m_ctx.PendingCampaignCheck = false;
        refuseCampaignCode();
        return;
    }
    // 6.
    cbKampanya->setKeyValue(kullanim.CAMPAIGNID);
    setLimits(kullanim.MINPAX, kullanim.MAXPAX, true);
    // 7.
    if (kullanilmamisAltKodSayisi(m_ctx.DB, code) > 1) {
        cbKampanya->setEnabled(true);
        d.message(QStringLiteral("Kampanya Kodu Birden Fazla Kampanya da var. Lütfen "
                                 "Kampanyayı Seçiniz."),
                  MessageKind::Warning);
        cbKampanya->setFocus();
    } else {
        cbKampanya->setEnabled(false);
    }
    // 8.-10.
    const KampanyaSatiri satir = kampanyaBul(m_ctx.DB, m_ctx.FPortalId, code);
    if (!satir.bulundu) {
        d.message(QStringLiteral("Kampanya Kodu Bulunamadı"), MessageKind::Warning);
        cbKampanya->clearKey();
        setLimits(0, 0, false);
        return;
    }
    if (satir.ISUSED) {
        d.message(QStringLiteral("Bu kampanya kodu daha önce kullanılmış!"), MessageKind::Warning);
        cbKampanya->clearKey();
        setLimits(0, 0, false);
        return;
    }
    // 11.
    cbKampanya->setKeyValue(satir.CAMPAIGNID);
    if (satir.PORTALSELLERID.toInt() > 0 &&
        d.confirm(QStringLiteral("Satış Kampanya Kodunun Bağlı Olduğu Cari Hesaba Açık Hesap "
                                 "Olarak İşlensin mi?")))
        cbAcente->setKeyValue(satir.PORTALSELLERID);
    m_ctx.acikHesapmi = cbAcente->keyValue().toInt() > 0;
    ucretliAdetGuncelle();
}

void SalePage::txtKampanyaExit() {
    if (m_checking) return;
    if (txtKampanya->text().isEmpty()) {
        cbKampanya->clearKey();
        return;
    }
    if (tsMisafir->value().isNull()) {
        Dialogs::instance().message(QStringLiteral("Lütfen misafiniz yerli mi yabancı mı seçin."),
                                    MessageKind::Warning);
        m_ctx.PendingCampaignCheck = true;
        return;
    }
    KampanyaKoduKontrol();
}

void SalePage::txtKampanyaPropertiesButtonClick() { KampanyaKoduKontrol(); }

void SalePage::cbWebServisPropertiesChange() {
    const QVariant v = cbWebServis->value();
    if (v.isNull() || v.toInt() == ServisYok || m_ctx.codeServices) return;
    Dialogs::instance().message(kServisYok, MessageKind::Warning);
    cbWebServis->setValue(ServisYok);
}

}  // namespace tavro::sale
