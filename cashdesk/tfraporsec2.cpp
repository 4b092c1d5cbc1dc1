#include "cashdesk/tfraporsec2.h"

namespace tavro::cashdesk {

TFRaporSec2::TFRaporSec2(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FRaporSec2"), QStringLiteral("Raporlar"), p) {}

}  // namespace tavro::cashdesk
