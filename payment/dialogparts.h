#pragma once
// The look the invoice and reprint dialogs share: a readable type size, touch-sized buttons on a
// row at the bottom right, and the same margins.
#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tavro::payment {

// A button at least 110 by 44 pixels, named for the tests and for screen readers.
QPushButton* dialogButton(const QString& name, const QString& text, QWidget* parent);
// The dialog's type at 11 points at least.
void useReadableFont(QWidget& dialog);
// `buttons` on a row at the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
// The dialog's outer layout: 16 pixels of margin, 12 between its parts.
QVBoxLayout* dialogLayout(QWidget& dialog);

}  // namespace tavro::payment
