#include "kit/widgets/currencyedit.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <cmath>

#include "kit/data/displayformat.h"

namespace tavro::widgets {

namespace {

// Digits, then at most one decimal separator with two digits: what a cashier types for an amount.
class AmountValidator : public QValidator {
  public:
    AmountValidator(int intDigits, QObject* parent) : QValidator(parent), m_intDigits(intDigits) {}

    State validate(QString& input, int&) const override {
        int digits = 0, decimals = 0;
        bool separator = false;
        for (QChar c : input) {
            if (c == u',' || c == u'.') {
                if (separator) return Invalid;
                separator = true;
            } else if (c.isDigit() && c.unicode() < 128) {
                if (separator ? ++decimals > 2 : ++digits > m_intDigits) return Invalid;
            } else {
                return Invalid;
            }
        }
        return Acceptable;
    }

  private:
    int m_intDigits;
};

// The typed text as a number; an empty text (or a lone separator) is 0.
double parseAmount(QString text) {
    text.replace(u',', u'.');
    if (text.isEmpty() || text == u".") return 0;
    return text.toDouble();
}

// The value as the cashier edits it: two decimals at most, no thousands separators, nothing for
// 0 so that typing starts afresh.
QString plainText(double v) {
    if (v == 0) return {};
    QString s = QString::number(v, 'f', 2);
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    return s.replace(u'.', QLocale().decimalPoint());
}

const QStringList kKeys = {QStringLiteral("7"), QStringLiteral("8"),  QStringLiteral("9"),
                           QStringLiteral("⌫"), QStringLiteral("4"),  QStringLiteral("5"),
                           QStringLiteral("6"), QStringLiteral("C"),  QStringLiteral("1"),
                           QStringLiteral("2"), QStringLiteral("3"),  QStringLiteral(","),
                           QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("Tamam")};

}  // namespace

CurrencyEdit::CurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new AmountValidator(12, this));
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(this, &QLineEdit::textChanged, this, &CurrencyEdit::onTextChanged);
    showValue();
}

void CurrencyEdit::setValue(double v) {
    // An amount that is no number would spread through every total; it counts as nothing.
    if (!std::isfinite(v)) v = 0;
    const bool changed = v != m_value;
    m_value = v;
    showValue();
    if (changed) emit valueChanged(v);
    if (v != m_settled) {
        m_settled = v;
        emit editValueChanged(v);
    }
}

void CurrencyEdit::setDisplayFormat(const QString& pattern) {
    m_pattern = pattern;
    showValue();
}

QToolButton* CurrencyEdit::newButton(const QString& text, const QString& hint) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
    b->setAutoRaise(true);
    return b;
}

void CurrencyEdit::setKeypad(bool on) {
    if (on == hasKeypad()) return;
    if (!on) {
        delete m_buttons.takeFirst();
        delete m_keypad;
        m_keypad = nullptr;
    } else {
        QToolButton* b = newButton(QStringLiteral("▾"), QStringLiteral("Tuş takımı"));
        m_buttons.prepend(b);
        auto* pad = new QFrame(this, Qt::Popup);
        pad->setObjectName(objectName() + QStringLiteral("Keypad"));
        pad->setFrameShape(QFrame::StyledPanel);
        auto* grid = new QGridLayout(pad);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(4);
        for (int i = 0; i < kKeys.size(); ++i) {
            auto* key = new QToolButton(pad);
            const QString k = kKeys[i];
            key->setText(k == u"," ? QString(QLocale().decimalPoint()) : k);
            key->setAccessibleName(k == u"⌫" ? QStringLiteral("Sil") : key->text());
            key->setFocusPolicy(Qt::NoFocus);
            key->setMinimumSize(56, 48);
            key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            connect(key, &QToolButton::clicked, this, [this, k] { pressKey(k); });
            grid->addWidget(key, i / 4, i % 4, 1, k == u"Tamam" ? 2 : 1);
        }
        m_keypad = pad;
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->disconnect(this);
        connect(m_buttons[i], &QToolButton::clicked, this, [this, i] { clickButton(i); });
    }
    placeButtons();
}

int CurrencyEdit::addButton(const QString& hint) {
    QToolButton* b = newButton(QStringLiteral("…"), hint);
    m_buttons.append(b);
    const int index = int(m_buttons.size()) - 1;
    connect(b, &QToolButton::clicked, this, [this, index] { clickButton(index); });
    placeButtons();
    return index;
}

void CurrencyEdit::setButtonWidth(int px) {
    m_buttonWidth = px;
    placeButtons();
}

void CurrencyEdit::clickButton(int index) {
    if (index < 0 || index >= m_buttons.size() || !isEnabled()) return;
    if (index == 0 && m_keypad) {
        if (isReadOnly()) return;
        setFocus(Qt::OtherFocusReason);
        m_keypad->adjustSize();
        m_keypad->move(mapToGlobal(QPoint(width() - m_keypad->width(), height())));
        m_keypad->show();
        return;
    }
    emit buttonClicked(index);
}

QWidget* CurrencyEdit::keypad() const { return m_keypad; }

void CurrencyEdit::pressKey(const QString& key) {
    if (!isEnabled() || isReadOnly()) return;
    if (key == u"Tamam") {
        settle();
        if (m_keypad) m_keypad->hide();
        showValue();
        return;
    }
    if (!hasFocus()) {
        // Keys go to the plain number, as typing does.
        m_showing = true;
        setText(plainText(m_value));
        m_showing = false;
    }
    end(false);
    if (key == u"⌫")
        backspace();
    else if (key == u"C")
        setText(QString());
    else
        insert(key);  // refused by the validator like a typed key
}

void CurrencyEdit::onTextChanged(const QString& text) {
    if (m_showing) return;
    const double v = parseAmount(text);
    if (v == m_value) return;
    m_value = v;
    emit valueChanged(v);
}

void CurrencyEdit::settle() {
    if (m_value == m_settled) return;
    m_settled = m_value;
    emit editValueChanged(m_value);
}

void CurrencyEdit::showValue() {
    m_showing = true;
    const bool editing = (hasFocus() || (m_keypad && m_keypad->isVisible())) && !isReadOnly();
    QString text;
    if (editing) {
        text = plainText(m_value);
    } else {
        text = data::formatFloat(m_pattern, m_value);
        // A rounding remainder below 0 shows as 0, not as a minus zero.
        if (m_value < 0 &&
            data::formatFloat(m_pattern, -m_value) == data::formatFloat(m_pattern, 0))
            text = data::formatFloat(m_pattern, 0);
    }
    setText(text);
    m_showing = false;
}

void CurrencyEdit::placeButtons() {
    const int n = int(m_buttons.size());
    const int w = n == 0 ? 0 : std::min(m_buttonWidth, std::max(16, width() / (n + 1)));
    for (int i = 0; i < n; ++i)
        m_buttons[i]->setGeometry(width() - (n - i) * w - 2, 2, w, std::max(0, height() - 4));
    setTextMargins(0, 0, n * w + (n ? 2 : 0), 0);
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    showValue();
    // Typing replaces the amount rather than adding digits to it.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus()) selectAll();
    });
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    settle();
    showValue();
}

void CurrencyEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            settle();
            QLineEdit::keyPressEvent(event);
            return;
        case Qt::Key_Escape:
            // Back to the settled amount.
            if (m_value != m_settled) {
                m_value = m_settled;
                showValue();
                emit valueChanged(m_value);
                return;
            }
            break;
        case Qt::Key_Down:
            if (event->modifiers().testFlag(Qt::AltModifier) && m_keypad) {
                clickButton(0);
                return;
            }
            break;
        default:
            break;
    }
    QLineEdit::keyPressEvent(event);
}

void CurrencyEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeButtons();
}

void CurrencyEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // A box that turns read-only while it is edited shows the pattern again.
    if (event->type() == QEvent::ReadOnlyChange) showValue();
}

}  // namespace tavro::widgets
