#pragma once
// TFKasiyerBaglan: asks for a cashier code and password (for the Z report).
#include "kit/widgets/framewindow.h"

class QLineEdit;

namespace tavro::cashdesk {

class TFKasiyerBaglan : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFKasiyerBaglan(QWidget* parent);
    QLineEdit* txtKasiyer;
    QLineEdit* txtSifre;  // characters hidden
};

}  // namespace tavro::cashdesk
