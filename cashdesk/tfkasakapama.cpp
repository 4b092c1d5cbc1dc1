#include "cashdesk/tfkasakapama.h"

namespace tavro::cashdesk {

TFKasaKapama::TFKasaKapama(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FKasaKapama"), QStringLiteral("Kasa Kapatma"), p) {}

}  // namespace tavro::cashdesk
