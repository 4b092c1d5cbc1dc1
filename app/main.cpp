// Tavro: the booth client. The run mode comes from the name the program was started by
// (TavroKiosk, NorxToNetsis, TavroTest, TavroKioskTest: links or copies of this one binary).
#include <QApplication>

#include "parkdb/parkdb.h"
#include "shell/tmainform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // SQLite connection strings reach the embedded platform; SQL Server ones are unaffected.
    tavro::parkdb::installEmbeddedPlatform();
    return tavro::shell::runTavro(
        tavro::shell::startedPath(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString()));
}
