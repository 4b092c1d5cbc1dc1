#pragma once
// ImageCombo: a fixed list of choices, each with a picture, a text and a value.
#include <QComboBox>
#include <QVariant>

namespace tavro::widgets {

class ImageCombo : public QComboBox {
    Q_OBJECT
  public:
    explicit ImageCombo(QWidget* parent = nullptr);

    void addChoice(const QIcon& picture, const QString& text, const QVariant& value);
    // The chosen value; a null QVariant when nothing is chosen.
    QVariant value() const;
    // Chooses the item of `value` (nothing when no item has it); emits valueChanged on a change.
    void setValue(const QVariant& value);
    int indexOfValue(const QVariant& value) const;
    void setButtonWidth(int px);

  signals:
    void valueChanged(const QVariant& value);
};

}  // namespace tavro::widgets
