#pragma once
// TFKasaKapama: Cash closing.
#include "kit/widgets/framewindow.h"

namespace tavro::cashdesk {

class TFKasaKapama : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFKasaKapama(QWidget* parent);
};

}  // namespace tavro::cashdesk
