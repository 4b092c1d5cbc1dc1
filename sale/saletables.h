#pragma once
// The sale's memory tables of the catalogue and the basket: TUrun (products of the chosen group)
// and TSepet (the basket lines), their fields, indexes and calculated fields, the person types
// and the line keys.
#include <QDate>
#include <QString>
#include <QVariant>

namespace tavro::data {
class DataSet;
class MemTable;
}  // namespace tavro::data

namespace tavro::sale {

// Person types of the basket (KISITIPI).
enum KisiTipi { Yetiskin = 0, Cocuk = 1, Bebek = 2, Engelli = 3, Rehber = 4 };
inline constexpr int kKisiTipiSayisi = 5;

// "Yetişkin", "Çocuk", "Bebek", "Engelli/Yaşlı", "Rehber"; empty for an unknown type.
QString kisiTipiAciklama(int kisiTipi);
// "ADULT", "CHILD", "BABY", "DISABLED", "GUIDE": the guest type of the person's records.
QString misafirTipi(int kisiTipi);
// "Yerli" for a domestic guest (any value but 0), "Yabancı" for a foreign one.
QString misafirTipAciklama(int misafirTipi);

// Fields of TUrun and TSepet by their position: the tables are declared in this order, so the
// sale's handlers reach a field without looking its name up (t.field(TSepetAlani::MIKTAR)).
namespace TUrunAlani {
enum { ID, URUNADI, FIYATI, DOVIZ, IMAGEINDEX, KARTMI, GECERLIGUN, PLU, Sayisi };
}
namespace TSepetAlani {
enum {
    URUNID,
    ACIKLAMA,
    MIKTAR,
    DOVIZ,
    FIYAT,
    TUTAR,
    TUTARNET,
    TUTARKUSUR,
    KISITIPI,
    URUNADI,
    MISAFIRTIPI,
    ANAHTAR,
    KAMPANYAKODU,
    KAMPANYAID,
    ACENTEID,
    ACENTA,
    BILETTIPI,
    BILETTIPIID,
    ADSOYAD,
    GECERLILIK,
    KISITIPIACIKLAMA,
    MISAFIRTIPACIKLAMA,
    KARTMI,
    PLU,
    TARIH,
    GORUNEN_URUNADI,
    GORUNEN_FIYAT,
    GELIRLESTIRME_SEKLI,
    SEPETANAHTARI,
    BILETTIPISECENEKLER,
    BILETTIPISECENEK,
    BILETTIPIYETKILI,
    KAMPANYAADI,
    GUNSAYISI,
    PROMOCODE,
    Sayisi
};
}

// Fields of TSatis, the sale's groups of basket lines as the completion makes them.
namespace TSatisAlani {
enum {
    SEPETANAHTARI,
    TARIH,
    URUNID,
    MISAFIRTIPI,
    BILETTIPIID,
    KAMPANYAID,
    KAMPANYAKODU,
    KAMPANYAADI,
    KARTMI,
    GORUNEN_URUNADI,
    GORUNEN_FIYAT,
    GELIRLESTIRME_SEKLI,
    PROMOCODE,
    YETISKIN,
    COCUK,
    BEBEK,
    SP1,
    SP2,
    FIYAT,
    RESID,
    DOVIZ,
    KISITIPI,
    URUNADI,
    ACENTEID,
    ACENTA,
    BILETTIPI,
    ADSOYAD,
    GECERLILIK,
    PLU,
    Sayisi
};
}

// Declares the fields of the product table (before it is opened).
void declareTUrun(data::MemTable& TUrun);
// Declares the fields, indexes and calculated fields of the basket (before it is opened).
void declareTSepet(data::MemTable& TSepet);
// Declares the fields and indexes of the sale's groups (before they are opened).
void declareTSatis(data::MemTable& TSatis);
// Fills the calculated fields of the basket record being calculated.
void TSepetCalcFields(data::DataSet& TSepet);

// SEPETANAHTARI: product, agency (empty when none), origin ("1"/"0"), campaign code, campaign
// (empty when none), ticket type (empty when none) and the repetition counter, joined by "_".
QString sepetAnahtari(int urunId, const QVariant& acenteId, int misafirTipi,
                      const QString& kampanyaKodu, const QVariant& kampanyaId,
                      const QVariant& biletTipiId, int tekrar);
// ANAHTAR: the group key followed by "_" and the person type.
QString anahtar(const QString& sepetAnahtari, int kisiTipi);

// The whole part of an amount with thousands separators ("1.234" for 1234.5), and its fraction
// as the decimal separator and two digits (",50"), with the workstation's separators. Worked out
// on whole kuruş, so the two always add up to the amount shown with two decimals.
QString tutarNet(double tutar);
QString tutarKusur(double tutar);

}  // namespace tavro::sale
