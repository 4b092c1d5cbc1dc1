/*
 * The helper thread reads the font configuration, then blocks on a one-shot promise that
 * applicationReady() or wait() fulfils.
 */
#include "booth/fontwarmup.h"

#include <QFontDatabase>
#include <QGuiApplication>

#ifdef TAVRO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tavro::booth {

FontWarmup::FontWarmup() {
    m_thread = std::thread([ready = m_ready.get_future()]() mutable {
#ifdef TAVRO_HAVE_FONTCONFIG
        FcInit();
#endif
        if (ready.get() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QFontDatabase::families();
    });
}

FontWarmup::~FontWarmup() { wait(); }

void FontWarmup::applicationReady() {
    // A promise takes one value; a second set_value() would throw.
    if (m_readySet) return;
    m_readySet = true;
    m_ready.set_value(true);
}

void FontWarmup::wait() {
    if (!m_readySet) {
        // Without an application the thread stops after the font library.
        m_readySet = true;
        m_ready.set_value(false);
    }
    // After the first join joinable() is false, so the destructor may call wait() again.
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace tavro::booth
