#include "sale/saletables.h"

#include <QLocale>
#include <cmath>
#include <iterator>

#include "kit/data/memtable.h"

namespace tavro::sale {

using data::FieldType;

QString kisiTipiAciklama(int kisiTipi) {
    switch (kisiTipi) {
        case Yetiskin:
            return QStringLiteral("Yetişkin");
        case Cocuk:
            return QStringLiteral("Çocuk");
        case Bebek:
            return QStringLiteral("Bebek");
        case Engelli:
            return QStringLiteral("Engelli/Yaşlı");
        case Rehber:
            return QStringLiteral("Rehber");
        default:
            return {};
    }
}

QString misafirTipi(int kisiTipi) {
    switch (kisiTipi) {
        case Yetiskin:
            return QStringLiteral("ADULT");
        case Cocuk:
            return QStringLiteral("CHILD");
        case Bebek:
            return QStringLiteral("BABY");
        case Engelli:
            return QStringLiteral("DISABLED");
        case Rehber:
            return QStringLiteral("GUIDE");
        default:
            return {};
    }
}

QString misafirTipAciklama(int misafirTipi) {
    return misafirTipi != 0 ? QStringLiteral("Yerli") : QStringLiteral("Yabancı");
}

void declareTUrun(data::MemTable& t) {
    if (!t.fieldDefs().isEmpty()) return;
    t.addFieldDef(QStringLiteral("ID"), FieldType::ftInteger);
    t.addFieldDef(QStringLiteral("URUNADI"), FieldType::ftString, 200);
    t.addFieldDef(QStringLiteral("FIYATI"), FieldType::ftFloat);
    t.addFieldDef(QStringLiteral("DOVIZ"), FieldType::ftString, 5);
    t.addFieldDef(QStringLiteral("IMAGEINDEX"), FieldType::ftInteger);
    t.addFieldDef(QStringLiteral("KARTMI"), FieldType::ftBoolean);
    t.addFieldDef(QStringLiteral("GECERLIGUN"), FieldType::ftInteger);
    t.addFieldDef(QStringLiteral("PLU"), FieldType::ftInteger);
}

void declareTSepet(data::MemTable& t) {
    if (!t.fieldDefs().isEmpty()) return;
    struct Def {
        const char* name;
        FieldType type;
        int size;
        bool calculated;
    };
    // In the order of TSepetAlani.
    static const Def defs[] = {
        {"URUNID", FieldType::ftInteger, 0, false},
        {"ACIKLAMA", FieldType::ftString, 200, true},
        {"MIKTAR", FieldType::ftInteger, 0, false},
        {"DOVIZ", FieldType::ftString, 5, false},
        {"FIYAT", FieldType::ftFloat, 0, false},
        {"TUTAR", FieldType::ftFloat, 0, true},
        {"TUTARNET", FieldType::ftString, 10, true},
        {"TUTARKUSUR", FieldType::ftString, 5, true},
        {"KISITIPI", FieldType::ftInteger, 0, false},
        {"URUNADI", FieldType::ftString, 200, false},
        {"MISAFIRTIPI", FieldType::ftInteger, 0, false},
        {"ANAHTAR", FieldType::ftString, 200, false},
        {"KAMPANYAKODU", FieldType::ftString, 100, false},
        {"KAMPANYAID", FieldType::ftInteger, 0, false},
        {"ACENTEID", FieldType::ftInteger, 0, false},
        {"ACENTA", FieldType::ftString, 200, false},
        {"BILETTIPI", FieldType::ftString, 100, false},
        {"BILETTIPIID", FieldType::ftInteger, 0, false},
        {"ADSOYAD", FieldType::ftString, 250, false},
        {"GECERLILIK", FieldType::ftDate, 0, false},
        {"KISITIPIACIKLAMA", FieldType::ftString, 200, true},
        {"MISAFIRTIPACIKLAMA", FieldType::ftString, 200, true},
        {"KARTMI", FieldType::ftBoolean, 0, false},
        {"PLU", FieldType::ftInteger, 0, false},
        {"TARIH", FieldType::ftDate, 0, false},
        {"GORUNEN_URUNADI", FieldType::ftString, 150, false},
        {"GORUNEN_FIYAT", FieldType::ftFloat, 0, false},
        {"GELIRLESTIRME_SEKLI", FieldType::ftInteger, 0, false},
        {"SEPETANAHTARI", FieldType::ftString, 150, false},
        {"BILETTIPISECENEKLER", FieldType::ftString, 500, false},
        {"BILETTIPISECENEK", FieldType::ftString, 100, false},
        {"BILETTIPIYETKILI", FieldType::ftString, 150, false},
        {"KAMPANYAADI", FieldType::ftString, 200, false},
        {"GUNSAYISI", FieldType::ftInteger, 0, false},
        {"PROMOCODE", FieldType::ftString, 15, false},
    };
    static_assert(std::size(defs) == TSepetAlani::Sayisi);
    for (const Def& d : defs) {
        if (d.calculated)
            t.addCalcFieldDef(QLatin1String(d.name), d.type, d.size);
        else
            t.addFieldDef(QLatin1String(d.name), d.type, d.size);
    }
    t.fieldDefs()[TSepetAlani::TUTAR].displayFormat = QStringLiteral("#,##0");
    t.addIndex({QStringLiteral("URUNID"), QStringLiteral("URUNID")});
    t.addIndex({QStringLiteral("ANAHTAR"), QStringLiteral("ANAHTAR")});
    t.OnCalcFields = TSepetCalcFields;
}

void declareTSatis(data::MemTable& t) {
    if (!t.fieldDefs().isEmpty()) return;
    struct Def {
        const char* name;
        FieldType type;
        int size;
    };
    // In the order of TSatisAlani. The last ones are the basket's and stay empty here.
    static const Def defs[] = {
        {"SEPETANAHTARI", FieldType::ftString, 150},
        {"TARIH", FieldType::ftDate, 0},
        {"URUNID", FieldType::ftInteger, 0},
        {"MISAFIRTIPI", FieldType::ftInteger, 0},
        {"BILETTIPIID", FieldType::ftInteger, 0},
        {"KAMPANYAID", FieldType::ftInteger, 0},
        {"KAMPANYAKODU", FieldType::ftString, 100},
        {"KAMPANYAADI", FieldType::ftString, 200},
        {"KARTMI", FieldType::ftBoolean, 0},
        {"GORUNEN_URUNADI", FieldType::ftString, 150},
        {"GORUNEN_FIYAT", FieldType::ftFloat, 0},
        {"GELIRLESTIRME_SEKLI", FieldType::ftInteger, 0},
        {"PROMOCODE", FieldType::ftString, 15},
        {"YETISKIN", FieldType::ftInteger, 0},
        {"COCUK", FieldType::ftInteger, 0},
        {"BEBEK", FieldType::ftInteger, 0},
        {"SP1", FieldType::ftInteger, 0},
        {"SP2", FieldType::ftInteger, 0},
        {"FIYAT", FieldType::ftFloat, 0},
        {"RESID", FieldType::ftInteger, 0},
        {"DOVIZ", FieldType::ftString, 5},
        {"KISITIPI", FieldType::ftInteger, 0},
        {"URUNADI", FieldType::ftString, 200},
        {"ACENTEID", FieldType::ftInteger, 0},
        {"ACENTA", FieldType::ftString, 200},
        {"BILETTIPI", FieldType::ftString, 100},
        {"ADSOYAD", FieldType::ftString, 250},
        {"GECERLILIK", FieldType::ftDate, 0},
        {"PLU", FieldType::ftInteger, 0},
    };
    static_assert(std::size(defs) == TSatisAlani::Sayisi);
    for (const Def& d : defs) t.addFieldDef(QLatin1String(d.name), d.type, d.size);
    t.addIndex({QStringLiteral("URUNID"), QStringLiteral("URUNID")});
    t.addIndex({QStringLiteral("SEPETANAHTARI"), QStringLiteral("SEPETANAHTARI")});
}

namespace {

// The texts of the line last calculated. A line is calculated again at every value written
// while it is edited, mostly with the same product and amount, so their texts are kept.
struct LastTexts {
    QString urunAdi;
    int kisi = -1;
    QString aciklama;
    QLocale locale;
    double tutar = -1;
    QString net, kusur;
};

LastTexts& lastTexts() {
    static LastTexts last;
    return last;
}

}  // namespace

void TSepetCalcFields(data::DataSet& t) {
    namespace A = TSepetAlani;
    LastTexts& last = lastTexts();
    const int kisi = t.field(A::KISITIPI)->asInteger();
    const QString urunAdi = t.field(A::URUNADI)->asString();
    if (kisi != last.kisi || urunAdi != last.urunAdi) {
        last.kisi = kisi;
        last.urunAdi = urunAdi;
        last.aciklama = urunAdi + QStringLiteral(" (") + kisiTipiAciklama(kisi) + u')';
    }
    t.field(A::KISITIPIACIKLAMA)->setAsString(kisiTipiAciklama(kisi));
    t.field(A::ACIKLAMA)->setAsString(last.aciklama);
    const double tutar = t.field(A::MIKTAR)->asInteger() * t.field(A::FIYAT)->asFloat();
    t.field(A::TUTAR)->setAsFloat(tutar);
    const QLocale locale;
    if (tutar != last.tutar || !(locale == last.locale)) {
        last.tutar = tutar;
        last.locale = locale;
        last.net = tutarNet(tutar);
        last.kusur = tutarKusur(tutar);
    }
    t.field(A::TUTARNET)->setAsString(last.net);
    t.field(A::TUTARKUSUR)->setAsString(last.kusur);
    t.field(A::MISAFIRTIPACIKLAMA)
        ->setAsString(misafirTipAciklama(t.field(A::MISAFIRTIPI)->asInteger()));
}

QString sepetAnahtari(int urunId, const QVariant& acenteId, int misafirTipi,
                      const QString& kampanyaKodu, const QVariant& kampanyaId,
                      const QVariant& biletTipiId, int tekrar) {
    auto key = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    QString k;
    k.reserve(32 + kampanyaKodu.size());
    k += QString::number(urunId);
    k += u'_';
    k += key(acenteId);
    k += u'_';
    k += QString::number(misafirTipi);
    k += u'_';
    k += kampanyaKodu;
    k += u'_';
    k += key(kampanyaId);
    k += u'_';
    k += key(biletTipiId);
    k += u'_';
    k += QString::number(tekrar);
    return k;
}

QString anahtar(const QString& sepetAnahtari, int kisiTipi) {
    return sepetAnahtari + u'_' + QString::number(kisiTipi);
}

namespace {
qint64 kurus(double tutar) { return std::llround(tutar * 100.0); }
}  // namespace

QString tutarNet(double tutar) {
    // "#,##0" of a whole number: its digits with the locale's group separators.
    return QLocale().toString(kurus(tutar) / 100);
}

QString tutarKusur(double tutar) {
    const int k = int(std::llabs(kurus(tutar)) % 100);
    QString kusur = QLocale().decimalPoint();
    kusur += QChar(u'0' + k / 10);
    kusur += QChar(u'0' + k % 10);
    return kusur;
}

}  // namespace tavro::sale
