#include "tickets/tfbiletbilgi.h"

namespace tavro::tickets {

TFBiletBilgi::TFBiletBilgi(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FBiletBilgi"), QStringLiteral("FBiletBilgi"), p) {}

}  // namespace tavro::tickets
