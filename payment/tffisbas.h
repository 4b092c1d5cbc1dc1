#pragma once
// TFFisBas: Reprint of an earlier sale's fiscal receipt.
#include "kit/widgets/framewindow.h"

namespace tavro::payment {

class TFFisBas : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFFisBas(QWidget* parent);
};

}  // namespace tavro::payment
