#pragma once
// ClickLabel: a caption that does something when it is double-clicked (and, when it has the
// focus, when Enter or Space is pressed), as the booth's panels use their captions.
#include <QLabel>

namespace tavro::widgets {

class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

  signals:
    void doubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tavro::widgets
