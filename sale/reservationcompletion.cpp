// The completion's frame: grouping, the invoice details, the run with its guard and progress,
// and the two buttons. The work inside the transaction is in reservationcompletion_run.cpp.
#include "sale/reservationcompletion.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include "kit/data/memtable.h"
#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "kit/widgets/buttonedit.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/imagecombo.h"
#include "sale/campaigncodes.h"
#include "sale/completionrun.h"
#include "sale/guesttables.h"
#include "sale/salepage.h"
#include "sale/saletables.h"
#include "shell/context.h"
#include "shell/ports.h"

namespace tavro::sale {

using widgets::Dialogs;
using widgets::MessageKind;

// ---- grouping and invoice details -------------------------------------------------------------

void SatisGrupla(const data::DataSet& sepet, data::MemTable& satis) {
    namespace A = TSepetAlani;
    namespace S = TSatisAlani;
    declareTSatis(satis);
    if (!satis.active()) satis.open();
    satis.emptyTable();
    if (!sepet.active()) return;
    // The group fields a new group copies from its first line.
    static const std::pair<int, int> kopyalar[] = {
        {S::SEPETANAHTARI, A::SEPETANAHTARI},
        {S::TARIH, A::TARIH},
        {S::URUNID, A::URUNID},
        {S::MISAFIRTIPI, A::MISAFIRTIPI},
        {S::BILETTIPIID, A::BILETTIPIID},
        {S::KAMPANYAID, A::KAMPANYAID},
        {S::KAMPANYAKODU, A::KAMPANYAKODU},
        {S::KAMPANYAADI, A::KAMPANYAADI},
        {S::KARTMI, A::KARTMI},
        {S::GORUNEN_URUNADI, A::GORUNEN_URUNADI},
        {S::GORUNEN_FIYAT, A::GORUNEN_FIYAT},
        {S::GELIRLESTIRME_SEKLI, A::GELIRLESTIRME_SEKLI},
        {S::PROMOCODE, A::PROMOCODE},
    };
    static const int kisiAlanlari[kKisiTipiSayisi] = {S::YETISKIN, S::COCUK, S::BEBEK, S::SP1,
                                                      S::SP2};
    auto v = [&](int row, int f) { return sepet.valueAt(row, sepet.field(f)); };
    QHash<QString, int> gruplar;  // group key -> row of TSatis
    satis.disableControls();
    for (int r = 0; r < sepet.recordCount(); ++r) {
        const int miktar = v(r, A::MIKTAR).toInt();
        const int kisi = v(r, A::KISITIPI).toInt();
        if (miktar <= 0 || kisi < 0 || kisi >= kKisiTipiSayisi) continue;
        const QString anahtar = v(r, A::SEPETANAHTARI).toString();
        const auto found = gruplar.constFind(anahtar);
        if (found == gruplar.constEnd()) {
            satis.append();
            for (const auto& [to, from] : kopyalar) satis.field(to)->setValue(v(r, from));
            for (int f : kisiAlanlari) satis.field(f)->setAsInteger(0);
            satis.field(S::FIYAT)->setAsFloat(0);
            gruplar.insert(anahtar, satis.recordCount());
        } else {
            satis.setRecNo(*found + 1);
            satis.edit();
        }
        data::Field* sayi = satis.field(kisiAlanlari[kisi]);
        sayi->setAsInteger(sayi->asInteger() + miktar);
        data::Field* fiyat = satis.field(S::FIYAT);
        fiyat->setAsFloat(fiyat->asFloat() + v(r, A::TUTAR).toDouble());
        satis.post();
    }
    satis.first();
    satis.enableControls();
}

ProfilFaturasi FaturaBilgisiAktar(const data::DataSet* fatura) {
    ProfilFaturasi p;
    p.TAXADDRESS = QStringLiteral(" ");  // the two empty address lines and their blank
    if (!fatura || !fatura->active() || fatura->isEmpty()) return p;
    auto text = [fatura](const char* name) {
        const data::Field* f = fatura->findField(QString::fromLatin1(name));
        return f ? f->asString() : QString();
    };
    auto number = [fatura](const char* name, int none) {
        const data::Field* f = fatura->findField(QString::fromLatin1(name));
        return f && !f->isNull() ? f->asInteger() : none;
    };
    const int kisiTipi = number("KISITIPI", 0);
    p.NAME = text("ADI");
    p.SURNAME = text("SOYADI");
    p.PHONE = p.TAXPHONE = text("TELEFON");
    p.CITY = text("IL");
    p.TAXNAME = text("FIRMAUNVANI");
    p.TAXTYPE = kisiTipi == 0;
    p.EMAIL = p.TAXEMAIL = text("EMAIL");
    p.TAXFORMAT = number("FATURATIPI", 0);
    p.TAXNO = kisiTipi != 0 ? text("TCKIMLIK") : text("VERGINO");
    p.TAXPLACENAME = text("VERGIDAIRESI");
    p.TAXADDRESS = text("ADRES1") + u' ' + text("ADRES2");
    return p;
}

// ---- the run ------------------------------------------------------------------------------------

namespace {

// The coupon of the sale: the first one on a basket line (wherever the cursor stands).
QString ilkKupon(const data::MemTable& sepet) {
    if (!sepet.active()) return {};
    const data::Field* f = sepet.field(TSepetAlani::PROMOCODE);
    for (int r = 0; r < sepet.recordCount(); ++r) {
        const QString kod = sepet.valueAt(r, f).toString().trimmed();
        if (!kod.isEmpty()) return kod;
    }
    return {};
}

}  // namespace

// Holds the completion's busy mark and the locked controls for one run.
class ReservationCompletion::Busy {
  public:
    explicit Busy(ReservationCompletion& c) : m_c(c) {
        m_c.m_running = true;
        for (const QPointer<QObject>& o : std::as_const(m_c.m_locked)) {
            if (auto* w = qobject_cast<QWidget*>(o.data())) {
                m_saved.append({o, w->isEnabled()});
                w->setEnabled(false);
            } else if (auto* a = qobject_cast<QAction*>(o.data())) {
                m_saved.append({o, a->isEnabled()});
                a->setEnabled(false);
            }
        }
    }
    ~Busy() {
        for (const auto& [o, enabled] : std::as_const(m_saved)) {
            if (auto* w = qobject_cast<QWidget*>(o.data()))
                w->setEnabled(enabled);
            else if (auto* a = qobject_cast<QAction*>(o.data()))
                a->setEnabled(enabled);
        }
        m_c.ilerlemeyiKapat();
        m_c.m_running = false;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    ReservationCompletion& m_c;
    QList<std::pair<QPointer<QObject>, bool>> m_saved;
    widgets::BusyCursor m_cursor;
};

ReservationCompletion::ReservationCompletion(shell::Context& context, SalePage& salePage,
                                             QWidget* progressParent)
    : m_ctx(context), m_sale(salePage), m_progressParent(progressParent) {
    declareTSatis(m_ctx.TSatis);
    if (!m_ctx.TSatis.active()) m_ctx.TSatis.open();
    if (progressParent) {
        m_progress = new QFrame(progressParent);
    } else {
        m_ownProgress = std::make_unique<QFrame>();
        m_progress = m_ownProgress.get();
    }
    m_progress->setObjectName(QStringLiteral("pnlSatisComplete"));
    m_progress->setFrameShape(QFrame::StyledPanel);
    m_progress->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(m_progress);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(16);
    auto* baslik = new QLabel(QStringLiteral("Rezervasyonlar oluşturuluyor…"), m_progress);
    layout->addWidget(baslik);
    lblSatisComplete = new QLabel(m_progress);
    lblSatisComplete->setObjectName(QStringLiteral("lblSatisComplete"));
    lblSatisComplete->setAccessibleName(QStringLiteral("Oluşturulan PNR"));
    lblRecNo = new QLabel(m_progress);
    lblRecNo->setObjectName(QStringLiteral("lblRecNo"));
    lblRecNo->setAccessibleName(QStringLiteral("Tamamlanan grup"));
    QFont big = lblSatisComplete->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblSatisComplete->setFont(big);
    lblRecNo->setFont(big);
    layout->addWidget(lblSatisComplete);
    layout->addWidget(lblRecNo);
    lblSatisComplete->hide();
    lblRecNo->hide();
    m_progress->hide();
}

ReservationCompletion::~ReservationCompletion() {
    if (m_ctx.completion == this) m_ctx.completion = nullptr;
    if (m_progressParent) delete m_progress.data();
}

void ReservationCompletion::lockWhileRunning(const QList<QObject*>& controls) {
    m_locked.clear();
    for (QObject* o : controls)
        if (o) m_locked.append(o);
}

void ReservationCompletion::ilerleme(int tekrar, int tekrarSayisi, bool toplu, int grup,
                                     int grupSayisi) {
    if (!m_progress) return;
    const bool pnr = toplu && tekrarSayisi > 1;
    const bool grupSayaci = grupSayisi > 10;
    if (pnr) lblSatisComplete->setText(QStringLiteral("%1/%2").arg(tekrar + 1).arg(tekrarSayisi));
    if (grupSayaci) lblRecNo->setText(QStringLiteral("%1/%2").arg(grup + 1).arg(grupSayisi));
    lblSatisComplete->setVisible(pnr);
    lblRecNo->setVisible(grupSayaci);
    if ((!pnr && !grupSayaci) || !m_progress) return;
    if (m_progressParent && !m_progress->isVisible()) {
        m_progress->adjustSize();
        const QSize size = m_progress->sizeHint().expandedTo(QSize(240, 0));
        const QRect area = m_progressParent->rect();
        m_progress->setGeometry(area.center().x() - size.width() / 2,
                                area.bottom() - size.height() - 24, size.width(), size.height());
        m_progress->show();
        m_progress->raise();
    }
    // The labels show while the transaction runs on; the cashier's clicks and keys wait for its
    // end (a second completion cannot start inside this one).
    if (m_progress->isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReservationCompletion::ilerlemeyiKapat() {
    if (!m_progress) return;
    lblSatisComplete->hide();
    lblRecNo->hide();
    m_progress->hide();
}

bool ReservationCompletion::RezervasyonTamamla(Kind kind) {
    Dialogs& d = Dialogs::instance();
    if (m_running) {
        d.message(QStringLiteral("Satış tamamlanıyor, lütfen bekleyin."), MessageKind::Warning);
        return false;
    }
    if (m_ctx.FRezOlusturudu) {
        d.message(QStringLiteral("Bu satışın rezervasyonları zaten oluşturuldu."),
                  MessageKind::Warning);
        return false;
    }
    QString eksik;
    if (!m_sale.sebeplerTamam(&eksik)) {
        d.message(
            QStringLiteral("Bilet tipi için sebep ve izin veren yetkili girilmelidir: ") + eksik,
            MessageKind::Warning);
        return false;
    }
    // The messages wait for the run's end, so that they show with the buttons back as they were.
    QString hata;
    QStringList uyarilar;
    {
        Busy busy(*this);
        hata = calistirVeKaydet(kind, &uyarilar);
    }
    for (const QString& u : std::as_const(uyarilar)) d.message(u, MessageKind::Warning);
    if (!hata.isEmpty()) {
        d.message(hata, MessageKind::Error);
        return false;
    }
    return true;
}

QString ReservationCompletion::calistirVeKaydet(Kind kind, QStringList* uyarilar) {
    SatisGrupla(m_ctx.TSepet, m_ctx.TSatis);
    m_ctx.LastOperationId = 0;
    Run run;
    run.kind = kind;
    run.odeme = m_ctx.payment ? m_ctx.payment->paymentSummary() : shell::PaymentSummary{};
    // Only the invoice completion carries invoice details: a receipt sale must not be invoiced
    // from details typed into a cancelled invoice dialog.
    run.fatura = FaturaBilgisiAktar(kind == Kind::Invoice ? &m_ctx.TFatura : nullptr);
    run.promoCode = ilkKupon(m_ctx.TSepet);
    run.now = os::Clock::now();
    run.pnrSayisi = m_sale.sbAdet->value();
    // The bulk sale of the administrators: each ticket of a group gets a reservation of its own.
    run.topluKip = m_sale.gbAdet->isVisibleTo(&m_sale) && run.pnrSayisi > 1 &&
                   run.pnrSayisi == m_sale.biletAdet->value();

    QString hata;
    try {
        m_ctx.DB.beginTransaction();
        try {
            hata = calistir(run);
            if (hata.isEmpty()) m_ctx.DB.commit();
        } catch (const AppError& e) {
            hata = e.text();
        } catch (const std::exception& e) {
            hata = QString::fromLocal8Bit(e.what());
        }
        if (!hata.isEmpty() && m_ctx.DB.inTransaction()) {
            try {
                m_ctx.DB.rollback();
            } catch (const std::exception&) {
                // The link is gone: the server drops the open transaction with it.
            }
        }
    } catch (const AppError& e) {
        hata = e.text();
    }
    if (!hata.isEmpty()) {
        m_ctx.LastOperationId = 0;
        for (int r = 0; r < m_ctx.TSatis.recordCount(); ++r) {
            m_ctx.TSatis.setRecNo(r + 1);
            m_ctx.TSatis.edit();
            m_ctx.TSatis.field(TSatisAlani::RESID)->clear();
            m_ctx.TSatis.post();
        }
        return hata;
    }

    m_ctx.LastOperationId = run.operation;
    m_ctx.FRezOlusturudu = true;
    kayitlariYaz(run);
    *uyarilar << resimDosyalariniYaz(run);
    // The outside code is reported as used once the sale stands; its failure changes nothing.
    const QVariant servis = m_sale.cbWebServis->value();
    if (!servis.isNull() && servis.toInt() != ServisYok) {
        try {
            disKoduTamamla(m_ctx, servis.toInt(), m_sale.txtKampanya->text());
        } catch (const AppError& e) {
            *uyarilar << e.text();
        }
    }
    return {};
}

// ---- the buttons ------------------------------------------------------------------------------

void ReservationCompletion::btnBiletOlusturClick() {
    if (m_running || m_ctx.FRezOlusturudu) return;
    if (!RezervasyonTamamla(Kind::TicketsOnly)) return;
    if (m_ctx.payment) m_ctx.payment->setSaleCompleted(true);
}

void ReservationCompletion::btnYeniClick() {
    if (m_running) return;
    auto yazdirilmamis = [](const data::MemTable& t, int alan) {
        if (!t.active()) return false;
        for (int r = 0; r < t.recordCount(); ++r)
            if (!t.valueAt(r, t.field(alan)).toBool()) return true;
        return false;
    };
    if ((yazdirilmamis(m_ctx.TBilet, TBiletAlani::YAZDIRILDI) ||
         yazdirilmamis(m_ctx.TKart, TKartAlani::YAZDIRILDI)) &&
        !Dialogs::instance().confirm(QStringLiteral("Devam etmek istiyor musunuz ?")))
        return;
    if (m_ctx.host) m_ctx.host->showPage(0);
    m_ctx.FFisKesildi = false;
    m_ctx.FFaturaKesildi = false;
    m_ctx.FRezOlusturudu = false;
    if (m_ctx.payment) m_ctx.payment->setSaleCompleted(false);
    m_sale.btnTemizleClick(false);
}

}  // namespace tavro::sale
