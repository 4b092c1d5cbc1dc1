// The basket of the sale page: persons added by type with the platform's prices, the line
// buttons, the customise dialog with its coupon check, the totals and the clearing of the sale.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVarLengthArray>

#include "kit/data/displayformat.h"
#include "kit/data/memtable.h"
#include "kit/os/clock.h"
#include "kit/widgets/buttonedit.h"
#include "kit/widgets/datebox.h"
#include "kit/widgets/datewheel.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/imagecombo.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/panelgrid.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "sale/campaigncodes.h"
#include "sale/pricing.h"
#include "sale/salepage.h"
#include "sale/saletables.h"
#include "shell/context.h"
#include "shell/smalldialogs.h"

namespace tavro::sale {

using widgets::Dialogs;
using widgets::MessageKind;

namespace {

// Product 4925 sold as ticket type 89 is a weekly ticket whatever its validity days.
constexpr int kHaftalikUrun = 4925;
constexpr int kHaftalikBiletTipi = 89;

void warn(const QString& text) { Dialogs::instance().message(text, MessageKind::Warning); }

const QString kKampanyaTamam = QStringLiteral("Kampanya Kişi Sayısı Tamamlandı.");

// Keeps a dataset's controls still for the lifetime of the scope.
class ControlsFrozen {
  public:
    explicit ControlsFrozen(data::DataSet& ds) : m_ds(ds) { m_ds.disableControls(); }
    ~ControlsFrozen() { m_ds.enableControls(); }
    ControlsFrozen(const ControlsFrozen&) = delete;
    ControlsFrozen& operator=(const ControlsFrozen&) = delete;

  private:
    data::DataSet& m_ds;
};

}  // namespace

int SalePage::guestOrigin() const {
    const QVariant v = tsMisafir->value();
    return v.isNull() ? -1 : v.toInt();
}

bool SalePage::minimumActive() const {
    return !seKampanyaMaxKisi->isHidden() && seKampanyaMinKisi->value() > 0;
}

bool SalePage::maximumActive() const {
    return !seKampanyaMaxKisi->isHidden() && seKampanyaMaxKisi->value() > 0;
}

int SalePage::ucretliKisiler() const {
    // The persons counted against a campaign's limits are the paid ones of the basket; the row
    // being edited counts with its new values.
    namespace A = TSepetAlani;
    const data::MemTable& t = m_ctx.TSepet;
    if (!t.active()) return 0;
    const data::Field* miktar = t.field(A::MIKTAR);
    const data::Field* fiyat = t.field(A::FIYAT);
    int n = 0;
    for (int r = 0; r < t.recordCount(); ++r)
        if (t.valueAt(r, fiyat).toDouble() > 0) n += t.valueAt(r, miktar).toInt();
    if (t.state() == data::DataSetState::Insert && fiyat->asFloat() > 0) n += miktar->asInteger();
    return n;
}

void SalePage::ucretliAdetGuncelle() {
    if (minimumActive() || maximumActive()) m_ctx.FUcretliAdet = ucretliKisiler();
}

void SalePage::refuseWhenCommitted() const {
    if (m_ctx.FRezOlusturudu)
        throw AppError(
            QStringLiteral("Rezervasyon oluşturulan satış değiştirilemez. Yeni satış "
                           "için sepeti temizleyin."));
}

QVariant SalePage::kampanyaFiyatArgumani() const {
    return cbKampanya->hasKey() && !txtKampanya->text().isEmpty() ? cbKampanya->keyValue()
                                                                  : QVariant();
}

void SalePage::btnKisiSecClick(int kisiTipi) {
    if (m_ctx.FFisKesildi) {
        warn(QStringLiteral("Fiş kesildikten sonra aynı satışa yeni ürün ekleyemezsiniz!"));
        return;
    }
    refuseWhenCommitted();
    const int origin = guestOrigin();
    if (origin < 0) {
        warn(QStringLiteral("Lütfen misafiniz yerli mi yabancı mı seçin."));
        return;
    }
    data::MemTable& urun = m_ctx.TUrun;
    namespace U = TUrunAlani;
    namespace A = TSepetAlani;
    // Product ids are unique in the list: a cursor already on the product needs no search.
    const auto uzerinde = [&] {
        return !urun.isEmpty() && urun.field(U::ID)->asInteger() == m_ctx.FSeciliUrunId;
    };
    if (!urun.active() || m_ctx.FSeciliUrunId == 0 ||
        !(uzerinde() || urun.locate(QStringLiteral("ID"), m_ctx.FSeciliUrunId))) {
        warn(QStringLiteral("Lütfen önce satılacak ürünü seçin."));
        return;
    }
    if (urun.field(U::PLU)->asInteger() <= 0) {
        warn(QStringLiteral(
            "PLU Tanımlı değil. Lütfen daha önce Tur Tanımları ekranından PLU tanımlayın."));
        return;
    }
    const int urunId = m_ctx.FSeciliUrunId;
    const bool kart = urun.field(U::KARTMI)->asBoolean();
    const QString urunAdi = urun.field(U::URUNADI)->asString();
    const QString doviz = urun.field(U::DOVIZ)->asString();
    const int plu = urun.field(U::PLU)->asInteger();
    const int gecerliGun = urun.field(U::GECERLIGUN)->asInteger();

    const QVariant acente = cbAcente->keyValue();
    const QString kod = txtKampanya->text();
    const QVariant kampanya = cbKampanya->keyValue();
    const QVariant biletTipi = cbBiletTipi->keyValue();
    const QDate tarih = dtPicker->date();
    FiyatIstegi istek{m_ctx.FPortalId,
                      urunId,
                      tarih,
                      kisiTipi,
                      m_ctx.FSession,
                      acente,
                      origin == 1 ? m_ctx.FYerli : m_ctx.FYabanci,
                      biletTipi,
                      kampanyaFiyatArgumani()};

    data::MemTable& sepet = m_ctx.TSepet;
    const int tekrarSayisi = kart ? std::max(1, sbAdet->value()) : 1;
    for (int n = 1; n <= tekrarSayisi; ++n) {
        const QString grupAnahtari =
            sepetAnahtari(urunId, acente, origin, kod, kampanya, biletTipi, n);
        const QString satirAnahtari = anahtar(grupAnahtari, kisiTipi);
        ControlsFrozen frozen(sepet);
        if (sepet.locate(QStringLiteral("ANAHTAR"), satirAnahtari)) {
            sepet.edit();
        } else {
            sepet.append();
            auto set = [&](int f, const QVariant& v) { sepet.field(f)->setValue(v); };
            set(A::DOVIZ, doviz);
            set(A::URUNID, urunId);
            set(A::URUNADI, urunAdi);
            set(A::KARTMI, kart);
            set(A::PLU, plu);
            set(A::KISITIPI, kisiTipi);
            set(A::MISAFIRTIPI, origin);
            set(A::GELIRLESTIRME_SEKLI, kart ? 0 : 2);
            if (!biletTipi.isNull()) {
                set(A::BILETTIPIID, biletTipi);
                set(A::BILETTIPI, cbBiletTipi->currentText());
                set(A::BILETTIPISECENEKLER,
                    cbBiletTipi->listValue(QStringLiteral("REASONREQUIRED")));
            }
            if (!kampanya.isNull()) set(A::KAMPANYAID, kampanya);
            set(A::KAMPANYAADI, kampanya.isNull() ? QString() : cbKampanya->currentText());
            set(A::KAMPANYAKODU, kod);
            if (urunId == kHaftalikUrun && biletTipi.toInt() == kHaftalikBiletTipi) {
                set(A::GECERLILIK, tarih.addDays(6));
            } else {
                set(A::GECERLILIK, tarih.addDays(gecerliGun - 1));
                set(A::GUNSAYISI, gecerliGun - 1);
            }
            set(A::SEPETANAHTARI, grupAnahtari);
            set(A::ANAHTAR, satirAnahtari);
        }
        try {
            int adet = 1;
            if (gbAdet->isVisibleTo(this)) {
                adet = cbKartPNR1->isChecked() ? 1 : biletAdet->value();
                if (sbAdet->value() == biletAdet->value() && biletAdet->value() > 1 && !kart) {
                    adet = Dialogs::instance().confirm(
                               sbAdet->text() +
                               QStringLiteral(" Adet PNR Satış İşlemi Tamamlandığında "
                                              "Oluşturulacak Devam Edilsin mi?"))
                               ? biletAdet->value()
                               : 1;
                }
            }
            data::Field* miktar = sepet.field(A::MIKTAR);
            miktar->setAsInteger(miktar->asInteger() + adet);

            // The platform prices with the agency of the session.
            if (!runReported(m_ctx.DB, oturumAcenteSorgusu(),
                             oturumAcenteParametreleri(m_ctx.FSession, acente))) {
                sepet.cancel();
                return;
            }
            const auto fiyat = runReported(m_ctx.DB, fiyatSorgusu(), fiyatParametreleri(istek));
            if (!fiyat) {
                sepet.cancel();
                return;
            }
            if (fiyat->isEmpty()) {
                sepet.cancel();
                warn(QStringLiteral("Ürün fiyatı tanımlı değil!"));
                continue;
            }
            const double price = fiyat->value(0, QStringLiteral("PRICE")).toDouble();
            const double commission =
                fiyat->value(0, QStringLiteral("AGENCY_COMMISSION")).toDouble();
            data::Field* fiyatAlani = sepet.field(A::FIYAT);
            // A line priced again mostly keeps its price: an unchanged value is not written
            // (nor its calculated fields worked out) again.
            if (fiyatAlani->isNull() || fiyatAlani->asFloat() != price)
                fiyatAlani->setAsFloat(price);
            if (maximumActive() && ucretliKisiler() > seKampanyaMaxKisi->value()) {
                sepet.cancel();
                warn(kKampanyaTamam);
                continue;
            }
            if (commission > 0 && cbKomisyonlu->isChecked())
                fiyatAlani->setAsFloat(price - commission);
            sepet.post();
        } catch (...) {
            if (sepet.isEditing()) sepet.cancel();
            ucretliAdetGuncelle();
            throw;
        }
        ucretliAdetGuncelle();
    }
    if (!sepet.isEmpty() && !sepet.field(A::BILETTIPISECENEKLER)->asString().isEmpty() &&
        m_ctx.smallDialogs)
        m_ctx.smallDialogs->biletBilgi();
}

void SalePage::Image1Click() {
    refuseWhenCommitted();
    data::MemTable& sepet = m_ctx.TSepet;
    if (sepet.isEmpty()) return;
    data::Field* miktar = sepet.field(TSepetAlani::MIKTAR);
    if (miktar->asInteger() <= 0) return;
    sepet.edit();
    miktar->setAsInteger(miktar->asInteger() - 1);
    sepet.post();
    ucretliAdetGuncelle();
}

void SalePage::Image2Click() {
    refuseWhenCommitted();
    data::MemTable& sepet = m_ctx.TSepet;
    if (sepet.isEmpty()) return;
    data::Field* miktar = sepet.field(TSepetAlani::MIKTAR);
    // One more paid person counts against the campaign as the person buttons do.
    if (maximumActive() && sepet.field(TSepetAlani::FIYAT)->asFloat() > 0 &&
        ucretliKisiler() + 1 > seKampanyaMaxKisi->value()) {
        warn(kKampanyaTamam);
        return;
    }
    sepet.edit();
    miktar->setAsInteger(miktar->asInteger() + 1);
    sepet.post();
    ucretliAdetGuncelle();
}

bool SalePage::kartMiktariDegistir(const QString& anahtar, int delta) {
    refuseWhenCommitted();
    namespace A = TSepetAlani;
    data::MemTable& sepet = m_ctx.TSepet;
    sepet.checkBrowseMode();
    const int row = sepet.findRow(QStringLiteral("ANAHTAR"), anahtar);
    if (row < 0) return false;
    sepet.setRecNo(row + 1);
    data::Field* miktar = sepet.field(A::MIKTAR);
    if (delta > 0 && maximumActive() && sepet.field(A::FIYAT)->asFloat() > 0 &&
        ucretliKisiler() + delta > seKampanyaMaxKisi->value()) {
        warn(kKampanyaTamam);
        return false;
    }
    const int yeni = miktar->asInteger() + delta;
    if (yeni <= 0) {
        sepet.deleteRecord();
    } else {
        sepet.edit();
        miktar->setAsInteger(yeni);
        sepet.post();
    }
    ucretliAdetGuncelle();
    return true;
}

void SalePage::Image3Click() {
    refuseWhenCommitted();
    data::MemTable& sepet = m_ctx.TSepet;
    if (sepet.isEmpty()) return;
    if (!Dialogs::instance().confirm(QStringLiteral("Silmek istediğinizden emin misiniz?"))) return;
    sepet.deleteRecord();
    ucretliAdetGuncelle();
}

void SalePage::Image4Click() {
    refuseWhenCommitted();
    if (!m_ctx.TSepet.isEmpty() && m_ctx.smallDialogs) m_ctx.smallDialogs->biletBilgi();
}

void SalePage::cGrdSatisACIKLAMAClick() {
    refuseWhenCommitted();
    data::MemTable& sepet = m_ctx.TSepet;
    if (sepet.isEmpty() || !m_ctx.smallDialogs) return;
    shell::Ozellestirme v;
    v.grupGorunur = m_ctx.FAdminLevel > 4;
    v.fiyat = sepet.fieldByName(u"GORUNEN_FIYAT")->asFloat();
    v.gelirlestirme = sepet.fieldByName(u"GELIRLESTIRME_SEKLI")->asInteger();
    v.urunAdi = sepet.fieldByName(u"GORUNEN_URUNADI")->asString();
    v.bitis = sepet.fieldByName(u"GECERLILIK")->asDate();
    v.kuponKodu = sepet.fieldByName(u"PROMOCODE")->asString();
    if (!m_ctx.smallDialogs->ozellestir(v)) return;

    const QString kupon = v.kuponKodu.trimmed();
    if (!kupon.isEmpty() && kuponKullanilmis(m_ctx.DB, kupon))
        throw AppError(kupon + QStringLiteral(" Kupon daha Önce Kullanılmış."));
    // An accepted coupon goes on every line; the printed values go to other lines only when the
    // administrator asked for the whole basket.
    const bool hepsine = v.sepeteUygula && v.grupGorunur;
    const bool kuponHepsine = !kupon.isEmpty();

    auto write = [&](bool all) {
        sepet.edit();
        try {
            sepet.fieldByName(u"PROMOCODE")->setAsString(kupon);
            if (all) {
                sepet.fieldByName(u"GORUNEN_FIYAT")->setAsFloat(v.fiyat);
                sepet.fieldByName(u"GELIRLESTIRME_SEKLI")->setAsInteger(v.gelirlestirme);
                sepet.fieldByName(u"GORUNEN_URUNADI")->setAsString(v.urunAdi);
                if (v.bitis.isValid()) sepet.fieldByName(u"GECERLILIK")->setAsDate(v.bitis);
            }
            sepet.post();
        } catch (...) {
            sepet.cancel();
            throw;
        }
    };
    const int current = sepet.recNo();
    write(true);
    if (hepsine || kuponHepsine) {
        ControlsFrozen frozen(sepet);
        for (int r = 1; r <= sepet.recordCount(); ++r) {
            if (r == current) continue;
            sepet.setRecNo(r);
            write(hepsine);
        }
        sepet.setRecNo(current);
    }
}

void SalePage::SepetToplamHesapla() {
    namespace A = TSepetAlani;
    const data::MemTable& sepet = m_ctx.TSepet;
    double toplam = 0;
    // Persons per product, in the order first met: a basket holds few products.
    QVarLengthArray<std::pair<int, int>, 16> adetler;
    const int n = sepet.active() ? sepet.recordCount() : 0;
    if (n > 0) {
        // Read in place: a copy of every value costs more than the sum itself.
        const data::ColumnValues urun = sepet.column(sepet.field(A::URUNID));
        const data::ColumnValues miktar = sepet.column(sepet.field(A::MIKTAR));
        const data::ColumnValues fiyat = sepet.column(sepet.field(A::FIYAT));
        for (int r = 0; r < n; ++r) {
            const int adet = miktar.asInteger(r);
            toplam += adet * fiyat.asFloat(r);
            const int id = urun.asInteger(r);
            auto it = std::find_if(adetler.begin(), adetler.end(),
                                   [id](const auto& p) { return p.first == id; });
            if (it == adetler.end())
                adetler.append({id, adet});
            else
                it->second += adet;
        }
    }
    // Every tile shows its product's persons ("0" when none); only tiles whose count changes
    // are written.
    QVarLengthArray<int, 16> counted;
    for (const auto& [id, adet] : adetler) {
        const int tile = tcTasksState->indexOfTag(id);
        if (tile < 0) continue;
        setTileCount(tile, adet);
        counted.append(tile);
    }
    for (int tile : m_countedTiles)
        if (!counted.contains(tile)) setTileCount(tile, 0);
    m_countedTiles.assign(counted.begin(), counted.end());

    m_ctx.FSepetToplam = toplam;
    cGrdSatis->setVisible(n > 0);
    const QString text = data::formatFloat(u"#,##0.00", toplam);
    lblToplam->setText(text);
    lblTotal2->setText(text);
    updateLocks();
    emit basketTotalChanged(toplam);
}

void SalePage::setTileCount(int tile, int count) {
    if (tile < 0 || size_t(tile) >= m_tileCounts.size() || m_tileCounts[size_t(tile)] == count)
        return;
    m_tileCounts[size_t(tile)] = count;
    tcTasksState->setTileText(tile, 1, QString::number(count));
}

void SalePage::btnTemizleClick(bool sor) {
    if (sor &&
        !Dialogs::instance().confirm(QStringLiteral("Temizlemek istediğinizden emin misiniz?")))
        return;
    m_ctx.PendingCampaignCheck = false;
    for (data::MemTable* t : {&m_ctx.TFatura, &m_ctx.TSepet, &m_ctx.TBilet, &m_ctx.TKart}) {
        if (!t->active() && t != &m_ctx.TSepet) continue;
        t->close();
        t->open();
    }
    lblToplam->clear();
    lblTotal2->setText(QString());
    cbBiletTipi->clearKey();
    cbKampanya->clearKey();
    txtKampanya->clear();
    cbAcente->clearKey();
    applyGuestOrigin();
    const QDate today = os::Clock::today();
    dtTarih->setDate(today);
    dtPicker->setDate(today);
    m_ctx.FSepetToplam = 0;
    m_ctx.FFisKesildi = false;
    m_ctx.FFaturaKesildi = false;
    m_ctx.FRezOlusturudu = false;
    cbKomisyonlu->setChecked(false);
    cbKomisyonlu->setEnabled(false);
    setLimits(0, 0, false);
    m_ctx.FUcretliAdet = 0;
    cbWebServis->setValue(ServisYok);
    cbKampanya->setEnabled(false);
    m_ctx.acikHesapmi = false;
    if (m_ctx.smallDialogs) m_ctx.smallDialogs->kuponKodunuTemizle();
    updateLocks();
    emit saleCleared();
}

void SalePage::setLimits(int min, int max, bool visible) {
    seKampanyaMinKisi->setValue(min);
    seKampanyaMaxKisi->setValue(max);
    seKampanyaMinKisi->setVisible(visible);
    seKampanyaMaxKisi->setVisible(visible);
}

}  // namespace tavro::sale
