#include "tickets/tfozellestir.h"

namespace tavro::tickets {

TFOzellestir::TFOzellestir(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FOzellestir"), QStringLiteral("Kart Özelleştir"), p) {}

}  // namespace tavro::tickets
