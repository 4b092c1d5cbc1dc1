#include "booth/fontwarmup.h"

#ifdef TAVRO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tavro::booth {

FontWarmup::FontWarmup() {
#ifdef TAVRO_HAVE_FONTCONFIG
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontWarmup::~FontWarmup() { wait(); }

void FontWarmup::wait() {
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace tavro::booth
