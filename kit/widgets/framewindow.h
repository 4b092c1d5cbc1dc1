#pragma once
// A window of the program besides the main window: a dialog with its objectName and caption,
// created once at start-up and shown modally (or not) when needed; `borderless` gives it no
// window frame.
#include <QDialog>

namespace tavro::widgets {

class FrameWindow : public QDialog {
    Q_OBJECT
  public:
    FrameWindow(const QString& name, const QString& caption, QWidget* parent,
                bool borderless = false);
};

}  // namespace tavro::widgets
