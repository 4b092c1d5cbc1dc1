#pragma once
// TFKiosk: the unattended kiosk that finds and prints tickets sold online.
#include "kit/widgets/framewindow.h"

class QGroupBox;

namespace tavro::kiosk {

class TFKiosk : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFKiosk(QWidget* parent);
    QGroupBox* gbBaslik;  // header box; its caption carries the version
};

}  // namespace tavro::kiosk
