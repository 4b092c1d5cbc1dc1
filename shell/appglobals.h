#pragma once
// Values the whole process shares, set during start-up and read by every window.
#include <QString>

namespace tavro::shell {

struct AppGlobals {
    QString AppVersion;  // "major.minor.release.build"
    bool KioskMode = false;
    bool ErpTransferMode = false;
    QString ComputerName;
    QString UserFolder;  // AppDizin + "Users/" + user + "/", after login
    // The rest start at their configured defaults, so that code running before start-up has
    // read them (tests, tools) sees what an unconfigured booth would.
    QString TicketTemplateName = QStringLiteral("Bilet.Fr3");
    QString PictureFolder;
    bool NoFiscalReceipt = false;
    bool CardGuestFieldsRequired = true;
    bool SplitReceiptsByLimit = false;
    int ReceiptLimit = 1200;
    int AnalysisAdminLevel = 8;
};

// The one instance of the process.
AppGlobals& appGlobals();

// Tests: back to a fresh instance.
void resetAppGlobals();

}  // namespace tavro::shell
