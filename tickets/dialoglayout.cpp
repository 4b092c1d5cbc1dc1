#include "tickets/dialoglayout.h"

#include <QDialog>
#include <QLayout>

namespace tavro::tickets {

QHBoxLayout* dialogButtons(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) {
        b->setMinimumSize(110, 44);
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    return row;
}

void fixDialogSize(QDialog& dialog) {
    dialog.setWindowFlags((dialog.windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                          ~Qt::WindowContextHelpButtonHint);
    QFont f = dialog.font();
    if (f.pointSize() < 11) f.setPointSize(11);
    dialog.setFont(f);
    if (dialog.layout()) {
        dialog.layout()->setContentsMargins(16, 16, 16, 16);
        dialog.layout()->setSpacing(12);
        dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
}

}  // namespace tavro::tickets
