#include "kit/widgets/clicklabel.h"

#include <QKeyEvent>

namespace tavro::widgets {

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        emit doubleClicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

}  // namespace tavro::widgets
