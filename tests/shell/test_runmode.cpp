#include <gtest/gtest.h>

#include "shell/runmode.h"

using tavro::shell::runModeFromPath;

namespace {

TEST(RunMode, FromExecutablePath) {
    struct Case {
        const char* path;
        bool kiosk, erp, test;
    } cases[] = {
        {"C:\\Tavro\\Tavro.exe", false, false, false},
        {"/opt/tavro/Tavro", false, false, false},
        {"C:\\Tavro\\TavroKiosk.exe", true, false, false},
        {"/opt/tavro/TavroKiosk", true, false, false},
        {"C:\\Tavro\\TavroTest.exe", false, false, true},
        {"/opt/tavro/TavroTest", false, false, true},
        {"C:\\Tavro\\TavroKioskTest.exe", true, false, true},
        {"/opt/tavro/TavroKioskTest", true, false, true},
        {"C:\\Tavro\\TAVROTEST.EXE", false, false, false},  // the name compares with case
        {"C:\\Tavro\\TavroTest.EXE", false, false, true},   // the extension does not
        {"C:\\TavroKiosk\\Tavro.exe", true, false, false},  // a kiosk folder makes a kiosk
        {"/srv/TavroKiosk/bin/Tavro", true, false, false},
        {"C:\\tavrokiosk\\Tavro.exe", false, false, false},
        {"C:\\Tavro\\NorxToNetsis.exe", false, true, false},
        {"/home/x/NorxToNetsis/TavroKiosk", true, true, false},
        {"C:\\TavroTest\\Tavro.exe", false, false, false},  // test only by the file name
        {"C:\\Tavro\\TavroTest.exe.bak", false, false, false},
        {"C:\\Tavro/mixed\\TavroTest", false, false, true},
        {"TavroKioskTest", true, false, true},
    };
    for (const Case& c : cases) {
        const auto m = runModeFromPath(QString::fromLatin1(c.path));
        EXPECT_EQ(m.KioskMode, c.kiosk) << c.path;
        EXPECT_EQ(m.ErpTransferMode, c.erp) << c.path;
        EXPECT_EQ(m.FTavroTest, c.test) << c.path;
    }
}

}  // namespace
