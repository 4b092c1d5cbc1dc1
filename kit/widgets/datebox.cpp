#include "kit/widgets/datebox.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QPushButton>
#include <QShowEvent>

#include "kit/os/clock.h"
#include "kit/widgets/buttonwidthstyle.h"

namespace tavro::widgets {

DateBox::DateBox(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setCalendarPopup(true);
    setDate(today());
}

void DateBox::ensureCalendar() {
    if (m_calendar) return;
    // Built when first needed: a calendar costs more than the rest of a window with a date box,
    // and many such windows are made at start-up and never opened.
    m_calendar = new QCalendarWidget(this);
    m_today = new QPushButton(this);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(true);
    setCalendarWidget(m_calendar);
    // The calendar stacks its navigation bar and its days; the button goes below them.
    m_today->setText(QStringLiteral("Bugün"));
    m_today->setAccessibleName(QStringLiteral("Bugün"));
    m_today->setMinimumHeight(36);
    if (auto* box = qobject_cast<QBoxLayout*>(m_calendar->layout())) box->addWidget(m_today);
    connect(m_today, &QPushButton::clicked, this, &DateBox::chooseToday);
}

QPushButton* DateBox::todayButton() {
    ensureCalendar();
    return m_today;
}

QDate DateBox::today() { return os::Clock::today(); }

void DateBox::chooseToday() {
    ensureCalendar();
    const QDate d = std::clamp(today(), minimumDate(), maximumDate());
    setDate(d);
    m_calendar->setSelectedDate(d);
    // The calendar's own click closes the pop-up.
    emit m_calendar->clicked(d);
}

void DateBox::limitToTodayOnwards() { setMinimumDate(today()); }

void DateBox::setButtonWidth(int px) { setDropDownButtonWidth(this, px); }

void DateBox::showEvent(QShowEvent* event) {
    // The pop-up opens only from a shown box.
    ensureCalendar();
    QDateEdit::showEvent(event);
}

}  // namespace tavro::widgets
