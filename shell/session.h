#pragma once
// The login session: what the platform's login procedure answers for a user name and password.
#include <QString>
#include <optional>

namespace tavro::sql {
class Connection;
}

namespace tavro::shell {

class QueryHelpers;

struct Session {
    QString FSession;     // PORTAL_SESSION.ID as text, without braces
    QString FUserName;    // NAME of the login result
    int FUserId = 0;      // USERID
    int FAdminLevel = 0;  // STDUSER.ADMINLEVEL; 0 when the user row is missing
};

// `text` with every '{' and '}' removed.
QString withoutBraces(QString text);

// Runs [SP_PORTAL_LOGIN] on `db` for portal `portalId` and, on success, reads the user's level
// from STDUSER through `q.QRun`. nullopt when the platform refuses (no row or a NULL ID).
// Database errors raise (SqlError) to the caller. The password goes only into the call.
std::optional<Session> portalLogin(sql::Connection& db, QueryHelpers& q, const QString& portalId,
                                   const QString& email, const QString& password);

}  // namespace tavro::shell
