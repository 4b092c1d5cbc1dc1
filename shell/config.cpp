#include "shell/config.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <limits>

#include "kit/os/apperror.h"
#include "kit/os/inifile.h"
#include "kit/os/workstation.h"
#include "shell/appglobals.h"

namespace tavro::shell {
namespace {

QString& appDirSetting() {
    static QString dir;
    return dir;
}

QString withSlash(QString dir) {
    dir = QDir::fromNativeSeparators(dir);
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

// Reads `key`; a missing key gets `def` written back. Failing to write is not an error for a
// reader: the default is still the answer.
QString readOrSeed(os::IniFile ini, const QString& section, const QString& key,
                   const QString& def) {
    bool present = false;
    const QString value = ini.readString(section, key, def, &present);
    if (!present) ini.writeString(section, key, def);
    return value;
}

// Delphi's StrToIntDef: decimal with sign, "$" or "0x" hex; anything else is `def`.
int toIntOr(const QString& text, int def) {
    QString t = text;
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty() || t.startsWith(u'+') || t.startsWith(u'-') || t.contains(u' ')) return def;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok) return def;
    const qlonglong s = negative ? -v : v;
    if (s < std::numeric_limits<int>::min() || s > std::numeric_limits<int>::max()) return def;
    return int(s);
}

os::IniFile configIni() {
    QDir().mkpath(configDir());
    return os::IniFile(configIniPath());
}

}  // namespace

QString appDir() {
    if (appDirSetting().isEmpty()) {
        const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                            : QDir::currentPath();
        appDirSetting() = withSlash(exeDir);
    }
    return appDirSetting();
}

void setAppDir(const QString& dir) { appDirSetting() = dir.isEmpty() ? QString() : withSlash(dir); }

QString configDir() {
    const QString env = qEnvironmentVariable("TAVRO_CONFIG_DIR");
    if (!env.isEmpty()) return QDir::fromNativeSeparators(env);
#ifdef Q_OS_WIN
    return QStringLiteral("C:/NorxTavro");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/NorxTavro");
#endif
}

QString configIniPath() { return withSlash(configDir()) + QLatin1String("Config.ini"); }

QString databaseIniPath() { return appDir() + QLatin1String("Database.ini"); }

QString ConfigReadString(const QString& section, const QString& key, const QString& def) {
    return readOrSeed(configIni(), section, key, def);
}

int ConfigReadInteger(const QString& section, const QString& key, int def) {
    return toIntOr(readOrSeed(configIni(), section, key, QString::number(def)), def);
}

bool ConfigReadBool(const QString& section, const QString& key, bool def) {
    const QString d = def ? QStringLiteral("1") : QStringLiteral("0");
    return toIntOr(readOrSeed(configIni(), section, key, d), def ? 1 : 0) != 0;
}

QString DatabaseIniRead(const QString& section, const QString& key, const QString& def) {
    return readOrSeed(os::IniFile(databaseIniPath()), section, key, def);
}

void DatabaseIniWrite(const QString& section, const QString& key, const QString& value) {
    os::IniFile ini(databaseIniPath());
    QString error;
    if (!ini.writeString(section, key, value, &error))
        throw AppError(QStringLiteral("Database.ini kaydedilemedi. ") + error);
}

QString InvertText(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    const QChar* in = text.constData();
    QChar* o = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) o[i] = QChar(char16_t(in[i].unicode() ^ 0xFFFF));
    return out;
}

QString ReadComputerName() { return os::computerName(); }

QString MacAdresiBul(const QString& machineName) { return os::networkCardAddress(machineName); }

QString GetVersionString() { return os::fileVersion().toString(); }

QString safeUserFolderName(const QString& userName) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = userName.trimmed();
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'_';
    if (!name.isEmpty() && name.count(u'.') == name.size()) name.fill(u'_');
    return name;
}

QString PrepareUserFolder(const QString& userName, QString* error) {
    const QString users = appDir() + QLatin1String("Users");
    const QString safe = safeUserFolderName(userName);
    const QString folder = safe.isEmpty() ? users : users + u'/' + safe;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Kullanıcı klasörü oluşturulamadı: %1")
                         .arg(QDir::toNativeSeparators(folder));
        return {};
    }
    appGlobals().UserFolder = folder + u'/';
    return appGlobals().UserFolder;
}

}  // namespace tavro::shell
