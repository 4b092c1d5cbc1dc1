#include "shell/session.h"

#include "kit/sql/connection.h"
#include "shell/queryhelpers.h"

namespace tavro::shell {

QString withoutBraces(QString text) {
    text.remove(u'{');
    text.remove(u'}');
    return text;
}

std::optional<Session> portalLogin(sql::Connection& db, QueryHelpers& q, const QString& portalId,
                                   const QString& email, const QString& password) {
    bool numeric = false;
    const int portal = portalId.trimmed().toInt(&numeric);
    // A portal setting that is no number goes as it is, so that the server says what is wrong.
    const QVariant portalArg = numeric ? QVariant(portal) : QVariant(portalId);
    const sql::ResultSet rs = db.callProcedure(QStringLiteral("[SP_PORTAL_LOGIN]"),
                                               {{QStringLiteral("@HID"), QVariant()},
                                                {QStringLiteral("@EMAIL"), email},
                                                {QStringLiteral("@PASSORRESID"), password},
                                                {QStringLiteral("@ISCORP"), true},
                                                {QStringLiteral("@PORTALID"), portalArg}});
    if (rs.isEmpty() || rs.value(0, QStringLiteral("ID")).isNull()) return std::nullopt;

    Session s;
    s.FSession = withoutBraces(rs.value(0, QStringLiteral("SESSION")).toString());
    s.FUserName = rs.value(0, QStringLiteral("NAME")).toString();
    s.FUserId = rs.value(0, QStringLiteral("USERID")).toInt();
    const auto level = q.QRun(QStringLiteral("SELECT ADMINLEVEL FROM STDUSER WHERE ID = :ID"),
                              {{QStringLiteral("ID"), s.FUserId}});
    s.FAdminLevel = level->eof() ? 0 : level->value(0).toInt();
    return s;
}

}  // namespace tavro::shell
