#include "booth/fontwarmup.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace tavro::booth {

FontWarmup::FontWarmup() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    m_thread = std::thread([] { QFontDatabase::families(); });
}

FontWarmup::~FontWarmup() {
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace tavro::booth
