#include "cashdesk/tfanaliz.h"

namespace tavro::cashdesk {

TFAnaliz::TFAnaliz(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FAnaliz"), QStringLiteral("Analizler"), p) {}

}  // namespace tavro::cashdesk
