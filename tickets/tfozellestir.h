#pragma once
// TFOzellestir: Customising a basket line: printed price and name, income type, validity, coupon.
#include "kit/widgets/framewindow.h"

namespace tavro::tickets {

class TFOzellestir : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFOzellestir(QWidget* parent);
};

}  // namespace tavro::tickets
