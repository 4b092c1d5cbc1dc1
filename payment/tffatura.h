#pragma once
// TFFatura: The invoice details of a sale.
#include "kit/widgets/framewindow.h"

namespace tavro::payment {

class TFFatura : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFFatura(QWidget* parent);
};

}  // namespace tavro::payment
