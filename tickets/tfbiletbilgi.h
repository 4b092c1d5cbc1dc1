#pragma once
// TFBiletBilgi: the reason and the authorising person for a ticket type that needs them, for the
// current line of the basket. The reason is one of the line's choices (no free typing); "Devam
// Et" writes both into the line and closes only when both are given. Closed any other way it
// leaves the line as it was.
#include "kit/widgets/framewindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavro::shell {
class Context;
}

namespace tavro::tickets {

class TFBiletBilgi : public widgets::FrameWindow {
    Q_OBJECT
  public:
    TFBiletBilgi(shell::Context& context, QWidget* parent);

    QComboBox* cxDBComboBox1;  // "Sebep :", BILETTIPISECENEK
    QLineEdit* cxDBTextEdit1;  // "İzin Veren Yetkili :", BILETTIPIYETKILI
    QPushButton* cxButton1;    // "Devam Et"

    // The reasons of a choice list: split at every comma and only there (blanks stay).
    static QStringList choices(const QString& list);
    // Fills the reason list from the basket line's choices, keeping the chosen reason.
    void cxDBComboBox1PropertiesInitPopup();
    void cxButton1Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    shell::Context& m_ctx;
};

}  // namespace tavro::tickets
