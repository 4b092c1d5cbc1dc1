#include "kit/report/valueformat.h"

#include <QRegularExpression>
#include <cmath>

#include "kit/data/displayformat.h"
#include "kit/report/expression.h"
#include "kit/report/template.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

ValueFormat ValueFormat::fromNode(const TemplateNode& n) {
    ValueFormat f;
    const QString kind = n.attr(u"DisplayFormat.Kind");
    f.format = n.attr(u"DisplayFormat.FormatStr");
    if (kind == u"fkNumeric")
        f.kind = Number;
    else if (kind == u"fkDateTime")
        f.kind = DateTime;
    else if (kind == u"fkBoolean")
        f.kind = Boolean;
    else if (kind == u"fkText")
        f.kind = Text;
    else
        f.kind = f.format.isEmpty() ? None : Number;  // fkNumeric is the default kind
    const QString dec = n.attr(u"DisplayFormat.DecimalSeparator");
    if (!dec.isEmpty()) f.decimalSeparator = dec[0];
    const QString th = n.attr(u"DisplayFormat.ThousandSeparator");
    if (!th.isEmpty()) f.thousandSeparator = th[0];
    if (f.kind != Text && f.kind != None && f.format.isEmpty()) f.kind = None;
    return f;
}

ValueFormat ValueFormat::fromTag(QStringView tag) {
    ValueFormat f;
    if (tag.isEmpty()) return f;
    const QChar k = tag[0].toLower();
    f.format = tag.mid(1).toString();
    if (k == u'n') {
        f.kind = Number;
        // "%2,2f": the separator between width and precision is the decimal separator to show.
        if (f.format.startsWith(u'%')) {
            const qsizetype comma = f.format.indexOf(u',');
            if (comma > 0 && comma < f.format.size() - 1 && f.format[comma + 1].isDigit()) {
                f.decimalSeparator = u',';
                f.format[comma] = u'.';
            }
        }
    } else if (k == u'd') {
        f.kind = DateTime;
        f.format = f.format.trimmed();
    } else if (k == u'b') {
        f.kind = Boolean;
    }
    return f;
}

QString formatNumberSpec(QStringView spec, double value, const QLocale& locale, QChar decimal,
                         QChar thousands) {
    // spec: "%2.2f"
    qsizetype i = 1;
    while (i < spec.size() && (spec[i].isDigit() || spec[i] == u'-')) ++i;
    int precision = -1;
    if (i < spec.size() && spec[i] == u'.') {
        ++i;
        const qsizetype start = i;
        while (i < spec.size() && spec[i].isDigit()) ++i;
        precision = spec.mid(start, i - start).toInt();
    }
    const QChar type = i < spec.size() ? spec[i].toLower() : u'g';
    const QChar dec = decimal.isNull() ? locale.decimalPoint().at(0) : decimal;
    const QChar th = thousands.isNull() ? locale.groupSeparator().at(0) : thousands;
    QString tail = i + 1 < spec.size() ? spec.mid(i + 1).toString() : QString();
    auto fixed = [&](int digits, bool group) {
        QString s = QString::number(std::fabs(value), 'f', digits);
        QString intPart = s.section(u'.', 0, 0);
        const QString frac = s.contains(u'.') ? s.section(u'.', 1) : QString();
        if (group)
            for (qsizetype p = intPart.size() - 3; p > 0; p -= 3) intPart.insert(p, th);
        QString out = intPart;
        if (!frac.isEmpty()) out += dec + frac;
        const bool negative = value < 0 && out.contains(QRegularExpression(u"[1-9]"_s));
        return negative ? u'-' + out : out;
    };
    switch (type.unicode()) {
        case 'd':
            return QString::number(qint64(std::llround(value))) + tail;
        case 'f':
            return fixed(precision < 0 ? 2 : precision, false) + tail;
        case 'n':
            return fixed(precision < 0 ? 2 : precision, true) + tail;
        case 'm':
            return fixed(precision < 0 ? 2 : precision, true) + u" TL"_s + tail;
        case 'e':
            return QString::number(value, 'E', precision < 0 ? 15 : precision).replace(u'.', dec) +
                   tail;
        case 'x':
            return QString::number(qint64(std::llround(value)), 16).toUpper() + tail;
        default: {  // g
            QString s = QString::number(value, 'g', precision < 0 ? 15 : precision);
            return s.replace(u'.', dec) + tail;
        }
    }
}

QString formatValue(const QVariant& v, const ValueFormat& fmt, const QLocale& locale) {
    if (v.isNull()) return {};
    switch (fmt.kind) {
        case ValueFormat::None:
        case ValueFormat::Text:
            return valueText(v, locale);
        case ValueFormat::Number: {
            if (!isNumber(v)) {
                bool ok = false;
                const double d = v.toString().trimmed().toDouble(&ok);
                if (!ok) return valueText(v, locale);
                return formatValue(QVariant(d), fmt, locale);
            }
            const double d = v.toDouble();
            if (fmt.format.startsWith(u'%'))
                return formatNumberSpec(fmt.format, d, locale, fmt.decimalSeparator,
                                        fmt.thousandSeparator);
            QString s = data::formatFloat(fmt.format, d, locale);
            return s;
        }
        case ValueFormat::DateTime: {
            QDateTime t;
            if (v.typeId() == QMetaType::QDate)
                t = QDateTime(v.toDate(), QTime(0, 0));
            else if (v.typeId() == QMetaType::QDateTime)
                t = v.toDateTime();
            else if (v.typeId() == QMetaType::QTime)
                t = QDateTime(QDate(1899, 12, 30), v.toTime());
            else {
                t = QDateTime::fromString(v.toString(), Qt::ISODate);
                if (!t.isValid()) return valueText(v, locale);
            }
            return data::formatDateTime(fmt.format, t, locale);
        }
        case ValueFormat::Boolean: {
            const QStringList parts = fmt.format.split(u',');
            const bool on = isNumber(v) ? v.toDouble() != 0
                                        : v.toString().compare(u"True", Qt::CaseInsensitive) == 0;
            if (parts.size() == 2) return on ? parts[1] : parts[0];
            return on ? u"True"_s : u"False"_s;
        }
    }
    return valueText(v, locale);
}

}  // namespace tavro::report
