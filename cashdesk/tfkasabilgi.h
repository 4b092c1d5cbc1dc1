#pragma once
// TFKasaBilgi: the fiscal register's window: its state, its log and the X and Z reports. Shown
// without blocking; the connection and cashier log-in of every receipt report here too, through
// the context's register monitor.
#include "kit/widgets/framewindow.h"
#include "shell/ports.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavro::shell {
class Context;
}

namespace tavro::cashdesk {

class TFKasiyerBaglan;

class TFKasaBilgi : public widgets::FrameWindow, public shell::RegisterMonitor {
    Q_OBJECT
  public:
    TFKasaBilgi(shell::Context& context, QWidget* parent);

    // The cashier dialog of the Z report (created after this window; set by the composition).
    TFKasiyerBaglan* FKasiyerBaglan = nullptr;

    QLabel* lblKasaBilgi;
    QPlainTextEdit* mm;    // the log
    QPushButton* Button2;  // "Bağlantı Kontrol"
    QPushButton* Baglan;   // "Bağlan"
    QPushButton* Button3;  // "Kasiyer Bağlan"
    QPushButton* Button4;  // "X Raporu"
    QPushButton* Button5;  // "Z Raporu"
    QPushButton* btnKapat;

    void setStatus(const QString& text) override;
    void addLine(const QString& text) override;
    void setLog(const QString& text) override;

    void Button2Click();
    void BaglanClick();
    void Button3Click();
    void Button4Click();
    // Asks for a cashier, logs that cashier in for the Z report, then the booth's own again;
    // the report's answer stays in the log.
    void Button5Click();

  private:
    shell::Context& m_ctx;
};

}  // namespace tavro::cashdesk
