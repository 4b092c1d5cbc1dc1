#include "sale/peoplexml.h"

#include "kit/data/dataset.h"
#include "sale/guesttables.h"

namespace tavro::sale {

namespace {

// What a record without a birth date sends: the day the platform reads as "no date".
const QDate kBosTarih(1899, 12, 30);

QString tarihMetni(const QDate& d) { return d.toString(u"yyyy-MM-dd"); }

// Appends `literal` and the quoted, escaped `value`.
void parca(QString& out, QStringView literal, const QString& value) {
    out += literal;
    out += u'\'';
    out += xmlDegeri(value);
    out += u'\'';
}

}  // namespace

QString kisiTutari(double amount) {
    QString s = QString::number(amount, 'f', 10);
    // Ten decimals at most, two at least; a trailing zero beyond the second is dropped.
    const qsizetype dot = s.indexOf(u'.');
    if (dot < 0) return s + QStringLiteral(".00");
    qsizetype end = s.size();
    while (end > dot + 3 && s[end - 1] == u'0') --end;
    s.truncate(end);
    return s == QLatin1String("-0.00") ? QStringLiteral("0.00") : s;
}

QString xmlDegeri(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        const char16_t u = c.unicode();
        switch (u) {
            case u'&':
                out += QLatin1String("&#38;");
                continue;
            case u'<':
                out += QLatin1String("&#60;");
                continue;
            case u'>':
                out += QLatin1String("&#62;");
                continue;
            case u'\'':
                out += QLatin1String("&#39;");
                continue;
            case u'"':
                out += QLatin1String("&#34;");
                continue;
            case u'\t':
                out += QLatin1String("&#9;");
                continue;
            case u'\n':
                out += QLatin1String("&#10;");
                continue;
            case u'\r':
                out += QLatin1String("&#13;");
                continue;
            default:
                break;
        }
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF) continue;
        if (c.isHighSurrogate()) {
            if (i + 1 < n && value[i + 1].isLowSurrogate()) {
                out += c;
                out += value[++i];
            }
            continue;
        }
        if (c.isLowSurrogate()) continue;
        out += c;
    }
    return out;
}

QString KisiXmlOlustur(const data::DataSet& kart, const data::DataSet& bilet,
                       const QString& sepetAnahtari, int pnrSayisi, int tekBilet) {
    namespace K = TKartAlani;
    namespace B = TBiletAlani;
    QString xml;
    auto sira = [pnrSayisi](int row) {
        return pnrSayisi > 1 ? QStringLiteral("1") : QString::number(row + 1);
    };

    if (tekBilet < 0 && kart.active()) {
        auto v = [&](int row, int f) { return kart.valueAt(row, kart.field(f)); };
        for (int r = 0; r < kart.recordCount(); ++r) {
            if (v(r, K::SEPETANAHTARI).toString() != sepetAnahtari) continue;
            parca(xml, u"<PERSON UID=", v(r, K::GUID).toString());
            parca(xml, u"        TYPE=", v(r, K::KISITIPI).toString());
            parca(xml, u"        NAME=", v(r, K::AD).toString());
            parca(xml, u"        DEPART=", v(r, K::BILETTIPISECENEK).toString());
            parca(xml, u"        AUTHOR=", v(r, K::BILETTIPIYETKILI).toString());
            parca(xml, u"        IDNO=", v(r, K::VATNO).toString());
            parca(xml, u"        EMAIL=", v(r, K::EMAIL).toString());
            parca(xml, u"        PHONE=", v(r, K::PHONE).toString());
            parca(xml, u"        SURNAME=", v(r, K::SOYAD).toString());
            parca(xml, u"        CARDNO=", v(r, K::KARTID).toString());
            parca(xml, u"        PERSON_TOTAL_AMOUNT=", kisiTutari(v(r, K::FIYATI).toDouble()));
            const QDate gecerlilik = v(r, K::GECERLILIK).toDate();
            if (gecerlilik.isValid()) parca(xml, u" VALIDEND=", tarihMetni(gecerlilik));
            parca(xml, u"        SORTORDER=", sira(r));
            const QDate dogum = v(r, K::DOGUMTARIHI).toDate();
            parca(xml, u"        BIRTHDATE=", tarihMetni(dogum.isValid() ? dogum : kBosTarih));
            xml += QLatin1String("></PERSON>");
        }
    }

    if (bilet.active()) {
        auto v = [&](int row, int f) { return bilet.valueAt(row, bilet.field(f)); };
        const int from = tekBilet >= 0 ? tekBilet : 0;
        const int to =
            tekBilet >= 0 ? std::min(tekBilet + 1, bilet.recordCount()) : bilet.recordCount();
        for (int r = from; r < to; ++r) {
            if (v(r, B::SEPETANAHTARI).toString() != sepetAnahtari) continue;
            parca(xml, u"<PERSON         UID    =", v(r, B::GUID).toString());
            parca(xml, u"        TYPE   =", v(r, B::KISITIPI).toString());
            parca(xml, u"        NAME   =", v(r, B::AD).toString());
            parca(xml, u"        DEPART =", v(r, B::BILETTIPISECENEK).toString());
            parca(xml, u"        AUTHOR =", v(r, B::BILETTIPIYETKILI).toString());
            parca(xml, u"        PERSON_TOTAL_AMOUNT=", kisiTutari(v(r, B::FIYATI).toDouble()));
            const QDate gecerlilik = v(r, B::GECERLILIK).toDate();
            if (gecerlilik.isValid()) parca(xml, u" VALIDEND=", tarihMetni(gecerlilik));
            parca(xml, u"        SORTORDER=", sira(r));
            parca(xml, u"        SURNAME=", v(r, B::SOYAD).toString());
            xml += QLatin1String("></PERSON>");
        }
    }
    if (xml.isEmpty()) return xml;
    return QStringLiteral("<PEOPLE>") + xml + QStringLiteral("</PEOPLE>");
}

}  // namespace tavro::sale
