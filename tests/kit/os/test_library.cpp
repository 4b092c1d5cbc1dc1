#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "kit/os/library.h"

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

using tavro::os::Library;

namespace {

// A real shared library that is already loaded: the one Qt Core lives in.
QString qtCorePath() {
#ifdef Q_OS_UNIX
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&qVersion), &info) && info.dli_fname)
        return QString::fromLocal8Bit(info.dli_fname);
#endif
    return {};
}

TEST(Library, LoadsAndResolvesByPath) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "finds the loaded Qt library through dladdr";
#endif
    const QString core = qtCorePath();
    ASSERT_FALSE(core.isEmpty());
    Library lib;
    ASSERT_TRUE(lib.load(core)) << lib.error().toStdString();
    using VersionFn = const char* (*)();
    auto fn = lib.function<VersionFn>("qVersion");
    ASSERT_NE(fn, nullptr);
    EXPECT_STREQ(fn(), qVersion());

    EXPECT_EQ(lib.resolve("NoSuchExport"), nullptr);
    EXPECT_TRUE(lib.error().contains(QLatin1String("NoSuchExport")));
}

TEST(Library, FailuresAreValues) {
    QTemporaryDir dir;
    Library lib;
    EXPECT_FALSE(lib.load(dir.filePath(QStringLiteral("USB14MLib.DLL"))));
    EXPECT_TRUE(lib.error().contains(QLatin1String("USB14MLib.DLL")));
    EXPECT_FALSE(lib.isLoaded());
    EXPECT_EQ(lib.resolve("OpenPort"), nullptr);
    EXPECT_FALSE(lib.error().isEmpty());

    // A file that is no library fails to load and does not crash.
    QFile junk(dir.filePath(QStringLiteral("junk.dll")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    EXPECT_FALSE(lib.load(junk.fileName()));
    EXPECT_TRUE(lib.error().contains(QLatin1String("junk.dll")));
}

// A Windows library name finds the file in other letter case or as a .so in the same folder.
TEST(Library, WindowsNamesFindTheFileInTheirFolder) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "links to the loaded Qt library need a POSIX system";
#endif
    const QString core = qtCorePath();
    ASSERT_FALSE(core.isEmpty());
    for (const char* onDisk : {"usb14mlib.dll", "USB14MLib.so", "libUSB14MLib.so"}) {
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::link(core, dir.filePath(QString::fromLatin1(onDisk))));
        Library lib;
        EXPECT_TRUE(lib.load(dir.filePath(QStringLiteral("USB14MLib.DLL"))))
            << onDisk << ": " << lib.error().toStdString();
        EXPECT_NE(lib.resolve("qVersion"), nullptr) << onDisk;
    }
}

}  // namespace
