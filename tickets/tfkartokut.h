#pragma once
// TFKartOkut: reading a new card number. Created for each use and freed afterwards, so it starts
// empty every time. The ellipsis button of the number box reads the card on the reader; the
// number can also be typed (or typed by a reader that works as a keyboard).
#include "kit/widgets/framewindow.h"

class QPushButton;

namespace tavro::shell {
class Context;
}
namespace tavro::widgets {
class ButtonEdit;
}

namespace tavro::tickets {

class TFKartOkut : public widgets::FrameWindow {
    Q_OBJECT
  public:
    TFKartOkut(shell::Context& context, QWidget* parent);

    widgets::ButtonEdit* txtKartNo;
    QPushButton* cxButton1;  // "Tamam"
    QPushButton* cxButton2;  // "İptal"

    // Replaces the box's text with what the reader returns (empty when it returned nothing).
    void txtKartNoButtonClick();

  private:
    shell::Context& m_ctx;
};

}  // namespace tavro::tickets
