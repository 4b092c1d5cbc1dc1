// The designer's new objects: where they go in a band, and the object tool in hand.
#include <QLabel>
#include <QToolButton>

#include "kit/report/widgets/designcanvas.h"
#include "kit/report/widgets/placement.h"
#include "kit/report/widgets/reportdesigner.h"
#include "kit/widgets/dialogs.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

QString ReportDesigner::addObject(const QString& cls) {
    TemplateNode* band = targetBand();
    if (!band) {
        widgets::Dialogs::instance().message(u"Önce bir bant ekleyin."_s);
        return {};
    }
    return placeObject(cls, *band, std::nullopt);
}

QString ReportDesigner::addObjectAt(const QString& cls, const QPointF& units) {
    TemplateNode* band = m_canvas->bandAt(units);
    if (!band) return {};
    return placeObject(cls, *band, units - m_canvas->bandRect(*band).topLeft());
}

QString ReportDesigner::placeObject(const QString& cls, TemplateNode& band,
                                    std::optional<QPointF> wanted) {
    snapshot();
    TemplateNode o;
    o.tag = cls;
    QString prefix = cls.mid(4);
    prefix.chop(4);  // "View"
    const QString name = m_report.layout().uniqueName(prefix);
    QSizeF size(151.18, 18.90);
    if (cls == u"TfrxBarCodeView") size.setHeight(56.69);
    if (cls == u"TfrxBarcode2DView") size = QSizeF(75.59, 75.59);
    if (cls == u"TfrxLineView") size.setHeight(0);
    if (cls == u"TfrxCheckBoxView") size.setWidth(18.90);
    std::vector<QRectF> taken;
    for (const TemplateNode& c : band.children)
        if (c.has(u"Left"))
            taken.emplace_back(c.number(u"Left"), c.number(u"Top"), c.number(u"Width"),
                               c.number(u"Height"));
    const QRectF bandArea = m_canvas->bandRect(band);
    const Placement spot =
        Placement::find(taken, bandArea.size(), size, wanted, DesignCanvas::kGrid);
    auto number = [](double v) { return QString::number(v, 'f', 2); };
    o.attrs = {{u"Name"_s, name},
               {u"Left"_s, number(spot.at.x())},
               {u"Top"_s, number(spot.at.y())},
               {u"Width"_s, number(size.width())},
               {u"Height"_s, number(size.height())}};
    if (cls == u"TfrxMemoView") o.setAttr(u"Text"_s, u"Metin"_s);
    if (cls == u"TfrxBarCodeView") {
        o.setAttr(u"BarType"_s, u"bcCode128"_s);
        o.setAttr(u"Text"_s, u"12345678"_s);
        o.setAttr(u"ShowText"_s, u"True"_s);
    }
    if (cls == u"TfrxBarcode2DView") {
        o.setAttr(u"BarType"_s, u"bcCodeQR"_s);
        o.setAttr(u"Text"_s, u"12345678"_s);
    }
    if (cls == u"TfrxLineView") o.setAttr(u"Frame.Typ"_s, u"4"_s);
    if (cls == u"TfrxShapeView") o.setAttr(u"Shape"_s, u"skRectangle"_s);
    if (cls == u"TfrxCheckBoxView") o.setAttr(u"Checked"_s, u"True"_s);
    if (spot.bandHeight > bandArea.height() + 0.005)
        band.setAttr(u"Height"_s, number(spot.bandHeight));
    band.children.push_back(std::move(o));
    changed();
    select(name);
    return name;
}

void ReportDesigner::armObject(const QString& cls) {
    m_armed = cls;
    for (const auto& [c, button] : m_objectTools) button->setChecked(!cls.isEmpty() && c == cls);
    m_canvas->setPlacing(!cls.isEmpty());
    m_selLabel->setText(cls.isEmpty() ? QString()
                                      : u"Yerleştirmek için bir banda tıklayın (Enter: ilk boş "
                                        u"yere, Esc: vazgeç)."_s);
    if (cls.isEmpty()) loadProperties();
}

}  // namespace tavro::report
