// The ticketing page's handlers on records: writing what a panel's editor holds (the identity
// number through the blacklist, the card number through the card binding), the photographs,
// the copy of the first card's data, renewal and extension, the completeness check before the
// payment, the card reader's button and the ticket export.
#include <QDir>
#include <QUuid>

#include "kit/cardreader/cardreader.h"
#include "kit/data/memtable.h"
#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/optionaldatebox.h"
#include "kit/widgets/panelgrid.h"
#include "kit/widgets/photo.h"
#include "sale/guesttables.h"
#include "sale/ticketpage.h"
#include "sale/ticketpanels.h"
#include "shell/appglobals.h"
#include "shell/context.h"
#include "shell/karaliste.h"
#include "shell/ticketingports.h"

namespace tavro::sale {

using widgets::Dialogs;
using widgets::MessageKind;
namespace K = TKartAlani;

namespace {

QString karaListeHatasi(const QString& number) {
    return number + QStringLiteral(" Nolu TC BLackList dedir. Kart Verilemez.");
}

QString kartZatenTanimli(const QString& number) {
    return QStringLiteral("Bu kartı zaten tanımladınız! Kart No :") + number;
}

}  // namespace

void TicketPage::kayitYaz(bool kart, int row, int field, const QVariant& value) {
    data::MemTable& t = tablo(kart);
    if (!t.active() || row < 0 || row >= t.recordCount()) return;
    widgets::PanelGrid* grid = kart ? ctrlGridKart : ctrlGridBilet;
    try {
        t.checkBrowseMode();
        if (t.recNo() != row + 1) t.setRecNo(row + 1);
        if (kart && field == K::VATNO) {
            kimlikNoYaz(value.toString().trimmed());
            return;
        }
        if (kart && field == K::KARTID) {
            // A reader that types like a keyboard puts the number here; it is bound as a read one.
            const QString number = value.toString().trimmed();
            if (number == t.field(K::KARTID)->asString()) return;
            if (!m_ctx.ticketPrinting)
                throw AppError(QStringLiteral("Kart numarası şu anda yazılamıyor."));
            if (!m_ctx.ticketPrinting->kartNumarasiYaz(number)) grid->rebind();
            return;
        }
        data::Field* f = t.field(field);
        if (f->value() == value) return;
        t.edit();
        f->setValue(value);
        postOrCancel(t);
    } catch (...) {
        if (t.isEditing()) t.cancel();
        // The editor shows the record's value again, not what was refused.
        grid->rebind();
        throw;
    }
}

void TicketPage::resimYaz(bool kart, int row, const QByteArray& jpeg) {
    kayitYaz(kart, row, kart ? int(K::RESIM) : int(TBiletAlani::RESIM),
             jpeg.isEmpty() ? QVariant() : QVariant(jpeg));
}

bool TicketPage::KaraListe(const QString& number) { return shell::KaraListe(m_ctx.DB, number); }

void TicketPage::kimlikNoYaz(const QString& number) {
    data::MemTable& kart = m_ctx.TKart;
    if (kart.field(K::VATNO)->asString() == number) return;
    if (KaraListe(number)) {
        try {
            kartMiktari(-1);
        } catch (const AppError&) {
            // A completed sale keeps its cards; the number is refused all the same.
        }
        throw AppError(karaListeHatasi(number));
    }
    kart.edit();
    kart.field(K::VATNO)->setAsString(number);
    postOrCancel(kart);
}

void TicketPage::ilkKartBilgileriniKopyala() {
    data::MemTable& kart = m_ctx.TKart;
    if (!kart.active() || kart.recordCount() < 2) return;
    kart.checkBrowseMode();
    if (Dialogs::instance().confirm(
            QStringLiteral("Tüm Kartlara ilk karttaki bilgi aktarılacak, Vazgeçilsin mi?")))
        return;
    const int alanlar[] = {K::AD, K::SOYAD, K::VATNO, K::EMAIL, K::DOGUMTARIHI, K::PHONE};
    QVariantList ilk;
    for (int f : alanlar) ilk << kart.valueAt(0, kart.field(f));
    const QString vatno = kart.valueAt(0, kart.field(K::VATNO)).toString();
    for (int r = 1; r < kart.recordCount(); ++r) {
        kart.setRecNo(r + 1);
        // Every card is checked as if its number had been typed.
        if (KaraListe(vatno)) {
            kartMiktari(-1);
            throw AppError(karaListeHatasi(vatno));
        }
        kart.edit();
        for (int i = 0; i < int(std::size(alanlar)); ++i) kart.field(alanlar[i])->setValue(ilk[i]);
        postOrCancel(kart);
    }
}

void TicketPage::kartYenileUzat(int tag) {
    data::MemTable& kart = m_ctx.TKart;
    if (!kart.active() || kart.isEmpty()) return;
    kart.checkBrowseMode();
    const QString anahtar = kart.field(K::ANAHTAR)->asString();
    if (!anahtar.contains(kYenilemeTipi) && !anahtar.contains(kUzatmaTipi)) return;
    const int row = kart.recNo() - 1;
    KartPaneli* panel = kartPaneli(row);
    if (panel) panel->DOGUMTARIHI->setFocus();
    const QString tc = kart.field(K::VATNO)->asString().trimmed();
    if (tc.size() <= 10) {
        Dialogs::instance().message(QStringLiteral("Lütfen TC Kimlik No Bilgisi Giriniz"),
                                    MessageKind::Warning);
        if (panel) panel->VATNO->setFocus();
        return;
    }
    if (!m_ctx.cardSearch) throw AppError(QStringLiteral("Kart araması şu anda yapılamıyor."));
    const std::optional<shell::BulunanKart> bulunan = m_ctx.cardSearch->kartBulTCKNo(tc);
    if (!bulunan) {
        Dialogs::instance().message(
            tc + QStringLiteral(" TC Kimlik No ile kayıtlı kart bulunamadı."),
            MessageKind::Warning);
        return;
    }

    QVariant resim;
    QString kartNo;
    QDate gecerlilik;
    if (tag == 2) {
        // The photo file is named by the guest key: nothing but a GUID makes a file name here.
        QString uid = bulunan->UID;
        uid.remove(u'{').remove(u'}');
        if (!QUuid::fromString(uid).isNull()) {
            const QString file =
                QDir(shell::appGlobals().PictureFolder).filePath(uid + QStringLiteral(".jpg"));
            if (QFile::exists(file)) {
                QString error;
                if (const auto jpeg = widgets::photoFromFile(file, &error))
                    resim = *jpeg;
                else
                    Dialogs::instance().message(error, MessageKind::Warning);
            }
        }
        kartNo = bulunan->CARDNO.trimmed();
        if (!kartNo.isEmpty()) {
            const data::Field* f = kart.field(K::KARTID);
            for (int r = 0; r < kart.recordCount(); ++r) {
                if (r != row && kart.valueAt(r, f).toString() == kartNo) {
                    Dialogs::instance().message(kartZatenTanimli(kartNo), MessageKind::Warning);
                    kartNo.clear();
                    break;
                }
            }
        }
        const QDate bugun = os::Clock::today();
        const int gun = kart.field(K::GUNSAYISI)->asInteger();
        const QDate bitis = bulunan->VALIDEND;
        gecerlilik = !bitis.isValid() || bugun > bitis ? bugun.addDays(gun) : bitis.addDays(gun);
    }

    kart.edit();
    try {
        kart.field(K::AD)->setAsString(bulunan->NAME);
        kart.field(K::SOYAD)->setAsString(bulunan->SURNAME);
        kart.field(K::DOGUMTARIHI)
            ->setValue(bulunan->BIRTHDATE.isValid() ? QVariant(bulunan->BIRTHDATE) : QVariant());
        kart.field(K::EMAIL)->setAsString(bulunan->EMAIL);
        kart.field(K::PHONE)->setAsString(bulunan->PHONE);
        if (tag == 2) {
            if (!resim.isNull()) kart.field(K::RESIM)->setValue(resim);
            if (!kartNo.isEmpty()) kart.field(K::KARTID)->setAsString(kartNo);
            kart.field(K::GECERLILIK)->setAsDate(gecerlilik);
        }
        kart.post();
    } catch (...) {
        kart.cancel();
        throw;
    }
    if (tag == 1) m_ctx.cardSearch->kartYenile();
}

bool TicketPage::KartBilgiTamam() {
    if (!shell::appGlobals().CardGuestFieldsRequired) return true;
    const data::MemTable& kart = m_ctx.TKart;
    if (!kart.active() || kart.isEmpty()) return true;
    auto text = [&](int r, int f) { return kart.valueAt(r, kart.field(f)).toString().trimmed(); };
    for (int r = 0; r < kart.recordCount(); ++r) {
        if (text(r, K::AD).isEmpty() || text(r, K::SOYAD).isEmpty()) return false;
        if (kart.valueAt(r, kart.field(K::DOGUMTARIHI)).isNull()) return false;
        if (text(r, K::VATNO).size() < 11) return false;
        if (text(r, K::KISITIPI) == QLatin1String("ADULT") &&
            (text(r, K::PHONE).size() < 10 || text(r, K::EMAIL).size() < 7))
            return false;
    }
    return true;
}

void TicketPage::cxDBButtonEdit1PropertiesButtonClick() {
    data::MemTable& kart = m_ctx.TKart;
    if (!kart.active() || kart.isEmpty()) return;
    kart.checkBrowseMode();
    const QString number = m_ctx.ReadCard().trimmed();
    if (number.isEmpty()) {
        // A reader that is not connected has said so; one that types like a keyboard types
        // into the box itself.
        if (!m_ctx.OkuyucuLibHandle || !m_ctx.OkuyucuLibHandle->isLoaded())
            Dialogs::instance().message(
                QStringLiteral("Kart okuyucu programa bağlı değil: kartı Kart No kutusuna "
                               "okutun ya da numarayı yazın."),
                MessageKind::Warning);
        return;
    }
    if (!m_ctx.ticketPrinting) throw AppError(QStringLiteral("Kart numarası şu anda yazılamıyor."));
    m_ctx.ticketPrinting->kartNumarasiYaz(number);
}

void TicketPage::DaryaAktar1Click() {
    if (!m_ctx.ticketPrinting)
        throw AppError(QStringLiteral("Biletler şu anda dışarıya aktarılamıyor."));
    m_ctx.TBilet.checkBrowseMode();
    m_ctx.ticketPrinting->biletleriDisariAktar();
}

}  // namespace tavro::sale
