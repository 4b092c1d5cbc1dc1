#include "kit/widgets/buttonedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>

namespace tavro::widgets {

ButtonEdit::ButtonEdit(QWidget* parent) : QLineEdit(parent), m_button(new QToolButton(this)) {
    m_button->setText(QStringLiteral("…"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setAutoRaise(true);
    connect(m_button, &QToolButton::clicked, this, &ButtonEdit::clickButton);
    placeButton();
}

void ButtonEdit::setButtonWidth(int px) {
    m_buttonWidth = px;
    placeButton();
}

void ButtonEdit::setButtonHint(const QString& hint) {
    m_button->setToolTip(hint);
    m_button->setAccessibleName(hint);
}

void ButtonEdit::clickButton() { emit buttonClicked(); }

void ButtonEdit::placeButton() {
    const int w = std::min(m_buttonWidth, std::max(16, width() / 2));
    m_button->setGeometry(width() - w - 2, 2, w, std::max(0, height() - 4));
    setTextMargins(0, 0, w + 2, 0);
}

void ButtonEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButton();
}

void ButtonEdit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers().testFlag(Qt::ControlModifier)) {
        clickButton();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ButtonEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit exited();
}

}  // namespace tavro::widgets
