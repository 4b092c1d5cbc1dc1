#include "kit/report/style.h"

#include <QHash>

#include "kit/report/template.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

QColor fromNumber(qint64 v) {
    if (v == 536870911) return {};  // clNone
    if (v < 0 || (v & 0xFF000000) != 0) {
        // System colours: the usual Windows defaults.
        switch (int(v & 0xFF)) {
            case 5:  // clWindow
                return Qt::white;
            case 15:  // clBtnFace
                return QColor(240, 240, 240);
            case 8:  // clWindowText
            case 18:
            default:
                return Qt::black;
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

}  // namespace

QColor parseColor(const QString& text, const QColor& fallback) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return fallback;
    bool ok = false;
    qint64 v = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
    if (ok) return fromNumber(v);
    static const QHash<QString, QColor> names = {{u"clblack"_s, Qt::black},
                                                 {u"clwhite"_s, Qt::white},
                                                 {u"clred"_s, QColor(255, 0, 0)},
                                                 {u"clgreen"_s, QColor(0, 128, 0)},
                                                 {u"clblue"_s, QColor(0, 0, 255)},
                                                 {u"clyellow"_s, QColor(255, 255, 0)},
                                                 {u"clgray"_s, QColor(128, 128, 128)},
                                                 {u"clsilver"_s, QColor(192, 192, 192)},
                                                 {u"clnavy"_s, QColor(0, 0, 128)},
                                                 {u"clmaroon"_s, QColor(128, 0, 0)},
                                                 {u"clwindow"_s, Qt::white},
                                                 {u"clwindowtext"_s, Qt::black},
                                                 {u"clbtnface"_s, QColor(240, 240, 240)}};
    if (t.compare(u"clNone", Qt::CaseInsensitive) == 0) return {};
    return names.value(t.toLower(), fallback);
}

QString colorText(const QColor& c) {
    if (!c.isValid()) return u"536870911"_s;
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QFont defaultFont() {
    QFont f(u"Arial"_s);
    f.setPixelSize(13);
    return f;
}

QFont parseFont(const TemplateNode& n, const QFont& parent, QColor* color) {
    const bool own = n.has(u"Font.Name") || n.has(u"Font.Height");
    if (!own || n.flag(u"ParentFont", false)) {
        if (color)
            *color = parseColor(n.attr(u"Font.Color"), color->isValid() ? *color : Qt::black);
        if (!own) return parent;
    }
    QFont f = parent;
    if (n.has(u"Font.Name")) f.setFamily(n.attr(u"Font.Name"));
    if (n.has(u"Font.Height")) {
        const int h = std::abs(n.integer(u"Font.Height", -13));
        f.setPixelSize(qBound(1, h, 2000));
    } else if (n.has(u"Font.Size")) {
        f.setPixelSize(qBound(1, int(n.number(u"Font.Size", 10) * 96 / 72 + 0.5), 2000));
    }
    if (n.has(u"Font.Style")) {
        // Either a set number (1 bold, 2 italic, 4 underline, 8 strike-out) or "[fsBold,fsItalic]".
        const QString s = n.attr(u"Font.Style");
        bool ok = false;
        const int bits = s.toInt(&ok);
        auto on = [&](int bit, const char* name) {
            return ok ? (bits & bit) != 0
                      : s.contains(QLatin1StringView(name), Qt::CaseInsensitive);
        };
        f.setBold(on(1, "fsBold"));
        f.setItalic(on(2, "fsItalic"));
        f.setUnderline(on(4, "fsUnderline"));
        f.setStrikeOut(on(8, "fsStrikeOut"));
    }
    if (color) *color = parseColor(n.attr(u"Font.Color"), Qt::black);
    return f;
}

void writeFont(TemplateNode& n, const QFont& f, const QColor& color) {
    n.setAttr(u"Font.Charset"_s, n.attr(u"Font.Charset", u"1"_s));
    n.setAttr(u"Font.Color"_s, colorText(color.isValid() ? color : QColor(Qt::black)));
    n.setAttr(u"Font.Height"_s, QString::number(-qMax(1, f.pixelSize())));
    n.setAttr(u"Font.Name"_s, f.family());
    const int style = (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) |
                      (f.strikeOut() ? 8 : 0);
    n.setAttr(u"Font.Style"_s, QString::number(style));
    n.setAttr(u"ParentFont"_s, u"False"_s);
}

FrameStyle parseFrame(const TemplateNode& n) {
    FrameStyle fr;
    const QString typ = n.attr(u"Frame.Typ");
    bool ok = false;
    const int bits = typ.toInt(&ok);
    if (ok) {
        fr.sides = bits & 15;
    } else {
        if (typ.contains(u"ftLeft")) fr.sides |= 1;
        if (typ.contains(u"ftRight")) fr.sides |= 2;
        if (typ.contains(u"ftTop")) fr.sides |= 4;
        if (typ.contains(u"ftBottom")) fr.sides |= 8;
    }
    fr.width = qBound(0.1, n.number(u"Frame.Width", 1), 50.0);
    fr.color = parseColor(n.attr(u"Frame.Color"), Qt::black);
    if (!fr.color.isValid()) fr.sides = 0;
    const QString st = n.attr(u"Frame.Style");
    if (st == u"fsDash")
        fr.style = Qt::DashLine;
    else if (st == u"fsDot")
        fr.style = Qt::DotLine;
    else if (st == u"fsDashDot")
        fr.style = Qt::DashDotLine;
    else if (st == u"fsDashDotDot")
        fr.style = Qt::DashDotDotLine;
    return fr;
}

HAlign parseHAlign(const QString& s) {
    if (s == u"haRight") return HAlign::Right;
    if (s == u"haCenter") return HAlign::Center;
    if (s == u"haBlock") return HAlign::Block;
    return HAlign::Left;
}

VAlign parseVAlign(const QString& s) {
    if (s == u"vaBottom") return VAlign::Bottom;
    if (s == u"vaCenter") return VAlign::Center;
    return VAlign::Top;
}

}  // namespace tavro::report
