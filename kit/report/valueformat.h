#pragma once
// Display formats of text objects: the DisplayFormat.* attributes and the "#n%2.2f" tags
// written inside an expression's brackets.
#include <QLocale>
#include <QString>
#include <QVariant>

namespace tavro::report {

struct TemplateNode;

struct ValueFormat {
    enum Kind { None, Text, Number, DateTime, Boolean };
    Kind kind = None;
    QString format;          // "%2.2n", "#,##0.00", "dd.mm.yyyy", "Hayır,Evet"
    QChar decimalSeparator;  // null: the locale's
    QChar thousandSeparator;

    static ValueFormat fromNode(const TemplateNode& n);
    // A tag as written after an expression: "n%2.2f", "d dd.mm.yyyy", "bHayır,Evet".
    static ValueFormat fromTag(QStringView tag);
};

// The text of `v` in `fmt`. A value that does not fit the format (text under a number format)
// is shown as it is.
QString formatValue(const QVariant& v, const ValueFormat& fmt, const QLocale& locale);

// Classic Format() of one number: %[width][.precision](d|f|n|m|g|e|x).
QString formatNumberSpec(QStringView spec, double value, const QLocale& locale, QChar decimal,
                         QChar thousands);

}  // namespace tavro::report
