#pragma once
// The one clock of the program. Every "now" and "today" is read here, so tests can set time.
#include <QDateTime>

namespace tavro::os {

class Clock {
  public:
    // Local wall-clock time (or the fixed/offset time a test set).
    static QDateTime now();
    static QDate today() { return now().date(); }

    // Tests: freeze time at `t`; an invalid QDateTime returns to the system clock.
    static void setFixed(const QDateTime& t);
    // Tests: run the real clock shifted so that "now" starts at `t`.
    static void setStart(const QDateTime& t);
    static void reset() { setFixed(QDateTime()); }
};

}  // namespace tavro::os
