#pragma once
// TFSatisListesi: The administrators' sales list.
#include "kit/widgets/framewindow.h"

namespace tavro::cashdesk {

class TFSatisListesi : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFSatisListesi(QWidget* parent);
};

}  // namespace tavro::cashdesk
