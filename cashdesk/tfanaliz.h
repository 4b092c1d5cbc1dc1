#pragma once
// TFAnaliz: Sales analyses.
#include "kit/widgets/framewindow.h"

namespace tavro::cashdesk {

class TFAnaliz : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFAnaliz(QWidget* parent);
};

}  // namespace tavro::cashdesk
