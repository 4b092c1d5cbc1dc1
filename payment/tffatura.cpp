#include "payment/tffatura.h"

namespace tavro::payment {

TFFatura::TFFatura(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FFatura"), QStringLiteral("Fatura Bilgileri"), p) {}

}  // namespace tavro::payment
