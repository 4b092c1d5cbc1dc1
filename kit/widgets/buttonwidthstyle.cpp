#include "kit/widgets/buttonwidthstyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <QWidget>

namespace tavro::widgets {

ButtonWidthStyle::ButtonWidthStyle(int width)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), m_width(width) {}

QRect ButtonWidthStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt,
                                       SubControl sc, const QWidget* widget) const {
    if (cc != CC_ComboBox || !opt) return QProxyStyle::subControlRect(cc, opt, sc, widget);
    const QRect r = opt->rect;
    const int w = std::min(m_width, r.width() / 2);
    switch (sc) {
        case SC_ComboBoxArrow:
            return visualRect(opt->direction, r, QRect(r.right() - w + 1, r.top(), w, r.height()));
        case SC_ComboBoxEditField: {
            const QRect base = QProxyStyle::subControlRect(cc, opt, sc, widget);
            return visualRect(
                opt->direction, r,
                QRect(base.left(), base.top(), r.width() - w - base.left() - 1, base.height()));
        }
        default:
            return QProxyStyle::subControlRect(cc, opt, sc, widget);
    }
}

void setDropDownButtonWidth(QWidget* widget, int width) {
    if (!widget) return;
    if (auto* old = widget->findChild<ButtonWidthStyle*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (old->buttonWidth() == width) return;
        widget->setStyle(nullptr);
        delete old;
    }
    auto* style = new ButtonWidthStyle(width);
    style->setParent(widget);
    widget->setStyle(style);
    widget->updateGeometry();
}

int dropDownButtonWidth(const QWidget* widget) {
    const auto* s =
        widget ? widget->findChild<ButtonWidthStyle*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
    return s ? s->buttonWidth() : 0;
}

}  // namespace tavro::widgets
