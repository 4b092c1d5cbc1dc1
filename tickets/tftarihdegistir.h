#pragma once
// TFTarihDegistir: a new validity date for tickets. Each time it is shown the earliest date it
// accepts becomes today, so a date before today cannot be chosen.
#include "kit/widgets/framewindow.h"

class QPushButton;

namespace tavro::widgets {
class DateBox;
}

namespace tavro::tickets {

class TFTarihDegistir : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFTarihDegistir(QWidget* parent);

    widgets::DateBox* dtTarih;  // "Bilet Geçerlilik Tarihi :"
    QPushButton* cxButton1;     // "Tamam"
    QPushButton* cxButton2;     // "İptal"

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace tavro::tickets
