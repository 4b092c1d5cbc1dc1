#pragma once
// RadioGroup: a captioned box of radio buttons in columns, each standing for a value. No button
// may be chosen (value() is then null); arrows move between the buttons.
#include <QGroupBox>
#include <QVariant>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace tavro::widgets {

class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit RadioGroup(const QString& caption, int columns, QWidget* parent = nullptr);

    // Adds a button; its objectName is the group's followed by "_" and the index.
    QRadioButton* addItem(const QString& text, const QVariant& value);
    int count() const;
    QRadioButton* button(int index) const;

    QVariant value() const;
    // Checks the button of `value`; a value no button has (or null) leaves none checked.
    void setValue(const QVariant& value);

  signals:
    // The cashier or setValue changed the value (null: none).
    void valueChanged(const QVariant& value);

  private:
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    QList<QVariant> m_values;
    int m_columns;
};

}  // namespace tavro::widgets
