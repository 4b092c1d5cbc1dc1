#pragma once
// The small dialogs as the sale screen and the ticket and card operations call them. The date,
// ticket-information and customise dialogs are the windows created at start-up; the card
// reading dialog is created for each use and freed afterwards.
#include "shell/smalldialogs.h"

class QWidget;

namespace tavro::shell {
class Context;
}

namespace tavro::tickets {

class TFBiletBilgi;
class TFOzellestir;
class TFTarihDegistir;

class TicketDialogs : public shell::SmallDialogs {
  public:
    // `parent` is the main window, over which the card reading dialog is centred.
    TicketDialogs(shell::Context& context, QWidget* parent, TFBiletBilgi& biletBilgi,
                  TFOzellestir& ozellestir, TFTarihDegistir& tarihDegistir);

    int biletBilgi() override;
    bool ozellestir(shell::Ozellestirme& values) override;
    void kuponKodunuTemizle() override;
    std::optional<QDate> tarihDegistir(const QDate& current) override;
    std::optional<QString> kartOkut() override;

  private:
    shell::Context& m_ctx;
    QWidget* m_parent;
    TFBiletBilgi& m_biletBilgi;
    TFOzellestir& m_ozellestir;
    TFTarihDegistir& m_tarihDegistir;
};

}  // namespace tavro::tickets
