#pragma once
// TFVendaro: The voucher service's console.
#include "kit/widgets/framewindow.h"

namespace tavro::services {

class TFVendaro : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFVendaro(QWidget* parent);
};

}  // namespace tavro::services
