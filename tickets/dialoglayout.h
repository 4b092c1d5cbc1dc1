#pragma once
// The look the small dialogs share: touch-sized buttons on a row at the bottom right, a fixed
// dialog border, a readable type size.
#include <QHBoxLayout>
#include <QPushButton>
#include <initializer_list>

class QDialog;

namespace tavro::tickets {

// A row of `buttons` at the right, each at least 44 pixels high and 110 wide.
QHBoxLayout* dialogButtons(std::initializer_list<QPushButton*> buttons);
// A fixed dialog border: the size follows the contents and cannot be changed.
void fixDialogSize(QDialog& dialog);

}  // namespace tavro::tickets
