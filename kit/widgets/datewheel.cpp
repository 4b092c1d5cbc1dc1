#include "kit/widgets/datewheel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include "kit/os/clock.h"

namespace tavro::widgets {

namespace {
const char* const kMonths[12] = {"Ocak",   "Şubat",   "Mart",  "Nisan", "Mayıs", "Haziran",
                                 "Temmuz", "Ağustos", "Eylül", "Ekim",  "Kasım", "Aralık"};
constexpr int kVisibleRows = 5;  // the chosen value and two neighbours on each side
}  // namespace

DateWheel::DateWheel(QWidget* parent) : QWidget(parent), m_date(os::Clock::today()) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleDescription(m_date.toString(QStringLiteral("dd.MM.yyyy")));
}

void DateWheel::setDate(const QDate& date) {
    if (!date.isValid()) return;
    const QDate d = std::clamp(date, m_min, m_max);
    if (d == m_date) return;
    m_date = d;
    setAccessibleDescription(d.toString(QStringLiteral("dd.MM.yyyy")));
    update();
    emit dateChanged(d);
}

void DateWheel::setMinimumDate(const QDate& d) {
    if (!d.isValid()) return;
    m_min = d;
    if (m_max < m_min) m_max = m_min;
    setDate(std::max(m_date, m_min));
    update();
}

void DateWheel::setMaximumDate(const QDate& d) {
    if (!d.isValid()) return;
    m_max = d;
    if (m_min > m_max) m_min = m_max;
    setDate(std::min(m_date, m_max));
    update();
}

QDate DateWheel::shifted(Wheel w, int steps) const {
    switch (w) {
        case Day:
            return m_date.addDays(steps);
        case Month:
            return m_date.addMonths(steps);  // keeps the day where the month has it
        case Year:
            return m_date.addYears(steps);
    }
    return m_date;
}

void DateWheel::roll(Wheel w, int steps) {
    if (steps == 0) return;
    setDate(shifted(w, steps));
}

int DateWheel::rowHeight() const {
    return std::max(fontMetrics().height() + 10, height() / kVisibleRows);
}

QRect DateWheel::wheelRect(Wheel w) const {
    // Day and year narrower than the month's name.
    const int total = width();
    const int dayW = total * 25 / 100, monthW = total * 45 / 100;
    switch (w) {
        case Day:
            return {0, 0, dayW, height()};
        case Month:
            return {dayW, 0, monthW, height()};
        case Year:
            return {dayW + monthW, 0, total - dayW - monthW, height()};
    }
    return {};
}

DateWheel::Wheel DateWheel::wheelAt(const QPoint& p) const {
    for (Wheel w : {Day, Month, Year})
        if (wheelRect(w).contains(p)) return w;
    return Year;
}

QString DateWheel::text(Wheel w, const QDate& d) const {
    switch (w) {
        case Day:
            return QString::number(d.day());
        case Month:
            return QString::fromUtf8(kMonths[d.month() - 1]);
        case Year:
            return QString::number(d.year());
    }
    return {};
}

QSize DateWheel::sizeHint() const { return {300, (fontMetrics().height() + 12) * kVisibleRows}; }
QSize DateWheel::minimumSizeHint() const { return {200, (fontMetrics().height() + 8) * 3}; }

void DateWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const bool enabled = isEnabled();
    p.fillRect(rect(), pal.color(QPalette::Base));
    const int rh = rowHeight();
    const int mid = height() / 2;
    const QRect band(0, mid - rh / 2, width(), rh);
    p.fillRect(band,
               enabled ? pal.color(QPalette::Highlight).lighter(170) : pal.color(QPalette::Window));
    const int rows = std::max(1, height() / rh) / 2;
    for (Wheel w : {Day, Month, Year}) {
        const QRect r = wheelRect(w);
        for (int k = -rows; k <= rows; ++k) {
            const QDate d = shifted(w, k);
            if (!d.isValid() || d < m_min || d > m_max) continue;
            QFont f = font();
            if (k == 0) {
                f.setBold(true);
                f.setPointSizeF(font().pointSizeF() * 1.25);
            }
            p.setFont(f);
            QColor c = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
            if (k != 0) c.setAlphaF(std::max(0.25, 0.8 - 0.25 * std::abs(k)));
            p.setPen(c);
            p.drawText(QRect(r.left(), mid - rh / 2 + k * rh, r.width(), rh), Qt::AlignCenter,
                       text(w, d));
        }
        if (hasFocus() && w == m_wheel) {
            QPen pen(pal.color(QPalette::Highlight));
            pen.setWidth(2);
            p.setPen(pen);
            p.drawRoundedRect(QRect(r.left() + 2, band.top() + 1, r.width() - 4, rh - 2), 4, 4);
        }
    }
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DateWheel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_wheel = wheelAt(event->position().toPoint());
    m_dragWheel = m_wheel;
    m_dragStartY = int(event->position().y());
    m_dragRolled = 0;
    m_dragged = false;
    update();
}

void DateWheel::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragWheel < 0) return;
    // Dragging down brings the earlier values into the middle.
    const int rows = (m_dragStartY - int(event->position().y())) / rowHeight();
    if (rows != m_dragRolled) {
        roll(Wheel(m_dragWheel), rows - m_dragRolled);
        m_dragRolled = rows;
        m_dragged = true;
    }
}

void DateWheel::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragWheel >= 0 && !m_dragged) {
        // A tap on a neighbour rolls it into the middle.
        const int rows = int(std::lround((event->position().y() - height() / 2.0) / rowHeight()));
        roll(Wheel(m_dragWheel), rows);
    }
    m_dragWheel = -1;
}

void DateWheel::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    m_wheel = wheelAt(event->position().toPoint());
    roll(m_wheel, -steps);
    event->accept();
}

void DateWheel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            roll(m_wheel, -1);
            break;
        case Qt::Key_Down:
            roll(m_wheel, 1);
            break;
        case Qt::Key_PageUp:
            roll(m_wheel, -5);
            break;
        case Qt::Key_PageDown:
            roll(m_wheel, 5);
            break;
        case Qt::Key_Left:
            m_wheel = Wheel(std::max(0, int(m_wheel) - 1));
            update();
            break;
        case Qt::Key_Right:
            m_wheel = Wheel(std::min(2, int(m_wheel) + 1));
            update();
            break;
        case Qt::Key_Home:
            setDate(m_min);
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
}

void DateWheel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

}  // namespace tavro::widgets
