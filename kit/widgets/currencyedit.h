#pragma once
// CurrencyEdit: an amount box. While it has no focus it shows its value by a number pattern
// (",0.00 ;-,0.00 " unless set: thousands separators, two decimals, a leading minus); while the
// cashier types it shows the plain number. Typing takes up to twelve digits and one decimal
// separator ("," or ".") with two decimals, so no negative or non-numeric amount can be entered;
// code may still set a negative value, which a result box (disabled) shows. An empty box is 0.
//
// Buttons sit at its right end: setKeypad adds the drop-down keypad (a finger's way to type), and
// addButton more buttons of the ellipsis kind; buttonClicked tells which was pressed (0 first).
//
// valueChanged follows every change, keystroke by keystroke; editValueChanged tells that a value
// was settled: by Enter, by leaving the box, by the keypad's "Tamam", or by code (setValue).
#include <QLineEdit>
#include <QList>

class QToolButton;

namespace tavro::widgets {

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Sets the value (not rounded); signals only when it differs from the current one.
    void setValue(double v);
    void setDisplayFormat(const QString& pattern);
    const QString& displayFormat() const { return m_pattern; }

    // The drop-down keypad as the first button.
    void setKeypad(bool on);
    bool hasKeypad() const { return m_keypad != nullptr; }
    // Appends an ellipsis button; returns its index.
    int addButton(const QString& hint);
    int buttonCount() const { return int(m_buttons.size()); }
    QToolButton* button(int index) const { return m_buttons.value(index); }
    void setButtonWidth(int px);
    int buttonWidth() const { return m_buttonWidth; }
    // Presses button `index` as the cashier would (the keypad's drops down).
    void clickButton(int index);
    // The keypad's keys: digits, "," (decimal), "⌫", "C" and "Tamam" (settles and closes).
    void pressKey(const QString& key);
    QWidget* keypad() const;

  signals:
    void valueChanged(double value);
    void editValueChanged(double value);
    void buttonClicked(int index);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void onTextChanged(const QString& text);
    void settle();
    void showValue();
    void placeButtons();
    QToolButton* newButton(const QString& text, const QString& hint);

    double m_value = 0;
    double m_settled = 0;  // the value editValueChanged last told
    QString m_pattern = QStringLiteral(",0.00 ;-,0.00 ");
    QList<QToolButton*> m_buttons;
    QWidget* m_keypad = nullptr;  // the pop-up, made with the keypad button
    int m_buttonWidth = 32;
    bool m_showing = false;  // the text is being written from the value
};

}  // namespace tavro::widgets
