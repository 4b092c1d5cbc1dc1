#pragma once
// TFKartBul: the ticket and card search; callers choose the page it opens on.
#include "kit/widgets/framewindow.h"
#include "shell/ports.h"

namespace tavro::tickets {

class TFKartBul : public widgets::FrameWindow {
    Q_OBJECT
  public:
    explicit TFKartBul(QWidget* parent);
    shell::SearchPage sayfa = shell::SearchPage::Arama;  // page of the next show
};

}  // namespace tavro::tickets
