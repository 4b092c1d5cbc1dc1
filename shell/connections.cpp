#include "shell/connections.h"

#include "kit/widgets/dialogs.h"
#include "shell/config.h"

namespace tavro::shell {

QString logConnectionString(const QString& mainString) {
    QString s = mainString;
    s.replace(QStringLiteral("Qelda"), QStringLiteral("Qelda_LOGS"), Qt::CaseSensitive);
    return s;
}

void Connections::ApplyConnectionStrings() {
    // The ODBC driver that reaches SQL Server differs per workstation (FreeTDS, Microsoft's).
    sql::setOdbcDriver(ConfigReadString(QStringLiteral("Sistem"), QStringLiteral("ODBC Surucusu"),
                                        sql::defaultOdbcDriver()));
    // setConnectionString closes a connected connection first.
    DB.setConnectionString(InvertText(
        DatabaseIniRead(QStringLiteral("Sql Server Params"), QStringLiteral("Param1"), QString())));
    dbEnt.setConnectionString(InvertText(DatabaseIniRead(QStringLiteral("EntDb Sql Server Params"),
                                                         QStringLiteral("Param1"), QString())));
    dbLog.setConnectionString(logConnectionString(DB.connectionString()));
    uniDb.setConnectionString(InvertText(DatabaseIniRead(QStringLiteral("Uni Sql Server Params"),
                                                         QStringLiteral("Param1"), QString())));
    if (testBuild) {
        widgets::Dialogs::instance().message(QStringLiteral("Test Exe de Çalışıyorsunuz."));
        DB.setConnectionString(InvertText(DatabaseIniRead(QStringLiteral("Test Sql Server Params"),
                                                          QStringLiteral("Param1"), QString())));
        dbLog.setConnectionString(logConnectionString(DB.connectionString()));
    }
}

}  // namespace tavro::shell
