#pragma once
// Sockets and the simulator's thread need a Qt application object; tests make one on demand.
#include <QCoreApplication>

namespace tavro::testing {

inline void ensureQtApp() {
    static int argc = 1;
    static char name[] = "tavro-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) static QCoreApplication app(argc, argv);
}

}  // namespace tavro::testing
