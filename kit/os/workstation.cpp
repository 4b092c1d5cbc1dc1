#include "kit/os/workstation.h"

#include <QNetworkInterface>
#include <QSysInfo>

namespace tavro::os {
namespace {
const QString kNoAddress = QStringLiteral("00-00-00-00-00-00");

QString hexDigits(const QString& address) {
    QString hex;
    for (QChar c : address)
        if (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f')) hex += c.toUpper();
    return hex;
}
}  // namespace

QString computerName() { return QSysInfo::machineHostName().left(256); }

QList<NetworkCard> networkCards() {
    QList<NetworkCard> cards;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : all) {
        NetworkCard c;
        c.name = i.name();
        c.hardwareAddress = i.hardwareAddress();
        c.loopback = i.flags().testFlag(QNetworkInterface::IsLoopBack) ||
                     i.type() == QNetworkInterface::Loopback;
        cards << c;
    }
    return cards;
}

QString normaliseMachineName(const QString& machineName) {
    QString name = machineName.trimmed();
    if (name.size() >= 2 && !name.startsWith(QLatin1String("\\\\")))
        name.prepend(QLatin1String("\\\\"));
    return name;
}

QString macAddressOf(const QList<NetworkCard>& cards) {
    for (const NetworkCard& c : cards) {
        if (c.loopback) continue;
        const QString hex = hexDigits(c.hardwareAddress).left(12);
        if (hex.isEmpty() || hex.count(u'0') == hex.size()) continue;  // no real address
        // Fill the template two digits per group; a short address leaves zeros behind it.
        QString out = kNoAddress;
        for (int i = 0; i < hex.size(); ++i) out[(i / 2) * 3 + i % 2] = hex[i];
        return out;
    }
    return kNoAddress;
}

QString networkCardAddress(const QString& machineName) {
    const QString name = normaliseMachineName(machineName);
    const QString bare = name.startsWith(QLatin1String("\\\\")) ? name.mid(2) : name;
    const bool local = bare.isEmpty() || bare == u'.' ||
                       bare.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                       bare == QLatin1String("127.0.0.1") ||
                       bare.compare(computerName(), Qt::CaseInsensitive) == 0;
    return local ? macAddressOf(networkCards()) : kNoAddress;
}

QString FileVersion::toString() const {
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

FileVersion fileVersion() {
    return FileVersion{TAVRO_VERSION_MAJOR, TAVRO_VERSION_MINOR, TAVRO_VERSION_PATCH,
                       TAVRO_VERSION_BUILD};
}

}  // namespace tavro::os
