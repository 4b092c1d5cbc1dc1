#include "tickets/tfkartbul.h"

namespace tavro::tickets {

TFKartBul::TFKartBul(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FKartBul"), QStringLiteral("Bilet & Kart Bul"), p) {}

}  // namespace tavro::tickets
