#include "tickets/tftarihdegistir.h"

namespace tavro::tickets {

TFTarihDegistir::TFTarihDegistir(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FTarihDegistir"), QStringLiteral("Tarih Değiştir"), p) {}

}  // namespace tavro::tickets
