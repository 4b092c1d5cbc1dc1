#pragma once
// A park set up for the fake outside services: their HTTPS addresses and the fake accounts in the
// park's portal configuration, and the authority of their certificate in Config.ini (of the
// configuration folder the test has set in TAVRO_CONFIG_DIR). Header-only: the tests that use it
// link the services and the fake services themselves.
#include <QDir>
#include <QString>

#include "kit/os/inifile.h"
#include "shell/config.h"
#include "sim/services/servicessim.h"
#include "tests/support/temppark.h"

namespace tavro::testing {

// Sets `key` of portal 282 to `value`.
inline void setPortalConfig(TempPark& park, const QString& key, const QString& value) {
    RawDb db(park.file());
    db.exec(QStringLiteral("DELETE FROM PORTAL_CONFIG WHERE PORTALID = 282 AND KEYSTR = ?1"),
            {key});
    db.exec(QStringLiteral(
                "INSERT INTO PORTAL_CONFIG (PORTALID, KEYSTR, VALUESTR) VALUES (282, ?1, ?2)"),
            {key, value});
}

// False when Config.ini could not be written.
inline bool configureFakeServices(TempPark& park, const sim::InProcessServices& services,
                                  const sim::ServicesOptions& o) {
    const QString https = services.baseUrl(true);
    for (const auto& [key, value] : QList<std::pair<QString, QString>>{
             {QStringLiteral("Vendaro Servis Adresi"), https},
             {QStringLiteral("Vendaro servUser"), o.servUser},
             {QStringLiteral("Vendaro servPass"), o.servPass},
             {QStringLiteral("Vendaro userEmail"), o.userEmail},
             {QStringLiteral("Vendaro password"), o.userPassword},
             {QStringLiteral("Turk Telekom SecurityCode"), o.securityCode},
             {QStringLiteral("Turk Telekom Servis Adresi"), https},
             {QStringLiteral("Promosyon Servis Adresi"), https},
             {QStringLiteral("SMS Gateway Url"), https + QStringLiteral("/xml/process.aspx")},
             {QStringLiteral("SMS UserName"), o.smsUser},
             {QStringLiteral("SMS PassWord"), o.smsPassword}})
        setPortalConfig(park, key, value);
    QDir().mkpath(shell::configDir());
    return os::IniFile(shell::configIniPath())
        .writeString(QStringLiteral("Servisler"), QStringLiteral("SertifikaDosyasi"),
                     services.authorityFile());
}

}  // namespace tavro::testing
