#include "kiosk/tfkiosk.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace tavro::kiosk {

TFKiosk::TFKiosk(QWidget* p)
    : widgets::FrameWindow(QStringLiteral("FKiosk"), QStringLiteral("Kiosk"), p, true) {
    auto* layout = new QVBoxLayout(this);
    gbBaslik = new QGroupBox(QStringLiteral("Morvane Bilet Yazdırma - Online Satışlar"), this);
    gbBaslik->setObjectName(QStringLiteral("gbBaslik"));
    layout->addWidget(gbBaslik);
    layout->addStretch();
}

}  // namespace tavro::kiosk
