// tavro-config, which points a program folder at a park for the demo.
#include <QProcess>

#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

int runTool(const QStringList& args, const QString& configDir, QString* output = nullptr) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRO_CONFIG_DIR"), configDir);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(TAVRO_CONFIG_TOOL), args);
    if (!tool.waitForFinished(20000)) return -1;
    if (output) *output = QString::fromUtf8(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

QString config(const char* section, const char* key) {
    return shell::ConfigReadString(QLatin1String(section), QLatin1String(key), {});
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

// The demo's register has a terminal and a cashier, and its connection dialog can be opened:
// the password is made up once, printed, and kept on the next run, as is what the park's
// administrator set.
TEST(TavroConfig, DemoValuesAreSetOnceAndKept) {
    BoothFiles files(/*configured=*/false);
    const QString configDir = shell::configDir();
    const QStringList args{files.park().dir(), files.bin(), QStringLiteral("--register-port"),
                           QStringLiteral("5123")};
    QString first, second;
    ASSERT_EQ(runTool(args, configDir, &first), 0);
    EXPECT_EQ(config("YazarKasa", "TerminalNo"), u"DEMO01");
    EXPECT_EQ(config("YazarKasa", "KasiyerNo"), u"1");
    const QString password = config("Sistem", "DbBaglantiYetkiSifresi");
    EXPECT_EQ(password.size(), 12);
    EXPECT_TRUE(first.contains(QStringLiteral("DbBaglantiYetkiSifresi: ") + password))
        << first.toStdString();

    os::IniFile(shell::configIniPath())
        .writeString(QStringLiteral("YazarKasa"), QStringLiteral("TerminalNo"),
                     QStringLiteral("T7"));
    ASSERT_EQ(runTool(args, configDir, &second), 0);
    EXPECT_EQ(config("Sistem", "DbBaglantiYetkiSifresi"), password);
    EXPECT_EQ(config("YazarKasa", "TerminalNo"), u"T7");
    EXPECT_TRUE(second.contains(u"terminal T7, kasiyer 1")) << second.toStdString();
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
