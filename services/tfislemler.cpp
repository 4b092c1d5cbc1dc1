#include "services/tfislemler.h"

namespace tavro::services {

TFIslemler::TFIslemler(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FIslemler"), QStringLiteral("İşlemler"), p) {}

}  // namespace tavro::services
