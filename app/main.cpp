// Tavro: the booth client. The run mode comes from the name the program was started by
// (TavroKiosk, NorxToNetsis, TavroTest, TavroKioskTest: links or copies of this one binary).
#include <QApplication>

#include "parkdb/parkdb.h"
#include "booth/tmainform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // SQLite connection strings reach the embedded platform; SQL Server ones are unaffected.
    tavro::parkdb::installEmbeddedPlatform();
    return tavro::booth::runTavro(
        tavro::booth::startedPath(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString()));
}
