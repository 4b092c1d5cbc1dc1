#pragma once
// ButtonEdit: a text box with an ellipsis button at its right end. The button takes no focus, so
// pressing it does not count as leaving the box. Ctrl+Enter presses it from the keyboard.
// exited() tells that the focus went to another control of the window (not to a message box
// or pop-up that opened over it).
#include <QLineEdit>

class QToolButton;

namespace tavro::widgets {

class ButtonEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit ButtonEdit(QWidget* parent = nullptr);

    QToolButton* button() const { return m_button; }
    void setButtonWidth(int px);
    void setButtonHint(const QString& hint);
    // Presses the button as the cashier would.
    void clickButton();

  signals:
    void buttonClicked();
    void exited();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void placeButton();
    QToolButton* m_button;
    int m_buttonWidth = 32;
};

}  // namespace tavro::widgets
