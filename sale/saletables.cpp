#include "sale/saletables.h"

#include <QLocale>
#include <cmath>

#include "kit/data/displayformat.h"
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
    auto text = [&](const char* name, int size) {
        t.addFieldDef(QLatin1String(name), FieldType::ftString, size);
    };
    auto integer = [&](const char* name) {
        t.addFieldDef(QLatin1String(name), FieldType::ftInteger);
    };
    integer("URUNID");
    t.addCalcFieldDef(QStringLiteral("ACIKLAMA"), FieldType::ftString, 200);
    integer("MIKTAR");
    text("DOVIZ", 5);
    t.addFieldDef(QStringLiteral("FIYAT"), FieldType::ftFloat);
    t.addCalcFieldDef(QStringLiteral("TUTAR"), FieldType::ftFloat);
    t.fieldDefs().last().displayFormat = QStringLiteral("#,##0");
    t.addCalcFieldDef(QStringLiteral("TUTARNET"), FieldType::ftString, 10);
    t.addCalcFieldDef(QStringLiteral("TUTARKUSUR"), FieldType::ftString, 5);
    integer("KISITIPI");
    text("URUNADI", 200);
    integer("MISAFIRTIPI");
    text("ANAHTAR", 200);
    text("KAMPANYAKODU", 100);
    integer("KAMPANYAID");
    integer("ACENTEID");
    text("ACENTA", 200);
    text("BILETTIPI", 100);
    integer("BILETTIPIID");
    text("ADSOYAD", 250);
    t.addFieldDef(QStringLiteral("GECERLILIK"), FieldType::ftDate);
    t.addCalcFieldDef(QStringLiteral("KISITIPIACIKLAMA"), FieldType::ftString, 200);
    t.addCalcFieldDef(QStringLiteral("MISAFIRTIPACIKLAMA"), FieldType::ftString, 200);
    t.addFieldDef(QStringLiteral("KARTMI"), FieldType::ftBoolean);
    integer("PLU");
    t.addFieldDef(QStringLiteral("TARIH"), FieldType::ftDate);
    text("GORUNEN_URUNADI", 150);
    t.addFieldDef(QStringLiteral("GORUNEN_FIYAT"), FieldType::ftFloat);
    integer("GELIRLESTIRME_SEKLI");
    text("SEPETANAHTARI", 150);
    text("BILETTIPISECENEKLER", 500);
    text("BILETTIPISECENEK", 100);
    text("BILETTIPIYETKILI", 150);
    text("KAMPANYAADI", 200);
    integer("GUNSAYISI");
    text("PROMOCODE", 15);
    t.addIndex({QStringLiteral("URUNID"), QStringLiteral("URUNID")});
    t.addIndex({QStringLiteral("ANAHTAR"), QStringLiteral("ANAHTAR")});
    t.OnCalcFields = TSepetCalcFields;
}

void TSepetCalcFields(data::DataSet& t) {
    const int kisi = t.fieldByName(u"KISITIPI")->asInteger();
    const QString aciklama = kisiTipiAciklama(kisi);
    t.fieldByName(u"KISITIPIACIKLAMA")->setAsString(aciklama);
    t.fieldByName(u"ACIKLAMA")
        ->setAsString(t.fieldByName(u"URUNADI")->asString() + QStringLiteral(" (") + aciklama +
                      u')');
    const double tutar = t.fieldByName(u"MIKTAR")->asInteger() * t.fieldByName(u"FIYAT")->asFloat();
    t.fieldByName(u"TUTAR")->setAsFloat(tutar);
    t.fieldByName(u"TUTARNET")->setAsString(tutarNet(tutar));
    t.fieldByName(u"TUTARKUSUR")->setAsString(tutarKusur(tutar));
    t.fieldByName(u"MISAFIRTIPACIKLAMA")
        ->setAsString(misafirTipAciklama(t.fieldByName(u"MISAFIRTIPI")->asInteger()));
}

QString sepetAnahtari(int urunId, const QVariant& acenteId, int misafirTipi,
                      const QString& kampanyaKodu, const QVariant& kampanyaId,
                      const QVariant& biletTipiId, int tekrar) {
    auto key = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    return QStringList{
        QString::number(urunId), key(acenteId),    QString::number(misafirTipi), kampanyaKodu,
        key(kampanyaId),         key(biletTipiId), QString::number(tekrar)}
        .join(u'_');
}

QString anahtar(const QString& sepetAnahtari, int kisiTipi) {
    return sepetAnahtari + u'_' + QString::number(kisiTipi);
}

namespace {
qint64 kurus(double tutar) { return std::llround(tutar * 100.0); }
}  // namespace

QString tutarNet(double tutar) {
    const qint64 k = kurus(tutar);
    return data::formatFloat(u"#,##0", double(k / 100));
}

QString tutarKusur(double tutar) {
    const qint64 k = std::llabs(kurus(tutar)) % 100;
    return QLocale().decimalPoint() + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

}  // namespace tavro::sale
