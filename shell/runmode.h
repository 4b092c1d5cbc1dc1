#pragma once
// The run mode comes from the executable's own name; there are no command-line options.
#include <QString>

namespace tavro::shell {

struct RunMode {
    bool KioskMode = false;        // "TavroKiosk" anywhere in the full path
    bool ErpTransferMode = false;  // "NorxToNetsis" anywhere in the full path
    bool FTavroTest = false;       // file name "TavroTest" or "TavroKioskTest"
};

// Mode of an executable at `exePath`. Both '\' and '/' separate folders; the file names are
// recognised with and without ".exe". The name parts compare with letter case, as they always
// have (a folder "tavrokiosk" is no kiosk); only the ".exe" extension may be in any case.
RunMode runModeFromPath(const QString& exePath);

// Mode of the running program (QCoreApplication::applicationFilePath()).
RunMode currentRunMode();

}  // namespace tavro::shell
