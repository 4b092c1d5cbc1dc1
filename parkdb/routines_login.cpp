// Configuration readers, the portal login and the session it creates.
#include "kit/sql/sqlite.h"
#include "parkdb/password.h"
#include "parkdb/routines_util.h"

namespace tavro::parkdb::detail {

using namespace tavro::sql;

Session findSession(sqlite3* db, const QVariant& session) {
    Session s;
    const QString id = guidWithBraces(toText(session));
    if (id.isEmpty()) return s;
    const ResultSet rs = lite::cachedQuery(
        db, QStringLiteral("SELECT USERID, PORTALSELLERID FROM PORTAL_SESSION WHERE ID = ?1"),
        {id});
    if (rs.isEmpty()) return s;
    s.found = true;
    s.userId = rs.value(0, 0);
    s.portalSellerId = rs.value(0, 1);
    return s;
}

namespace {

ResultSet valueResult(const QVariant& value) {
    ResultSet rs;
    rs.addColumn(QStringLiteral("VALUESTR"), QMetaType::QString);
    rs.rows.append({value});
    return rs;
}

// Looks a setting up; a missing one is recorded with its default so that the installation sees
// every key the program reads. Recording is best effort: a read never fails because the file is
// read-only or busy. A stored NULL counts as missing.
QVariant readSetting(sqlite3* db, const QString& select, const QString& record,
                     const QVariantList& key, const QVariant& defaultValue) {
    const ResultSet rs = lite::cachedQuery(db, select, key);
    if (!rs.isEmpty() && !rs.value(0, 0).isNull()) return rs.value(0, 0).toString();
    if (rs.isEmpty()) {
        try {
            lite::cachedExec(db, record, QVariantList(key) << defaultValue);
        } catch (const SqlError&) {
        }
    }
    return defaultValue.isNull() ? QVariant() : QVariant(defaultValue.toString());
}

ResultSet spReadStdConfig(ProcedureCall& call) {
    const QVariantList key = {toText(call.arg(QStringLiteral("@PROGNAME"))),
                              toText(call.arg(QStringLiteral("@SECTIONSTR"))),
                              toText(call.arg(QStringLiteral("@KEYSTR")))};
    return valueResult(readSetting(
        call.db,
        QStringLiteral("SELECT VALUESTR FROM STDCONFIG WHERE PROGNAME = ?1 AND SECTIONSTR = ?2 AND "
                       "KEYSTR = ?3"),
        QStringLiteral("INSERT OR IGNORE INTO STDCONFIG (PROGNAME, SECTIONSTR, KEYSTR, VALUESTR) "
                       "VALUES (?1, ?2, ?3, ?4)"),
        key, call.arg(QStringLiteral("@DEFAULTVALUE"))));
}

ResultSet spReadPortalConfig(ProcedureCall& call) {
    const auto portal = toInt(call.arg(QStringLiteral("@PORTALID")));
    if (!portal)
        throw SqlError(QStringLiteral("Portal numarası geçersiz: ") +
                       toText(call.arg(QStringLiteral("@PORTALID"))));
    // Keys are taken as sent: some end in blanks that belong to them.
    const QVariantList key = {*portal, call.arg(QStringLiteral("@KEYSTR")).toString()};
    return valueResult(readSetting(
        call.db,
        QStringLiteral("SELECT VALUESTR FROM PORTAL_CONFIG WHERE PORTALID = ?1 AND KEYSTR = ?2"),
        QStringLiteral(
            "INSERT OR IGNORE INTO PORTAL_CONFIG (PORTALID, KEYSTR, VALUESTR) VALUES (?1, ?2, ?3)"),
        key, call.arg(QStringLiteral("@DEFAULTVALUE"))));
}

// Spends the same time on an unknown e-mail as on a wrong password.
const QString& dummyHash() {
    static const QString h = hashPassword(QStringLiteral("-"));
    return h;
}

ResultSet loginShape() {
    ResultSet rs;
    rs.addColumn(QStringLiteral("ID"), QMetaType::LongLong);
    rs.addColumn(QStringLiteral("SESSION"), QMetaType::QString);
    rs.addColumn(QStringLiteral("NAME"), QMetaType::QString);
    rs.addColumn(QStringLiteral("USERID"), QMetaType::LongLong);
    return rs;
}

// First half of the login, before any lock: checks @EMAIL and @PASSORRESID against the portal's
// accounts (salted hash, slow on purpose; disabled or deleted accounts and disabled users are
// refused) and leaves the account (ID, NAME, STDUSERID) in call.prepared, or nothing.
void checkLogin(ProcedureCall& call) {
    const QString email = toText(call.arg(QStringLiteral("@EMAIL")));
    const QString password = call.arg(QStringLiteral("@PASSORRESID")).toString();
    const auto portal = toInt(call.arg(QStringLiteral("@PORTALID")));
    if (email.isEmpty() || password.isEmpty() || !portal) return;

    const ResultSet user = lite::cachedQuery(
        call.db,
        QStringLiteral(
            "SELECT U.ID, U.PASSWORDHASH, IFNULL(NULLIF(U.NAME, ''), S.FULLNAME), U.STDUSERID, "
            "IFNULL(U.ISDISABLED, 0) + IFNULL(U.ISDELETED, 0) + IFNULL(S.ISDISABLED, 0) "
            "FROM PORTAL_USER U LEFT JOIN STDUSER S ON S.ID = U.STDUSERID "
            "WHERE U.EMAIL = ?1 AND U.PORTALID = ?2 ORDER BY U.ID LIMIT 1"),
        {email, *portal});
    if (user.isEmpty()) {
        verifyPassword(password, dummyHash());
        return;
    }
    if (!verifyPassword(password, user.value(0, 1).toString())) return;
    if (user.value(0, 4).toLongLong() != 0) return;
    call.prepared = QVariantList{user.value(0, 0), user.value(0, 2), user.value(0, 3), *portal};
}

// Second half, under the write lock: a checked account opens a PORTAL_SESSION row and gets ID
// (the account), SESSION (the new GUID with braces), NAME and USERID (STDUSER); a refusal
// returns no row and writes nothing.
ResultSet spPortalLogin(ProcedureCall& call) {
    ResultSet rs = loginShape();
    const QVariantList account = call.prepared.toList();
    if (account.size() != 4) return rs;
    const QString session = newGuid();
    const QString now = nowText();
    lite::cachedExec(
        call.db,
        QStringLiteral(
            "INSERT INTO PORTAL_SESSION (ID, PORTALID, PORTALUSERID, USERID, PORTALSELLERID, "
            "CREATEDATE, LASTACCESS) VALUES (?1, ?2, ?3, ?4, NULL, ?5, ?5)"),
        {session, account[3], account[0], account[2], now});
    lite::cachedExec(call.db, QStringLiteral("UPDATE PORTAL_USER SET LASTLOGIN = ?2 WHERE ID = ?1"),
                     {account[0], now});
    rs.rows.append({account[0].toLongLong(), session, account[1].toString(),
                    account[2].isNull() ? QVariant() : QVariant(account[2].toLongLong())});
    return rs;
}

}  // namespace

void addConfigRoutines(RoutineRegistry& registry) {
    // A missing key is recorded best effort, so the readers need not wait for the write lock.
    registry.addProcedure({QStringLiteral("SP_READSTDCONFIG"),
                           {QStringLiteral("@PROGNAME"), QStringLiteral("@SECTIONSTR"),
                            QStringLiteral("@KEYSTR"), QStringLiteral("@DEFAULTVALUE")},
                           spReadStdConfig,
                           true});
    registry.addProcedure(
        {QStringLiteral("SP_READPORTALCONFIG"),
         {QStringLiteral("@PORTALID"), QStringLiteral("@KEYSTR"), QStringLiteral("@DEFAULTVALUE")},
         spReadPortalConfig,
         true});
}

void addLoginRoutines(RoutineRegistry& registry) {
    registry.addProcedure(
        {QStringLiteral("SP_PORTAL_LOGIN"),
         {QStringLiteral("@HID"), QStringLiteral("@EMAIL"), QStringLiteral("@PASSORRESID"),
          QStringLiteral("@ISCORP"), QStringLiteral("@PORTALID")},
         spPortalLogin,
         false,
         checkLogin});
}

}  // namespace tavro::parkdb::detail
