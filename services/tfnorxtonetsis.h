#pragma once
// TfNorxToNetsis: The daily ERP transfer.
#include "kit/widgets/framewindow.h"

namespace tavro::services {

class TfNorxToNetsis : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TfNorxToNetsis(QWidget* parent);
};

}  // namespace tavro::services
