#pragma once
// DateBox: a date typed as "dd.MM.yyyy" or picked from a drop-down calendar that also offers a
// "Bugün" button. Dates outside the limits are not accepted (a typed one falls back to the
// nearest limit when the box is left).
#include <QDateEdit>

class QCalendarWidget;
class QPushButton;

namespace tavro::widgets {

class DateBox : public QDateEdit {
    Q_OBJECT
  public:
    explicit DateBox(QWidget* parent = nullptr);

    // The calendar's "Bugün" button (the calendar is made on first use).
    QPushButton* todayButton();
    // Today's date, as the booth's clock says.
    static QDate today();
    // Sets today (within the limits) and closes the calendar.
    void chooseToday();
    // Earliest date: today, as the booth's clock says now.
    void limitToTodayOnwards();
    void setButtonWidth(int px);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void ensureCalendar();
    QCalendarWidget* m_calendar = nullptr;
    QPushButton* m_today = nullptr;
};

}  // namespace tavro::widgets
