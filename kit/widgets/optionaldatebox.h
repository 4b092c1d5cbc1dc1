#pragma once
// OptionalDateBox: a date typed as "gg.aa.yyyy" that may also be left empty (a birth date not
// known yet). A date that cannot be read or lies outside the limits is refused with a message
// when the box is left, and the box returns to its last date.
#include <QDate>
#include <QLineEdit>

namespace tavro::widgets {

class OptionalDateBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit OptionalDateBox(QWidget* parent = nullptr);

    // Null when empty.
    QDate date() const { return m_date; }
    // Shows `d` (null: empty) without telling dateEdited.
    void setDate(const QDate& d);
    void setDateRange(const QDate& min, const QDate& max);
    QDate minimumDate() const { return m_min; }
    QDate maximumDate() const { return m_max; }

    // Takes the typed text as the cashier leaving the box would. False when it was refused.
    bool commit();

  signals:
    // The cashier changed the date (null: emptied it).
    void dateEdited(const QDate& date);

  private:
    QDate m_date;
    QDate m_min;
    QDate m_max;
    bool m_committing = false;
};

}  // namespace tavro::widgets
