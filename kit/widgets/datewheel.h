#pragma once
// DateWheel: a date picked on three rolling wheels (day, month, year), for touch screens. Each
// wheel shows the neighbouring values above and below the chosen one; a tap on a neighbour, the
// mouse wheel, a vertical drag, or Up/Down on the focused wheel rolls it (Left/Right move between
// the wheels). Dates outside the limits are not reachable; a day past the end of the month
// becomes its last day.
#include <QDate>
#include <QWidget>

namespace tavro::widgets {

class DateWheel : public QWidget {
    Q_OBJECT
  public:
    enum Wheel { Day, Month, Year };

    explicit DateWheel(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    // Clamped to the limits; emits dateChanged when it changed.
    void setDate(const QDate& date);
    void setMinimumDate(const QDate& d);
    void setMaximumDate(const QDate& d);
    QDate minimumDate() const { return m_min; }
    QDate maximumDate() const { return m_max; }
    // Rolls `wheel` by `steps` (negative: back).
    void roll(Wheel wheel, int steps);
    Wheel focusedWheel() const { return m_wheel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void dateChanged(const QDate& date);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QRect wheelRect(Wheel w) const;
    Wheel wheelAt(const QPoint& p) const;
    int rowHeight() const;
    QString text(Wheel w, const QDate& d) const;
    QDate shifted(Wheel w, int steps) const;

    QDate m_date;
    QDate m_min{1900, 1, 1};
    QDate m_max{9999, 12, 31};
    Wheel m_wheel = Day;
    int m_dragWheel = -1;
    int m_dragStartY = 0;
    int m_dragRolled = 0;
    bool m_dragged = false;
};

}  // namespace tavro::widgets
