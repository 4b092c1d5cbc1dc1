#pragma once
// TFTarihDegistir: A new visit date for tickets.
#include "kit/widgets/framewindow.h"

namespace tavro::tickets {

class TFTarihDegistir : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFTarihDegistir(QWidget* parent);
};

}  // namespace tavro::tickets
