#include "kit/widgets/optionaldatebox.h"

#include <QRegularExpressionValidator>

#include "kit/widgets/dialogs.h"

namespace tavro::widgets {

namespace {
const QString kFormat = QStringLiteral("dd.MM.yyyy");
}

OptionalDateBox::OptionalDateBox(QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
    setMaxLength(10);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,2}(\\.[0-9]{0,2}(\\.[0-9]{0,4})?)?")), this));
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

void OptionalDateBox::setDate(const QDate& d) {
    m_date = d.isValid() ? d : QDate();
    setText(m_date.isValid() ? m_date.toString(kFormat) : QString());
}

void OptionalDateBox::setDateRange(const QDate& min, const QDate& max) {
    m_min = min;
    m_max = max;
}

bool OptionalDateBox::commit() {
    if (m_committing) return true;
    m_committing = true;
    const QString typed = text().trimmed();
    QDate d;
    QString refusal;
    if (!typed.isEmpty()) {
        d = QDate::fromString(typed, QStringLiteral("d.M.yyyy"));
        if (!d.isValid())
            refusal = QStringLiteral("Geçerli bir tarih girin (gg.aa.yyyy): ") + typed;
        else if ((m_min.isValid() && d < m_min) || (m_max.isValid() && d > m_max))
            refusal = QStringLiteral("Tarih %1 ile %2 arasında olmalıdır: %3")
                          .arg(m_min.toString(kFormat), m_max.toString(kFormat), typed);
    }
    if (!refusal.isEmpty()) {
        // The box shows its last date again before the message takes the focus away.
        setDate(m_date);
        Dialogs::instance().message(refusal, MessageKind::Warning);
        m_committing = false;
        return false;
    }
    const bool changed = d != m_date;
    setDate(d);
    m_committing = false;
    if (changed) emit dateEdited(m_date);
    return true;
}

}  // namespace tavro::widgets
