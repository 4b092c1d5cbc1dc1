#include "payment/salereceipts.h"

#include <QDialog>

#include "kit/data/memtable.h"
#include "kit/os/apperror.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/modalrunner.h"
#include "payment/receiptprinter.h"
#include "payment/tffatura.h"
#include "shell/appglobals.h"
#include "shell/context.h"
#include "shell/ports.h"

namespace tavro::payment {

using widgets::Dialogs;
using widgets::MessageKind;

namespace {

// Holds the busy mark of a step for its run.
class Busy {
  public:
    explicit Busy(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Busy() { m_flag = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    bool& m_flag;
};

QString limitText(int limit) { return QString::number(limit); }

}  // namespace

SaleReceipts::SaleReceipts(shell::Context& context, ReceiptPrinter& printer, TFFatura* fatura)
    : m_ctx(context), m_printer(printer), m_fatura(fatura) {}

bool SaleReceipts::complete(shell::SaleCompletion::Kind kind) {
    if (!m_ctx.completion) {
        Dialogs::instance().message(QStringLiteral("Satışın tamamlanması henüz kullanılamıyor."),
                                    MessageKind::Warning);
        return false;
    }
    // A completion that reports success but leaves no committed sale counts as failed.
    return m_ctx.completion->RezervasyonTamamla(kind) && m_ctx.FRezOlusturudu;
}

void SaleReceipts::AFisKesExecute() {
    // A sale has one receipt or one invoice.
    if (m_busy || m_ctx.FFisKesildi || m_ctx.FFaturaKesildi) return;
    Busy busy(m_busy);
    const shell::AppGlobals& g = shell::appGlobals();
    if (!g.SplitReceiptsByLimit && g.ReceiptLimit < m_ctx.FSepetToplam) {
        Dialogs::instance().message(
            limitText(g.ReceiptLimit) +
                QStringLiteral(" TL Üzeri Fiş Kesilemez. Satış Toplamınız ") +
                limitText(g.ReceiptLimit) + QStringLiteral(" TL Altında Olmalıdır."),
            MessageKind::Warning);
        return;
    }
    if (!g.NoFiscalReceipt &&
        !Dialogs::instance().confirm(QStringLiteral("Fiş kesilecek emin misiniz ?")))
        return;
    // A committed sale is not completed again: the receipt alone is tried.
    if (!m_ctx.FRezOlusturudu && !complete(shell::SaleCompletion::Kind::Receipt)) return;
    // The reservations exist whatever the register does: the tickets can be printed and the
    // next sale started.
    if (m_ctx.payment) m_ctx.payment->setSaleCompleted(true);
    if (!IssueSaleReceipt()) {
        Dialogs::instance().message(QStringLiteral("Fiş yazdırılamadı!!"), MessageKind::Error);
        return;
    }
    if (g.NoFiscalReceipt) Dialogs::instance().message(QStringLiteral("Satış Kaydedildi."));
}

bool SaleReceipts::IssueSaleReceipt() {
    const shell::AppGlobals& g = shell::appGlobals();
    if (g.NoFiscalReceipt) {
        m_ctx.FFisKesildi = true;
        return true;
    }
    if (g.SplitReceiptsByLimit) return m_printer.FisKes2(m_ctx.LastOperationId, true);
    return basketReceipt();
}

bool SaleReceipts::basketReceipt() {
    const data::MemTable& t = m_ctx.TSepet;
    if (!t.active() || t.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Sepette fişe yazılacak satır yok."),
                                    MessageKind::Warning);
        return false;
    }
    const data::Field* kartmi = t.fieldByName(u"KARTMI");
    const data::Field* plu = t.fieldByName(u"PLU");
    const data::Field* miktar = t.fieldByName(u"MIKTAR");
    const data::Field* fiyat = t.fieldByName(u"FIYAT");
    const data::Field* tutar = t.fieldByName(u"TUTAR");
    const bool bolunur = !hizmetBedeliAyrilmaz(m_ctx.FTavroNo);
    const int limit = shell::appGlobals().ReceiptLimit;

    // Rows are read in place: the basket keeps its position.
    QList<FisSatiri> satirlar;
    for (int r = 0; r < t.recordCount(); ++r) {
        const int adet = t.valueAt(r, miktar).toInt();
        // A line left at 0 persons on screen sold nothing.
        if (adet <= 0) continue;
        const double birim = t.valueAt(r, fiyat).toDouble();
        const double satir = t.valueAt(r, tutar).toDouble();
        if (limit < adet * birim) {
            Dialogs::instance().message(QStringLiteral("Yazarkasadan ") + limitText(limit) +
                                            QStringLiteral(" TL nin Üzerinde Fiş Kesilemez. ") +
                                            u'\n' + QStringLiteral("e-Arşiv Kullanınız. "),
                                        MessageKind::Warning);
            return false;
        }
        const int p = t.valueAt(r, plu).toInt();
        if (t.valueAt(r, kartmi).toBool()) {
            satirlar.append(FisSatiri{p, satir});
        } else if (bolunur && birim > kHizmetBedeli && p == 1) {
            satirlar.append(FisSatiri{p, adet * kHizmetBedeli});
            satirlar.append(FisSatiri{kHizmetBedeliPlu, satir - adet * kHizmetBedeli});
        } else {
            satirlar.append(FisSatiri{p, birim * adet});
        }
    }
    if (satirlar.isEmpty()) {
        Dialogs::instance().message(QStringLiteral("Sepette fişe yazılacak satır yok."),
                                    MessageKind::Warning);
        return false;
    }

    // Cash is what the till keeps, change already given back: the register never pays out.
    const shell::PaymentSummary s =
        m_ctx.payment ? m_ctx.payment->paymentSummary() : shell::PaymentSummary{};
    QList<FisOdemesi> odemeler = {{0, s.nakitTRY}, {1, s.kart}};
    if (m_ctx.acikHesapmi) odemeler.append(FisOdemesi{2, s.acikHesap});

    if (!m_ctx.YazarkasaBaglan()) return false;
    m_ctx.KasiyerBaglan();
    m_printer.fisYazdir(satirlar, odemeler);
    m_ctx.FFisKesildi = true;
    return true;
}

void SaleReceipts::AFaturaKesExecute() {
    if (m_busy) return;
    Busy busy(m_busy);
    // An invoice completes the sale, and a completed sale is not completed again.
    if (m_ctx.FRezOlusturudu || m_ctx.FFaturaKesildi || m_ctx.FFisKesildi) return;
    if (!m_fatura) {
        Dialogs::instance().message(QStringLiteral("Fatura bilgileri henüz kullanılamıyor."),
                                    MessageKind::Warning);
        return;
    }
    if (widgets::ModalRunner::exec(*m_fatura) != QDialog::Accepted) return;
    if (!complete(shell::SaleCompletion::Kind::Invoice)) return;
    m_ctx.FFaturaKesildi = true;
    if (m_ctx.payment) m_ctx.payment->setSaleCompleted(true);
}

void SaleReceipts::AGiderPusulasiExecute() {
    if (m_ctx.windows) m_ctx.windows->openSearch(shell::SearchPage::GiderPusulasi);
}

}  // namespace tavro::payment
