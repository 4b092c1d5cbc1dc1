/*
 * Turns numbers and date-times into text by a pattern. formatFloat cuts its pattern into sections,
 * picks one by the sign of the value and lets formatSection scan it and build the digits.
 * formatDateTime walks its pattern once, taking a run of equal letters at a time. Separators and
 * names come from the locale passed in, and nothing is kept between calls. Quoted text is copied
 * without its quotes, and an unclosed quote runs to the end of the pattern.
 */
#include "kit/data/displayformat.h"

#include <algorithm>
#include <cmath>

namespace tavro::data {
namespace {

// Semicolons inside quotes do not split, and the quotes stay in the pieces because formatSection
// has to see them again. The list has at least one entry, so formatFloat may read sections[0]
// unchecked.
QStringList splitSections(QStringView pattern) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            cur += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// One section written for a non-negative value.
QString formatSection(const QString& section, double value, const QLocale& locale) {
    QString prefix, suffix;
    int intZeros = 0, fracZeros = 0, fracHashes = 0;
    bool thousands = false, seenDigit = false, seenPoint = false;
    // Literal text goes before the number until the first digit place or point, and after it from
    // then on; text written between digit places therefore also ends up behind the number.
    QString* literal = &prefix;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'\'' || c == u'"') {
            const int end = section.indexOf(c, i + 1);
            const int stop = end < 0 ? int(section.size()) : end;
            *literal += section.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == u'0' || c == u'#') {
            seenDigit = true;
            literal = &suffix;
            if (seenPoint) {
                (c == u'0' ? fracZeros : fracHashes) += 1;
            } else if (c == u'0') {
                ++intZeros;
            }
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            literal = &suffix;
        } else if (c == u',' && !seenPoint) {
            // Only the presence of a comma before the point counts, not its place: "#,##0" and
            // "#,0" group alike.
            thousands = true;
        } else {
            *literal += c;
        }
    }
    if (!seenDigit && !seenPoint) return prefix;  // a section of text only

    const int decimals = fracZeros + fracHashes;
    const double scale = std::pow(10.0, decimals);
    // The small nudge makes up for binary fractions that fall just under a half: 1.005 * 100 is
    // 100.49999999999999, which would round to 100, but with the nudge gives 101 and so 1.01.
    const double rounded = std::round(value * scale + 1e-9 * (value > 0)) / scale;
    QString digits = QString::number(rounded, 'f', decimals);
    QString intPart = digits, fracPart;
    if (const int p = digits.indexOf(u'.'); p >= 0) {
        intPart = digits.left(p);
        fracPart = digits.mid(p + 1);
    }
    while (fracPart.size() > fracZeros && fracPart.endsWith(u'0')) fracPart.chop(1);
    // With no '0' before the point a lone zero is dropped: 0.5 by "#.##" keeps only the point and
    // the 5, and 0 gives an empty text.
    if (intPart == u"0" && intZeros == 0) intPart.clear();
    while (intPart.size() < intZeros) intPart.prepend(u'0');
    if (thousands && intPart.size() > 3) {
        const QString sep = locale.groupSeparator();
        // Works from the right so that the positions still to come stay valid: "1234567" gets a
        // separator at 4, then at 1.
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3) intPart.insert(i, sep);
    }
    QString out = prefix + intPart;
    if (!fracPart.isEmpty()) out += locale.decimalPoint() + fracPart;
    return out + suffix;
}

}  // namespace

QString formatFloat(QStringView pattern, double value, const QLocale& locale) {
    if (pattern.isEmpty()) {
        QLocale l = locale;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(value, 'g', 15);
    }
    const QStringList sections = splitSections(pattern);
    // Tested before the sign, so a tiny negative remainder such as -1e-13 takes the zero section
    // and not the negative one.
    if (sections.size() >= 3 && std::abs(value) < 1e-12 && !sections[2].isEmpty())
        return formatSection(sections[2], 0.0, locale);
    // The section gets the positive value and no minus is added, so it must carry its own mark: -5
    // by "0;(0)" gives "(5)". An empty second section falls through to the first one with a minus.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(sections[1], -value, locale);
    QString s = formatSection(sections[0], std::abs(value), locale);
    // A negative value that rounds to zero digits shows no sign.
    if (value < 0 &&
        std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit() && c != u'0'; }))
        s.prepend(u'-');
    return s;
}

QChar dateSeparator(const QLocale& locale) {
    for (QChar c : locale.dateFormat(QLocale::ShortFormat))
        if (!c.isLetter() && !c.isSpace()) return c;
    return u'.';
}

QString formatDateTime(QStringView pattern, const QDateTime& value, const QLocale& locale) {
    if (!value.isValid()) return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // Set by an hour run and kept across separators, so "hh:mm" writes minutes; any other letter
    // run clears it, and the next "mm" is a month again.
    bool afterHour = false;
    const int n = int(pattern.size());
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            const int end = int(pattern.indexOf(c, i + 1));
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Must come before the letter runs, which would take each 'm' for a month or minutes and
        // the '/' for the date separator.
        if (pattern.mid(i, 5).compare(u"am/pm", Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < n && pattern[i + run].toLower() == lc) ++run;
        // Pads with zeros but never cuts: month 5 gives "5" at width 1 and "05" at width 2, while
        // 12 stays "12" at both.
        auto num = [](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
        switch (lc.unicode()) {
            case 'y':
                out += run <= 2 ? num(d.year() % 100, 2) : num(d.year(), 4);
                break;
            case 'm':
                if (afterHour && run <= 2) {
                    out += num(t.minute(), run);
                } else if (run <= 2) {
                    out += num(d.month(), run);
                } else {
                    out += locale.monthName(d.month(),
                                            run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                }
                break;
            case 'd':
                if (run <= 2)
                    out += num(d.day(), run);
                else
                    out += locale.dayName(d.dayOfWeek(),
                                          run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                break;
            case 'h':
                out += num(t.hour(), qMin(run, 2));
                break;
            case 'n':
                out += num(t.minute(), qMin(run, 2));
                break;
            case 's':
                out += num(t.second(), qMin(run, 2));
                break;
            case 'z':
                out += num(t.msec(), run >= 3 ? 3 : 1);
                break;
            case '/':
                out += QString(dateSeparator(locale)).repeated(run);
                break;
            default:
                out += pattern.mid(i, run).toString();
                break;
        }
        if (lc == u'h')
            afterHour = true;
        else if (lc.isLetter())
            afterHour = false;
        i += run;
    }
    return out;
}

}  // namespace tavro::data
