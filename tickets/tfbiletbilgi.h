#pragma once
// TFBiletBilgi: The reason and the authorising person of a ticket type.
#include "kit/widgets/framewindow.h"

namespace tavro::tickets {

class TFBiletBilgi : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFBiletBilgi(QWidget* parent);
};

}  // namespace tavro::tickets
