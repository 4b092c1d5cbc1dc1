#include "payment/dialogparts.h"

#include <QBoxLayout>
#include <QPushButton>
#include <algorithm>

namespace tavro::payment {

QPushButton* dialogButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setMinimumSize(110, 44);
    return b;
}

void useReadableFont(QWidget& dialog) {
    QFont f = dialog.font();
    f.setPointSize(std::max(f.pointSize(), 11));
    dialog.setFont(f);
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

QVBoxLayout* dialogLayout(QWidget& dialog) {
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    return layout;
}

}  // namespace tavro::payment
