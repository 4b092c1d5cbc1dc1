#include "kit/sql/connection.h"
#include "shell/config.h"

// The platform's configuration procedures, apart from the INI readers so that code reading only
// the local files does not pull in the database layer.
namespace tavro::shell {
namespace {

QString firstValueText(const sql::ResultSet& rs) {
    const QVariant v = rs.scalar();
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

QString ReadStdConfig(sql::Connection& db, const QString& section, const QString& key,
                      const QString& def) {
    QList<sql::ProcParam> params{
        {QStringLiteral("@PROGNAME"), QStringLiteral("Tavro")},
        {QStringLiteral("@SECTIONSTR"), section},
        {QStringLiteral("@KEYSTR"), key},
        {QStringLiteral("@DEFAULTVALUE"), def},
    };
    return firstValueText(db.callProcedure(QStringLiteral("[SP_READSTDCONFIG]"), params));
}

QString ReadPortalConfig(sql::Connection& db, const QString& portalId, const QString& key,
                         const QString& def) {
    QList<sql::ProcParam> params{
        {QStringLiteral("@PORTALID"), portalId},
        {QStringLiteral("@KEYSTR"), key},
        {QStringLiteral("@DEFAULTVALUE"), def},
    };
    return firstValueText(db.callProcedure(QStringLiteral("[SP_READPORTALCONFIG]"), params));
}

}  // namespace tavro::shell
