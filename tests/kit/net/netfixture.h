#pragma once
// A Qt application for the test process (the fake servers' threads need one), made on first use.
#include <QApplication>
#include <QCoreApplication>

namespace tavro::testing {

inline void ensureApp(bool gui = false) {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tavro-net-test";
    static char* argv[] = {name, nullptr};
    if (gui)
        new QApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
}

}  // namespace tavro::testing
