#include "services/tfvendaro.h"

namespace tavro::services {

TFVendaro::TFVendaro(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FVendaro"), QStringLiteral("Vendaro"), p) {}

}  // namespace tavro::services
