#include "shell/runmode.h"

#include <QCoreApplication>

namespace tavro::shell {

RunMode runModeFromPath(const QString& exePath) {
    RunMode m;
    m.KioskMode = exePath.contains(QLatin1String("TavroKiosk"));
    m.ErpTransferMode = exePath.contains(QLatin1String("NorxToNetsis"));

    const qsizetype slash = std::max(exePath.lastIndexOf(u'/'), exePath.lastIndexOf(u'\\'));
    QString file = exePath.mid(slash + 1);
    if (file.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) file.chop(4);
    m.FTavroTest = file == QLatin1String("TavroTest") || file == QLatin1String("TavroKioskTest");
    return m;
}

RunMode currentRunMode() { return runModeFromPath(QCoreApplication::applicationFilePath()); }

}  // namespace tavro::shell
