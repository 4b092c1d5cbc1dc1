#include "kit/widgets/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace tavro::widgets {

RadioGroup::RadioGroup(const QString& caption, int columns, QWidget* parent)
    : QGroupBox(caption, parent),
      m_group(new QButtonGroup(this)),
      m_layout(new QGridLayout(this)),
      m_columns(std::max(1, columns)) {
    setAccessibleName(caption);
    m_layout->setContentsMargins(8, 4, 8, 4);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) emit valueChanged(value());
    });
}

QRadioButton* RadioGroup::addItem(const QString& text, const QVariant& value) {
    auto* b = new QRadioButton(text, this);
    const int i = int(m_values.size());
    b->setObjectName(objectName() + QStringLiteral("_%1").arg(i));
    b->setAccessibleName(text);
    m_group->addButton(b, i);
    m_values << value;
    m_layout->addWidget(b, i / m_columns, i % m_columns);
    return b;
}

int RadioGroup::count() const { return int(m_values.size()); }

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

QVariant RadioGroup::value() const {
    const int id = m_group->checkedId();
    return id < 0 ? QVariant() : m_values.value(id);
}

void RadioGroup::setValue(const QVariant& value) {
    const int at = value.isNull() ? -1 : int(m_values.indexOf(value));
    if (at >= 0) {
        m_group->button(at)->setChecked(true);
        return;
    }
    if (m_group->checkedId() < 0) return;
    // An exclusive group cannot uncheck its last button.
    m_group->setExclusive(false);
    m_group->checkedButton()->setChecked(false);
    m_group->setExclusive(true);
    emit valueChanged(QVariant());
}

}  // namespace tavro::widgets
