// tavro-config, which points a program folder at a park for the demo.
#include <QProcess>

#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

int runTool(const QStringList& args, const QString& configDir) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRO_CONFIG_DIR"), configDir);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(TAVRO_CONFIG_TOOL), args);
    if (!tool.waitForFinished(20000)) return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

TEST(TavroConfig, WritesWhatTheBoothNeedsToStartOnThePark) {
    BoothFiles files(/*configured=*/false);
    const QString configDir = shell::configDir();
    ASSERT_EQ(runTool({files.park().dir(), files.bin(), QStringLiteral("--register-port"),
                       QStringLiteral("5123")},
                      configDir),
              0);

    // What the booth reads back: the strings decoded, the booth and the register.
    shell::setAppDir(files.bin());
    const auto param = [](const char* section) {
        return shell::InvertText(
            shell::DatabaseIniRead(QLatin1String(section), QStringLiteral("Param1"), {}));
    };
    EXPECT_EQ(param("Sql Server Params"), files.park().platformConnectionString());
    EXPECT_EQ(param("Uni Sql Server Params"), files.park().platformConnectionString());
    EXPECT_EQ(param("EntDb Sql Server Params"), files.park().erpConnectionString());
    EXPECT_EQ(shell::ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("TavroNo"), {}),
              QStringLiteral("1"));
    EXPECT_EQ(shell::ConfigReadString(QStringLiteral("YazarKasa"), QStringLiteral("IP"), {}),
              QStringLiteral("127.0.0.1"));
    EXPECT_EQ(shell::ConfigReadInteger(QStringLiteral("YazarKasa"), QStringLiteral("Port"), 0),
              5123);
}

TEST(TavroConfig, RefusesBadArgumentsAndWritesNothing) {
    BoothFiles files(/*configured=*/false);
    const QString configDir = shell::configDir();
    const QStringList bad[] = {
        {},
        {files.park().dir()},
        {files.bin(), files.bin()},  // no park there
        {files.park().dir(), files.bin(), QStringLiteral("--register-port"),
         QStringLiteral("70000")},
        {files.park().dir(), files.bin(), QStringLiteral("--booth"), QStringLiteral("x")},
        {files.park().dir(), files.bin(), QStringLiteral("--booth")},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        EXPECT_EQ(runTool(args, configDir), 2);
        EXPECT_FALSE(QFile::exists(files.bin() + QStringLiteral("/Database.ini")));
        EXPECT_FALSE(QFile::exists(shell::configIniPath()));
    }
}

}  // namespace
}  // namespace tavro::testing
