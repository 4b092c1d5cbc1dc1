#include "kit/widgets/imagecombo.h"

#include "kit/widgets/buttonwidthstyle.h"

namespace tavro::widgets {

ImageCombo::ImageCombo(QWidget* parent) : QComboBox(parent) {
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int) { emit valueChanged(value()); });
}

void ImageCombo::addChoice(const QIcon& picture, const QString& text, const QVariant& value) {
    const QSignalBlocker block(this);
    addItem(picture, text, value);
    setCurrentIndex(-1);
}

QVariant ImageCombo::value() const { return currentIndex() < 0 ? QVariant() : currentData(); }

int ImageCombo::indexOfValue(const QVariant& value) const {
    for (int i = 0; i < count(); ++i)
        if (itemData(i) == value) return i;
    return -1;
}

void ImageCombo::setValue(const QVariant& value) { setCurrentIndex(indexOfValue(value)); }

void ImageCombo::setButtonWidth(int px) { setDropDownButtonWidth(this, px); }

}  // namespace tavro::widgets
