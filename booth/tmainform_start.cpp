// The program's start: the application's title and version, the windows in their order, the
// first show and the message loop.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "booth/fontwarmup.h"
#include "booth/tmainform.h"
#include "shell/appglobals.h"
#include "shell/config.h"

namespace tavro::booth {

using namespace shell;

QString startedPath(const QString& argv0) {
    if (argv0.isEmpty()) return QCoreApplication::applicationFilePath();
    // QCoreApplication::applicationFilePath() follows symbolic links, which would lose the name
    // TavroKiosk, TavroTest, ... that a link gives the one binary.
    if (!argv0.contains(u'/') && !argv0.contains(u'\\')) {
        const QString found = QStandardPaths::findExecutable(argv0);
        return found.isEmpty() ? QCoreApplication::applicationFilePath() : QDir::cleanPath(found);
    }
    return QDir::cleanPath(QFileInfo(argv0).absoluteFilePath());
}

int runTavro(const QString& exePath, FontWarmup* fonts) {
    QApplication::setApplicationDisplayName(QStringLiteral("Norx Tavro"));
    appGlobals().AppVersion = GetVersionString();
    QApplication::setApplicationVersion(appGlobals().AppVersion);

    if (fonts) fonts->applicationReady();
    // The thread uses Qt's font list: it is done before the application object can go, whatever
    // ends this function.
    struct FontsDone {
        FontWarmup* fonts;
        ~FontsDone() {
            if (fonts) fonts->wait();
        }
    } fontsDone{fonts};
    TMainForm mainForm(exePath, nullptr, fonts);
    if (mainForm.terminated()) return 0;
    mainForm.createLoginWindows();
    if (!mainForm.FormShow()) return 0;
    mainForm.show();
    return QApplication::exec();
}

}  // namespace tavro::booth
