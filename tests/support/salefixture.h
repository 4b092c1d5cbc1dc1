#pragma once
// A sale page on a fresh demo park, without the main window: the context with its connections
// and a logged-in session, the small dialogs of the ticket windows, a host that records the page
// it was asked to show, and the scripted messages and modal windows.
#include <QApplication>
#include <QPushButton>
#include <memory>

#include "kit/data/memtable.h"
#include "kit/widgets/dialogs.h"
#include "kit/widgets/modalrunner.h"
#include "kit/widgets/tilecontrol.h"
#include "sale/salepage.h"
#include "shell/context.h"
#include "shell/ports.h"
#include "tests/support/temppark.h"
#include "tickets/tfbiletbilgi.h"
#include "tickets/tfozellestir.h"
#include "tickets/tftarihdegistir.h"
#include "tickets/ticketdialogs.h"

namespace tavro::testing {

// Makes the test process's QApplication on first use (offscreen unless told otherwise); it is
// kept for the process.
struct GuiApplication {
    GuiApplication();
};

class RecordingHost : public shell::BoothHost {
  public:
    QWidget window;
    int page = 0;
    bool ended = false;
    QWidget* mainWindow() override { return &window; }
    void setStatusText(int, const QString&) override {}
    void showPage(int index) override { page = index; }
    int currentPage() const override { return page; }
    void endProgram() override { ended = true; }
};

struct SaleDeskOptions {
    int adminLevel = 1;
    int marketSec = 1;  // the booth's preselected origin (-1 none)
    QString urunFarkli = QStringLiteral("0");
};

class SaleDesk {
  public:
    explicit SaleDesk(SaleDeskOptions options = {});
    ~SaleDesk();

    // Clicks the tile of product `id`; false when there is none.
    bool selectProduct(int id);
    // Clicks the person button of `kisiTipi` `times` times.
    void add(int kisiTipi, int times = 1);
    QPushButton* personButton(int kisiTipi) const;

    data::MemTable& sepet() { return ctx.TSepet; }
    // Value of `field` in basket row `row` (0-based), without moving the cursor.
    QVariant line(int row, const QString& field) const;
    // The row whose ANAHTAR starts with the given product and person type, or -1.
    int rowOf(int urunId, int kisiTipi) const;

    GuiApplication app;  // first: the widgets below need it
    TempPark park;
    widgets::ScriptedDialogs dialogs;
    widgets::ScriptedModals modals;
    shell::Context ctx;
    RecordingHost host;
    std::unique_ptr<tickets::TFBiletBilgi> biletBilgi;
    std::unique_ptr<tickets::TFOzellestir> ozellestir;
    std::unique_ptr<tickets::TFTarihDegistir> tarihDegistir;
    std::unique_ptr<tickets::TicketDialogs> small;
    std::unique_ptr<sale::SalePage> page;
};

}  // namespace tavro::testing
