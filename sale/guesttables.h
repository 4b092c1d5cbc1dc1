#pragma once
// The guest records of a sale: TBilet (one ticket record per ticket person) and TKart (one card
// record per card person), their fields and the values a record takes from its basket line.
//
// A record's values fall in three kinds: those of its basket line (product, price, validity,
// reason…), worked out by kayitDegerleri() and refreshed when the line changes; those it gets
// once when it is made (its key GUID, the user); and those the cashier types or the sale writes
// later (names, identity number, card number, photo, PNR), which nothing here touches.
#include <QList>
#include <QString>
#include <QVariant>

namespace tavro::data {
class DataSet;
class MemTable;
}  // namespace tavro::data

namespace tavro::sale {

// Fields of TBilet, in the order they are declared.
namespace TBiletAlani {
enum {
    GECERLILIK,
    KURUMADI,
    BILETTIPI,
    FIYATI,
    ISLEMONYAKODU,
    GUID,
    DUZENLEYEN,
    RESIM,
    ANAHTAR,
    AD,
    SOYAD,
    YAZDIRILDI,
    KISITIPI,
    SEPETANAHTARI,
    SIRANO,
    HIZMETBEDELI,
    BILETBEDELI,
    BILETTIPISECENEK,
    BILETTIPIYETKILI,
    GORUNEN_FIYAT,
    GORUNEN_FIRMAADI,
    GORUNEN_URUNADI,
    KAMPANYAADI,
    URUNADI,
    KISITIPACIKLAMA,
    SATISTARIHI,
    MISAFIRTIPACIKLAMA,
    OPERATIONID,
    RESID,
    PROMOCODE,
    PLU,
    Sayisi
};
}

// Fields of TKart, in the order they are declared.
namespace TKartAlani {
enum {
    GECERLILIK,
    KURUMADI,
    BILETTIPI,
    FIYATI,
    ISLEMONYAKODU,
    GUID,
    DUZENLEYEN,
    RESIM,
    ANAHTAR,
    AD,
    SOYAD,
    YAZDIRILDI,
    KISITIPI,
    GORUNEN_FIYAT,
    GORUNEN_URUNADI,
    SEPETANAHTARI,
    SIRANO,
    KAMPANYAADI,
    URUNADI,
    KISITIPACIKLAMA,
    SATISTARIHI,
    MISAFIRTIPACIKLAMA,
    BILETTIPISECENEK,
    GORUNEN_FIRMAADI,
    BILETTIPIYETKILI,
    DOGUMTARIHI,
    KARTID,
    GELIRLESTIRME_BICIMI,
    VATNO,
    EMAIL,
    PHONE,
    GUESTID,
    GUNSAYISI,
    Sayisi
};
}

// The ticket fee inside every ticket's price.
inline constexpr double kBiletBedeli = 8.5;

// Declares the fields of the ticket and card tables with SIRANO ("position/count") as their
// calculated field (before they are opened; a second call does nothing).
void declareTBilet(data::MemTable& TBilet);
void declareTKart(data::MemTable& TKart);

// The fields of a record that come from its basket line, as field indexes of TBilet (`kart`
// false) or TKart (`kart` true), and their values for basket line `row` of TSepet. The ticket
// fee is never more than the price: a ticket under 8.5 (or a free one) has no negative service
// fee.
const QList<int>& satirAlanlari(bool kart);
QVariantList kayitDegerleri(const data::DataSet& TSepet, int row, bool kart);

// The text that marks a card line of the renewal product (4926, no agency, domestic, no code,
// no campaign, ticket type 84) and the ones that mark renewable and extendable cards.
inline const QString kYenilemeAnahtari = QStringLiteral("4926__1___84");
inline const QString kYenilemeTipi = QStringLiteral("___84");
inline const QString kUzatmaTipi = QStringLiteral("___97");

// A new guest key: a GUID without braces, upper case as the platform writes it.
QString yeniGuid();

}  // namespace tavro::sale
