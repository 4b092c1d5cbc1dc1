#include "services/tfnorxtonetsis.h"

namespace tavro::services {

TfNorxToNetsis::TfNorxToNetsis(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("fNorxToNetsis"), QStringLiteral("Norx To Netsis v1"),
                           p) {}

}  // namespace tavro::services
