#pragma once
// TFIslemler: guest operations, one page per task; the caller sets the caption and the page.
#include "kit/widgets/framewindow.h"

namespace tavro::services {

class TFIslemler : public widgets::FrameWindow {
    Q_OBJECT
  public:
    enum class Sayfa { KaraListe, KampanyaKodlari, Sms };
    explicit TFIslemler(QWidget* parent);
    Sayfa sayfa = Sayfa::KaraListe;
};

}  // namespace tavro::services
