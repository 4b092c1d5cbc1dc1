#pragma once
// TFRaporSec2: Report selection.
#include "kit/widgets/framewindow.h"

namespace tavro::cashdesk {

class TFRaporSec2 : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFRaporSec2(QWidget* parent);
};

}  // namespace tavro::cashdesk
