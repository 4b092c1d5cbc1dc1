// tavro-config: points a Tavro program folder at an embedded park.
//
//   tavro-config PARK_DIR PROGRAM_DIR [--booth N] [--register-port P] [--services-ca FILE]
//
// Writes the three connection strings into PROGRAM_DIR/Database.ini (stored inverted, as Tavro
// reads them) and the booth number and the fiscal register's address into Config.ini of the
// configuration folder (TAVRO_CONFIG_DIR). With a register port, a register terminal and cashier
// are set too unless Config.ini names them already, and so is a window with a caption bar. The
// connection dialog's password (DbBaglantiYetkiSifresi) is made up once, when Config.ini has none,
// and printed on every run. With --services-ca, the certificate authority the outside services'
// certificates are checked against. Other keys are left as they are; Tavro adds the rest with
// their defaults on its first run.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include "kit/os/apperror.h"
#include "kit/os/inifile.h"
#include "parkdb/parkdb.h"
#include "shell/config.h"

namespace {

using namespace tavro;

int usage(const QString& problem) {
    QTextStream err(stderr);
    if (!problem.isEmpty()) err << problem << "\n\n";
    err << QStringLiteral(
        "Kullanım:\n"
        "  tavro-config PARK_KLASÖRÜ PROGRAM_KLASÖRÜ [--booth N] [--register-port P]\n"
        "               [--services-ca DOSYA]\n"
        "Database.ini dosyasını PROGRAM_KLASÖRÜ içine, Config.ini dosyasını TAVRO_CONFIG_DIR\n"
        "klasörüne yazar (gişe numarası varsayılan 1; yazarkasa 127.0.0.1:P).\n");
    return 2;
}

void writeConfig(const QString& section, const QString& key, const QString& value) {
    os::IniFile ini(shell::configIniPath());
    QDir().mkpath(shell::configDir());
    QString error;
    if (!ini.writeString(section, key, value, &error))
        throw AppError(QStringLiteral("Config.ini kaydedilemedi. ") + error);
}

// `value` unless Config.ini already holds something other than `unset` there; returns what the
// key holds afterwards.
QString keepOrSet(const QString& section, const QString& key, const QString& value,
                  const QString& unset = {}) {
    const QString now = os::IniFile(shell::configIniPath()).readString(section, key).trimmed();
    if (!now.isEmpty() && now != unset) return now;
    writeConfig(section, key, value);
    return value;
}

// A password of 12 letters and digits that cannot be mistaken for one another.
QString madeUpPassword() {
    static const char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzACDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 12; ++i)
        out +=
            QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet - 1))]);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return usage(QStringLiteral("Park ve program klasörleri verilmedi."));
    const QString park = QFileInfo(args.takeFirst()).absoluteFilePath();
    const QString program = QFileInfo(args.takeFirst()).absoluteFilePath();
    QString booth = QStringLiteral("1");
    QString port;
    QString servicesCa;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) return usage(opt + QStringLiteral(" için değer verilmedi."));
        const QString value = args.takeFirst();
        bool ok = false;
        const int n = value.toInt(&ok);
        if (opt == QLatin1String("--booth") && ok && n > 0)
            booth = value;
        else if (opt == QLatin1String("--register-port") && ok && n > 0 && n < 65536)
            port = value;
        else if (opt == QLatin1String("--services-ca") && QFileInfo::exists(value))
            servicesCa = QFileInfo(value).absoluteFilePath();
        else
            return usage(QStringLiteral("Geçersiz seçenek: ") + opt + u' ' + value);
    }
    if (!QFileInfo::exists(park + u'/' + parkdb::kPlatformFile))
        return usage(QStringLiteral("Park klasöründe ") + parkdb::kPlatformFile +
                     QStringLiteral(" yok: ") + park);

    QString terminal, cashier, dialogPassword;
    try {
        shell::setAppDir(program);
        const QString platform = parkdb::connectionStringFor(park, parkdb::kPlatformFile);
        shell::DatabaseIniWrite(QStringLiteral("Sql Server Params"), QStringLiteral("Param1"),
                                shell::InvertText(platform));
        shell::DatabaseIniWrite(QStringLiteral("Uni Sql Server Params"), QStringLiteral("Param1"),
                                shell::InvertText(platform));
        shell::DatabaseIniWrite(
            QStringLiteral("EntDb Sql Server Params"), QStringLiteral("Param1"),
            shell::InvertText(parkdb::connectionStringFor(park, parkdb::kErpFile)));
        writeConfig(QStringLiteral("Sistem"), QStringLiteral("TavroNo"), booth);
        if (!port.isEmpty()) {
            writeConfig(QStringLiteral("YazarKasa"), QStringLiteral("IP"),
                        QStringLiteral("127.0.0.1"));
            writeConfig(QStringLiteral("YazarKasa"), QStringLiteral("Port"), port);
            terminal = keepOrSet(QStringLiteral("YazarKasa"), QStringLiteral("TerminalNo"),
                                 QStringLiteral("DEMO01"));
            cashier = keepOrSet(QStringLiteral("YazarKasa"), QStringLiteral("KasiyerNo"),
                                QStringLiteral("1"), QStringLiteral("0"));
        }
        // A caption bar with a close button, so the demo's window can be closed like any other.
        keepOrSet(QStringLiteral("Sistem"), QStringLiteral("Form Basligi"), QStringLiteral("2"),
                  QStringLiteral("0"));
        dialogPassword = keepOrSet(QStringLiteral("Sistem"),
                                   QStringLiteral("DbBaglantiYetkiSifresi"), madeUpPassword());
        if (!servicesCa.isEmpty())
            writeConfig(QStringLiteral("Servisler"), QStringLiteral("SertifikaDosyasi"),
                        servicesCa);
    } catch (const AppError& e) {
        QTextStream(stderr) << "Hata: " << e.text() << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "Database.ini: " << QDir::toNativeSeparators(shell::databaseIniPath()) << "\n";
    out << "Config.ini:   " << QDir::toNativeSeparators(shell::configIniPath()) << "\n";
    if (!terminal.isEmpty())
        out << "Yazarkasa: terminal " << terminal << ", kasiyer " << cashier << "\n";
    out << "DbBaglantiYetkiSifresi: " << dialogPassword << "\n";
    return 0;
}
