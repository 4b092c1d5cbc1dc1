#include "sale/guesttables.h"

#include <QRandomGenerator>
#if defined(__linux__)
#include <sys/random.h>
#endif
#include <iterator>

#include "kit/data/memtable.h"
#include "sale/saletables.h"

namespace tavro::sale {

using data::FieldType;

namespace {

struct Def {
    const char* name;
    FieldType type;
    int size;
};

// The fields both tables begin with.
const Def kOrtakDefs[] = {
    {"GECERLILIK", FieldType::ftDate, 0},       {"KURUMADI", FieldType::ftString, 250},
    {"BILETTIPI", FieldType::ftString, 50},     {"FIYATI", FieldType::ftFloat, 0},
    {"ISLEMONYAKODU", FieldType::ftString, 30}, {"GUID", FieldType::ftString, 50},
    {"DUZENLEYEN", FieldType::ftString, 200},   {"RESIM", FieldType::ftGraphic, 0},
    {"ANAHTAR", FieldType::ftString, 100},      {"AD", FieldType::ftString, 100},
    {"SOYAD", FieldType::ftString, 100},        {"YAZDIRILDI", FieldType::ftBoolean, 0},
    {"KISITIPI", FieldType::ftString, 30},
};
static_assert(std::size(kOrtakDefs) == TBiletAlani::KISITIPI + 1 &&
              int(TBiletAlani::KISITIPI) == int(TKartAlani::KISITIPI));

// The ticket table's own fields.
const Def kBiletDefs[] = {
    {"SEPETANAHTARI", FieldType::ftString, 150},    {"SIRANO", FieldType::ftString, 100},
    {"HIZMETBEDELI", FieldType::ftFloat, 0},        {"BILETBEDELI", FieldType::ftFloat, 0},
    {"BILETTIPISECENEK", FieldType::ftString, 100}, {"BILETTIPIYETKILI", FieldType::ftString, 150},
    {"GORUNEN_FIYAT", FieldType::ftFloat, 0},       {"GORUNEN_FIRMAADI", FieldType::ftString, 150},
    {"GORUNEN_URUNADI", FieldType::ftString, 250},  {"KAMPANYAADI", FieldType::ftString, 200},
    {"URUNADI", FieldType::ftString, 200},          {"KISITIPACIKLAMA", FieldType::ftString, 200},
    {"SATISTARIHI", FieldType::ftDateTime, 0},      {"MISAFIRTIPACIKLAMA", FieldType::ftString, 20},
    {"OPERATIONID", FieldType::ftInteger, 0},       {"RESID", FieldType::ftInteger, 0},
    {"PROMOCODE", FieldType::ftString, 15},         {"PLU", FieldType::ftInteger, 0},
};
static_assert(std::size(kOrtakDefs) + std::size(kBiletDefs) == TBiletAlani::Sayisi);

// The card table's own fields.
const Def kKartDefs[] = {
    {"GORUNEN_FIYAT", FieldType::ftFloat, 0},
    {"GORUNEN_URUNADI", FieldType::ftString, 250},
    {"SEPETANAHTARI", FieldType::ftString, 150},
    {"SIRANO", FieldType::ftString, 100},
    {"KAMPANYAADI", FieldType::ftString, 200},
    {"URUNADI", FieldType::ftString, 200},
    {"KISITIPACIKLAMA", FieldType::ftString, 200},
    {"SATISTARIHI", FieldType::ftDateTime, 0},
    {"MISAFIRTIPACIKLAMA", FieldType::ftString, 20},
    {"BILETTIPISECENEK", FieldType::ftString, 100},
    {"GORUNEN_FIRMAADI", FieldType::ftString, 200},
    {"BILETTIPIYETKILI", FieldType::ftString, 100},
    {"DOGUMTARIHI", FieldType::ftDate, 0},
    {"KARTID", FieldType::ftString, 100},
    {"GELIRLESTIRME_BICIMI", FieldType::ftSmallint, 0},
    {"VATNO", FieldType::ftString, 11},
    {"EMAIL", FieldType::ftString, 50},
    {"PHONE", FieldType::ftString, 100},
    {"GUESTID", FieldType::ftInteger, 0},
    {"GUNSAYISI", FieldType::ftInteger, 0},
};
static_assert(std::size(kOrtakDefs) + std::size(kKartDefs) == TKartAlani::Sayisi);

// The shared fields, then the table's own `defs`; field `siraNo` is the calculated one.
template <size_t N>
void declare(data::MemTable& t, const Def (&defs)[N], int siraNo) {
    if (!t.fieldDefs().isEmpty()) return;
    int i = 0;
    auto add = [&](const Def& d) {
        if (i++ == siraNo)
            t.addCalcFieldDef(QLatin1String(d.name), d.type, d.size);
        else
            t.addFieldDef(QLatin1String(d.name), d.type, d.size);
    };
    for (const Def& d : kOrtakDefs) add(d);
    for (const Def& d : defs) add(d);
    t.OnCalcFields = [siraNo](data::DataSet& ds) {
        const int n = ds.calcRecNo();
        ds.field(siraNo)->setAsString(
            n > 0 ? QString::number(n) + u'/' + QString::number(ds.recordCount()) : QString());
    };
}

}  // namespace

void declareTBilet(data::MemTable& t) { declare(t, kBiletDefs, TBiletAlani::SIRANO); }
void declareTKart(data::MemTable& t) { declare(t, kKartDefs, TKartAlani::SIRANO); }

const QList<int>& satirAlanlari(bool kart) {
    namespace B = TBiletAlani;
    namespace K = TKartAlani;
    static const QList<int> bilet = {
        B::GECERLILIK,      B::KURUMADI,           B::BILETTIPI,        B::FIYATI,
        B::ANAHTAR,         B::KISITIPI,           B::SEPETANAHTARI,    B::HIZMETBEDELI,
        B::BILETBEDELI,     B::BILETTIPISECENEK,   B::BILETTIPIYETKILI, B::GORUNEN_FIYAT,
        B::GORUNEN_URUNADI, B::KAMPANYAADI,        B::URUNADI,          B::KISITIPACIKLAMA,
        B::SATISTARIHI,     B::MISAFIRTIPACIKLAMA, B::PROMOCODE,        B::PLU};
    static const QList<int> kartAlanlari = {
        K::GECERLILIK,       K::KURUMADI,        K::BILETTIPI,       K::FIYATI,
        K::ANAHTAR,          K::KISITIPI,        K::SEPETANAHTARI,   K::BILETTIPISECENEK,
        K::BILETTIPIYETKILI, K::GORUNEN_FIYAT,   K::GORUNEN_URUNADI, K::KAMPANYAADI,
        K::URUNADI,          K::KISITIPACIKLAMA, K::SATISTARIHI,     K::MISAFIRTIPACIKLAMA,
        K::GUNSAYISI};
    return kart ? kartAlanlari : bilet;
}

QVariantList kayitDegerleri(const data::DataSet& s, int row, bool kart) {
    namespace A = TSepetAlani;
    auto v = [&](int f) { return s.valueAt(row, s.field(f)); };
    const double fiyat = v(A::FIYAT).toDouble();
    const int kisi = v(A::KISITIPI).toInt();
    // A printed price of none (or 0, which the customise dialog leaves for "none") prints the
    // price itself.
    const QVariant gorunen = v(A::GORUNEN_FIYAT);
    const QVariant gorunenFiyat =
        gorunen.isNull() || gorunen.toDouble() == 0 ? QVariant(fiyat) : gorunen;
    const QVariant tarih = v(A::TARIH);
    const QVariant satisTarihi =
        tarih.isNull() ? QVariant() : QVariant(tarih.toDate().startOfDay());
    const QString tip = misafirTipi(kisi);
    const QString tipAciklama = kisiTipiAciklama(kisi);
    const QString misafir = misafirTipAciklama(v(A::MISAFIRTIPI).toInt());
    if (kart) {
        return {v(A::GECERLILIK),       v(A::ACENTA), v(A::BILETTIPI),       fiyat,
                v(A::ANAHTAR),          tip,          v(A::SEPETANAHTARI),   v(A::BILETTIPISECENEK),
                v(A::BILETTIPIYETKILI), gorunenFiyat, v(A::GORUNEN_URUNADI), v(A::KAMPANYAADI),
                v(A::URUNADI),          tipAciklama,  satisTarihi,           misafir,
                v(A::GUNSAYISI)};
    }
    const double biletBedeli = std::clamp(fiyat, 0.0, kBiletBedeli);
    return {v(A::GECERLILIK),
            v(A::ACENTA),
            v(A::BILETTIPI),
            fiyat,
            v(A::ANAHTAR),
            tip,
            v(A::SEPETANAHTARI),
            std::max(0.0, fiyat - biletBedeli),
            biletBedeli,
            v(A::BILETTIPISECENEK),
            v(A::BILETTIPIYETKILI),
            gorunenFiyat,
            v(A::GORUNEN_URUNADI),
            v(A::KAMPANYAADI),
            v(A::URUNADI),
            tipAciklama,
            satisTarihi,
            misafir,
            v(A::PROMOCODE),
            v(A::PLU)};
}

namespace {

// Secure random words for guest keys, from the operating system's generator in one call for a
// whole batch (the processor's own instruction, which the generic path takes, is slow on some
// machines and costs a basket of hundreds of persons more than making its records).
void secureRandom(quint32* words, size_t count) {
#if defined(__linux__)
    auto* p = reinterpret_cast<char*>(words);
    size_t left = count * sizeof(quint32);
    while (left > 0) {
        const ssize_t n = getrandom(p, left, 0);
        if (n <= 0) break;
        p += n;
        left -= size_t(n);
    }
    if (left == 0) return;
#endif
    QRandomGenerator::system()->fillRange(words, qsizetype(count));
}

}  // namespace

QString yeniGuid() {
    // Random (version 4) GUIDs as QUuid::createUuid makes them, drawn a batch at a time. The
    // booth makes them on its one thread.
    constexpr int kBatch = 256;
    static quint32 pool[kBatch * 4];
    static int left = 0;
    if (left == 0) {
        secureRandom(pool, std::size(pool));
        left = kBatch;
    }
    const quint32* w = pool + 4 * --left;
    uchar b[16];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) b[4 * i + k] = uchar(w[i] >> (8 * k));
    b[6] = uchar((b[6] & 0x0f) | 0x40);
    b[8] = uchar((b[8] & 0x3f) | 0x80);
    static const char hex[] = "0123456789ABCDEF";
    QChar out[36];
    int o = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out[o++] = u'-';
        out[o++] = QLatin1Char(hex[b[i] >> 4]);
        out[o++] = QLatin1Char(hex[b[i] & 0x0f]);
    }
    return QString(out, 36);
}

}  // namespace tavro::sale
