#include "payment/tffisbas.h"

namespace tavro::payment {

TFFisBas::TFFisBas(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FFisBas"), QStringLiteral("Yeniden Fiş Bas"), p) {}

}  // namespace tavro::payment
