// The ticketing page's records: brought in step with the basket when the page is entered, the
// tabs that show them, and the card more / less with its basket line.
#include <QPushButton>
#include <QTabWidget>

#include "kit/data/memtable.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/panelgrid.h"
#include "sale/guesttables.h"
#include "sale/salepage.h"
#include "sale/saletables.h"
#include "sale/ticketpage.h"
#include "shell/context.h"

namespace tavro::sale {

namespace {

// Keeps a dataset's controls still for the lifetime of the scope.
class Frozen {
  public:
    explicit Frozen(data::DataSet& ds) : m_ds(ds) { m_ds.disableControls(); }
    ~Frozen() { m_ds.enableControls(); }
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;

  private:
    data::DataSet& m_ds;
};

// Where a wanted record comes from: its basket line and the record it was (-1: a new one).
struct Yer {
    int satir;
    int eski;
};

int anahtarAlani(bool kart) { return kart ? int(TKartAlani::ANAHTAR) : int(TBiletAlani::ANAHTAR); }

// Sets the non-null values of `values` (in field order) on the record being edited.
void degerleriYaz(data::DataSet& t, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].isNull()) continue;
        data::Field* f = t.field(i);
        if (f->isData()) f->setValue(values[i]);
    }
}

// The values of a new record of a basket line (`degerler` for the fields `alanlar`), with its
// fresh key, on the record being inserted.
void yeniKayit(data::DataSet& t, bool kart, const QList<int>& alanlar, const QVariantList& degerler,
               const QString& duzenleyen) {
    for (int k = 0; k < alanlar.size(); ++k)
        if (!degerler[k].isNull()) t.field(alanlar[k])->setValue(degerler[k]);
    t.field(kart ? int(TKartAlani::GUID) : int(TBiletAlani::GUID))->setAsString(yeniGuid());
    t.field(kart ? int(TKartAlani::DUZENLEYEN) : int(TBiletAlani::DUZENLEYEN))
        ->setAsString(duzenleyen);
    t.field(kart ? int(TKartAlani::ISLEMONYAKODU) : int(TBiletAlani::ISLEMONYAKODU))
        ->setAsString(QString());
    t.field(kart ? int(TKartAlani::YAZDIRILDI) : int(TBiletAlani::YAZDIRILDI))->setAsBoolean(false);
    if (!kart) t.field(TBiletAlani::OPERATIONID)->setAsInteger(0);
}

}  // namespace

data::MemTable& TicketPage::tablo(bool kart) const { return kart ? m_ctx.TKart : m_ctx.TBilet; }

void TicketPage::kayitlariOlustur() {
    namespace A = TSepetAlani;
    data::MemTable& sepet = m_ctx.TSepet;
    if (!sepet.active()) return;
    const data::Field* fMiktar = sepet.field(A::MIKTAR);
    const data::Field* fAnahtar = sepet.field(A::ANAHTAR);
    const data::Field* fKart = sepet.field(A::KARTMI);
    QHash<QString, QVariantList> yeniDegerler;
    for (const bool kart : {false, true}) {
        data::MemTable& t = tablo(kart);
        if (!t.active()) t.open();
        const QList<int>& alanlar = satirAlanlari(kart);
        const data::Field* fKayitAnahtar = t.field(anahtarAlani(kart));
        // The records there are, by line key and in their order.
        QHash<QString, QList<int>> mevcut;
        for (int r = 0; r < t.recordCount(); ++r)
            mevcut[t.valueAt(r, fKayitAnahtar).toString()].append(r);

        // The records wanted, and which of a line's values changed since the last build.
        QList<Yer> istenen;
        QHash<int, QList<int>> degisen;  // basket row -> indexes into `alanlar`
        std::vector<QVariantList> satirDegeri(size_t(sepet.recordCount()));
        for (int s = 0; s < sepet.recordCount(); ++s) {
            if (sepet.valueAt(s, fKart).toBool() != kart) continue;
            const int miktar = sepet.valueAt(s, fMiktar).toInt();
            if (miktar <= 0) continue;
            const QString anahtar = sepet.valueAt(s, fAnahtar).toString();
            // In the fields' own types once per line, not at every record of it.
            QVariantList degerler = kayitDegerleri(sepet, s, kart);
            for (int i = 0; i < alanlar.size(); ++i)
                degerler[i] = t.field(alanlar[i])->convert(degerler[i]);
            const auto eski = m_satirDegerleri.constFind(anahtar);
            QList<int> farklar;
            for (int i = 0; i < alanlar.size(); ++i)
                if (eski == m_satirDegerleri.constEnd() || eski->value(i) != degerler[i])
                    farklar.append(i);
            if (!farklar.isEmpty()) degisen.insert(s, farklar);
            yeniDegerler.insert(anahtar, degerler);
            satirDegeri[size_t(s)] = degerler;
            const QList<int> kayitlar = mevcut.value(anahtar);
            for (int i = 0; i < miktar; ++i)
                istenen.append({s, i < kayitlar.size() ? kayitlar[i] : -1});
        }

        bool sirayla = istenen.size() == t.recordCount();
        for (int i = 0; sirayla && i < istenen.size(); ++i) sirayla = istenen[i].eski == i;
        if (sirayla && degisen.isEmpty()) continue;

        Frozen frozen(t);
        t.checkBrowseMode();
        if (sirayla) {
            // The same records in the same order: only the values of changed lines are written.
            for (int i = 0; i < istenen.size(); ++i) {
                const auto farklar = degisen.constFind(istenen[i].satir);
                if (farklar == degisen.constEnd()) continue;
                const QVariantList& degerler = satirDegeri[size_t(istenen[i].satir)];
                t.setRecNo(i + 1);
                t.edit();
                for (int k : *farklar) t.field(alanlar[k])->setValue(degerler[k]);
                postOrCancel(t);
            }
            continue;
        }

        // Otherwise the table is written again in the basket's order: kept records with all
        // they hold (and their line's changed values), new ones made from their line.
        const int alanSayisi = t.fieldCount();
        QHash<int, QVariantList> saklanan;  // old row -> its values
        for (const Yer& y : istenen) {
            if (y.eski < 0) continue;
            QVariantList row(alanSayisi);
            for (int f = 0; f < alanSayisi; ++f) row[f] = t.valueAt(y.eski, t.field(f));
            for (int k : degisen.value(y.satir)) row[alanlar[k]] = satirDegeri[size_t(y.satir)][k];
            saklanan.insert(y.eski, std::move(row));
        }
        t.emptyTable();
        for (const Yer& y : istenen) {
            t.append();
            try {
                if (y.eski >= 0) {
                    degerleriYaz(t, saklanan.value(y.eski));
                } else {
                    yeniKayit(t, kart, alanlar, satirDegeri[size_t(y.satir)], m_ctx.FUserName);
                }
                t.post();
            } catch (...) {
                t.cancel();
                throw;
            }
        }
        t.first();
    }
    m_satirDegerleri = std::move(yeniDegerler);
    m_ctx.FSepetDegisti = false;
    yenilemeyiAyarla();
    sekmeleriAyarla();
}

void TicketPage::postOrCancel(data::MemTable& t) {
    try {
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
}

void TicketPage::yenilemeyiAyarla() {
    const data::MemTable& kart = m_ctx.TKart;
    bool gorunur = false;
    if (kart.active()) {
        const data::Field* f = kart.field(TKartAlani::ANAHTAR);
        for (int r = 0; r < kart.recordCount() && !gorunur; ++r)
            gorunur = kart.valueAt(r, f).toString().contains(kYenilemeAnahtari);
    }
    if (gorunur == m_yenilemeGorunur) return;
    m_yenilemeGorunur = gorunur;
    ctrlGridKart->rebind();
}

void TicketPage::sekmeleriAyarla() {
    const bool bilet = m_ctx.TBilet.active() && !m_ctx.TBilet.isEmpty();
    const bool kart = m_ctx.TKart.active() && !m_ctx.TKart.isEmpty();
    pcBiletKart->setVisible(bilet || kart);
    pcBiletKart->setTabVisible(pcBiletKart->indexOf(shtBiletler), bilet);
    pcBiletKart->setTabVisible(pcBiletKart->indexOf(shtKartlar), kart);
    pcBiletKart->setCurrentWidget(kart ? shtKartlar : shtBiletler);
    DaryaAktar1->setEnabled(bilet);
}

void TicketPage::onPageEntered(int page) {
    if (page != 1) return;
    if (m_ctx.FSepetDegisti && m_ctx.TSepet.active() && !m_ctx.TSepet.isEmpty())
        kayitlariOlustur();
    else
        sekmeleriAyarla();
}

void TicketPage::onSaleCleared() {
    m_satirDegerleri.clear();
    lblTotal->setText(QString());
    yenilemeyiAyarla();
    sekmeleriAyarla();
}

// ---- one card more or less --------------------------------------------------------------

bool TicketPage::kartMiktari(int delta) {
    data::MemTable& kart = m_ctx.TKart;
    if (!kart.active() || kart.isEmpty()) return false;
    kart.checkBrowseMode();
    const QString anahtar = kart.field(TKartAlani::ANAHTAR)->asString();
    const int satir = m_ctx.TSepet.findRow(QStringLiteral("ANAHTAR"), anahtar);
    if (satir < 0) return false;
    const int kayit = kart.recNo() - 1;
    if (!m_sale.kartMiktariDegistir(anahtar, delta)) return false;
    if (delta < 0) {
        kart.deleteRecord();
    } else {
        kart.setRecNo(kayit + 1);
        kartEkle(satir);
    }
    // The records are in step with the basket again: nothing to rebuild at the next entry.
    m_ctx.FSepetDegisti = false;
    yenilemeyiAyarla();
    sekmeleriAyarla();
    return true;
}

void TicketPage::kartEkle(int satir) {
    // The new card goes after the last card of its line, where a rebuild would put it.
    data::MemTable& kart = m_ctx.TKart;
    data::MemTable& sepet = m_ctx.TSepet;
    const QString anahtar = sepet.valueAt(satir, sepet.field(TSepetAlani::ANAHTAR)).toString();
    const QVariantList degerler = kayitDegerleri(sepet, satir, true);
    const data::Field* f = kart.field(TKartAlani::ANAHTAR);
    int son = -1;
    for (int r = 0; r < kart.recordCount(); ++r)
        if (kart.valueAt(r, f).toString() == anahtar) son = r;
    if (son >= 0 && son + 1 < kart.recordCount()) {
        kart.setRecNo(son + 2);
        kart.insert();
    } else {
        kart.append();
    }
    try {
        yeniKayit(kart, true, satirAlanlari(true), degerler, m_ctx.FUserName);
        kart.post();
    } catch (...) {
        kart.cancel();
        throw;
    }
    m_satirDegerleri.insert(anahtar, degerler);
}

void TicketPage::imgKartArtiClick() {
    if (m_ctx.TKart.isEmpty()) return;
    if (!widgets::Dialogs::instance().confirm(QStringLiteral("Kart Miktarı Arttırılsın mı?")))
        return;
    kartMiktari(+1);
}

void TicketPage::imKarteksiClick() {
    if (m_ctx.TKart.isEmpty()) return;
    if (!widgets::Dialogs::instance().confirm(QStringLiteral("Seçili Kart Silinsin mi?"))) return;
    kartMiktari(-1);
}

}  // namespace tavro::sale
