// Tavro: the booth client. The run mode comes from the name the program was started by
// (TavroKiosk, NorxToNetsis, TavroTest, TavroKioskTest: links or copies of this one binary).
#include <QApplication>

#include "booth/fontwarmup.h"
#include "booth/tmainform.h"
#include "parkdb/parkdb.h"

int main(int argc, char** argv) {
    // Read ahead while the application object is made.
    tavro::booth::FontWarmup fonts;
    QApplication app(argc, argv);
    // SQLite connection strings reach the embedded platform; SQL Server ones are unaffected.
    tavro::parkdb::installEmbeddedPlatform();
    return tavro::booth::runTavro(
        tavro::booth::startedPath(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString()), &fonts);
}
