#include "kit/widgets/framewindow.h"

namespace tavro::widgets {

FrameWindow::FrameWindow(const QString& name, const QString& caption, QWidget* parent,
                         bool borderless)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    if (borderless) setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

}  // namespace tavro::widgets
