#pragma once
// The width of the drop-down button of combo boxes and date boxes. A touch screen needs wider
// buttons than the desktop style draws; setButtonWidth gives one widget its own style for that.
#include <QProxyStyle>

namespace tavro::widgets {

class ButtonWidthStyle : public QProxyStyle {
    Q_OBJECT
  public:
    explicit ButtonWidthStyle(int width);
    int buttonWidth() const { return m_width; }

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget) const override;

  private:
    int m_width;
};

// Gives `widget` (a QComboBox, or a QDateTimeEdit with a calendar pop-up) a drop-down button
// `width` pixels wide. The style lives as long as the widget.
void setDropDownButtonWidth(QWidget* widget, int width);
// The width set by setDropDownButtonWidth, or 0.
int dropDownButtonWidth(const QWidget* widget);

}  // namespace tavro::widgets
