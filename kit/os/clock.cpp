#include "kit/os/clock.h"

#include <atomic>
#include <mutex>

namespace tavro::os {
namespace {
std::mutex g_mutex;
QDateTime g_fixed;
qint64 g_offsetMs = 0;
}  // namespace

QDateTime Clock::now() {
    std::lock_guard lock(g_mutex);
    if (g_fixed.isValid()) return g_fixed;
    QDateTime t = QDateTime::currentDateTime();
    return g_offsetMs ? t.addMSecs(g_offsetMs) : t;
}

void Clock::setFixed(const QDateTime& t) {
    std::lock_guard lock(g_mutex);
    g_fixed = t;
    g_offsetMs = 0;
}

void Clock::setStart(const QDateTime& t) {
    std::lock_guard lock(g_mutex);
    g_fixed = QDateTime();
    g_offsetMs = t.isValid() ? QDateTime::currentDateTime().msecsTo(t) : 0;
}

}  // namespace tavro::os
