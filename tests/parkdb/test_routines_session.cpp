// Configuration readers, the portal login and the key counter.
#include "tests/parkdb/test_routines_fixture.h"

using namespace routines_test;
using tavro::sql::SqlError;

namespace {

// Runs the configuration readers, the portal login and the key counter as stored procedures and
// checks both what they return and what they leave in the tables. The helpers of this class bind
// the procedure parameters, so a test states only the values that matter to it. A test seeds its
// rows first, calls the routine, then looks at the tables with count or scalar, because a read may
// also write: a missing setting is recorded, a login opens a session and a key request moves a
// counter. Expected keys and session counts are relative to what the tables held beforehand, so
// rows already there do not disturb them.
class SessionRoutines : public RoutineTest {
  protected:
    // Takes the first cell of the result as text. The program name is fixed to Tavro, so tests
    // vary only section, key and default.
    QString readStd(const QString& section, const QString& key, const QString& def) {
        return db
            .callProcedure(QStringLiteral("[SP_READSTDCONFIG]"),
                           {{QStringLiteral("@PROGNAME"), QStringLiteral("Tavro")},
                            {QStringLiteral("@SECTIONSTR"), section},
                            {QStringLiteral("@KEYSTR"), key},
                            {QStringLiteral("@DEFAULTVALUE"), def}})
            .scalar()
            .toString();
    }
    // The portal is a QVariant so that tests can send a number, a number written as text, or text
    // that is no number at all.
    QString readPortal(const QVariant& portal, const QString& key, const QString& def) {
        return db
            .callProcedure(QStringLiteral("[SP_READPORTALCONFIG]"),
                           {{QStringLiteral("@PORTALID"), portal},
                            {QStringLiteral("@KEYSTR"), key},
                            {QStringLiteral("@DEFAULTVALUE"), def}})
            .scalar()
            .toString();
    }
    // The third parameter is marked as output and the key is read back from p[2] after the call.
    // The list therefore has to be a named variable, and @ID has to stay at index 2.
    QVariant nextId(const QString& table, const QString& field) {
        QList<ProcParam> p = {{QStringLiteral("@TABLENAME"), table},
                              {QStringLiteral("@FIELDNAME"), field},
                              {QStringLiteral("@ID"), QVariant(), true}};
        db.callProcedure(QStringLiteral("SPREADID2"), p);
        return p[2].value;
    }
};

}  // namespace

TEST_F(SessionRoutines, StdConfigReturnsStoredValueElseRecordsTheDefault) {
    insert(QStringLiteral(
        "INSERT OR REPLACE INTO STDCONFIG (PROGNAME, SECTIONSTR, KEYSTR, VALUESTR) VALUES "
        "('Tavro', 'Tavro', 'Yazarkasa Fis Limiti', '950')"));
    // The default of 1200 differs from the stored 950, so the answer can only have come from the
    // row.
    EXPECT_EQ(readStd(QStringLiteral("Tavro"), QStringLiteral("Yazarkasa Fis Limiti"),
                      QStringLiteral("1200")),
              QStringLiteral("950"));

    const QString key = QStringLiteral("Yeni Ayar (Türkçe) İçin Anahtar");
    // The key must be absent beforehand, otherwise the next read would return an existing row and
    // prove nothing about recording the default.
    ASSERT_EQ(count(QStringLiteral("STDCONFIG"), QStringLiteral("KEYSTR = ?1"), {key}), 0);
    EXPECT_EQ(readStd(QStringLiteral("Tavro"), key, QStringLiteral("0")), QStringLiteral("0"));
    // Reads the table itself, since a routine that merely echoed the default would pass the check
    // above.
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUESTR FROM STDCONFIG WHERE KEYSTR = ?1"), {key})
                  .toString(),
              QStringLiteral("0"));
    // Once recorded, the installation's value rules, whatever default a later caller passes.
    lite::exec(h, QStringLiteral("UPDATE STDCONFIG SET VALUESTR = '1' WHERE KEYSTR = ?1"), {key});
    EXPECT_EQ(readStd(QStringLiteral("Tavro"), key, QStringLiteral("0")), QStringLiteral("1"));
    // Two reads and one update must leave a single row; a second insert for the same key would
    // show here as 2.
    EXPECT_EQ(count(QStringLiteral("STDCONFIG"), QStringLiteral("KEYSTR = ?1"), {key}), 1);
}

TEST_F(SessionRoutines, PortalConfigIsPerPortalAndTakesTheBoothsTextPortal) {
    insert(
        QStringLiteral("INSERT OR REPLACE INTO PORTAL_CONFIG (PORTALID, KEYSTR, VALUESTR) VALUES "
                       "(282, 'Analizler Admin "
                       "Level Seviyesi', '3'), (283, 'Analizler Admin Level Seviyesi', '7'), "
                       "(282, 'Resim Yolu', NULL)"));
    // The portal goes in as text although the rows were written with integers. Portal 283 holds 7
    // under the same key and the default is 8, so 3 proves that both the portal and the stored
    // value were used.
    EXPECT_EQ(readPortal(QStringLiteral("282"), QStringLiteral("Analizler Admin Level Seviyesi"),
                         QStringLiteral("8")),
              QStringLiteral("3"));
    // Portal 284 has no row for this key: the default 8 comes back, not the value of a
    // neighbouring portal, and the next check finds it recorded under 284.
    EXPECT_EQ(
        readPortal(284, QStringLiteral("Analizler Admin Level Seviyesi"), QStringLiteral("8")),
        QStringLiteral("8"));
    EXPECT_EQ(
        count(QStringLiteral("PORTAL_CONFIG"), QStringLiteral("PORTALID = 284 AND VALUESTR = '8'")),
        1);
    // A stored NULL is no value: the default comes back.
    EXPECT_EQ(readPortal(282, QStringLiteral("Resim Yolu"), QStringLiteral("\\\\srv\\foto")),
              QStringLiteral("\\\\srv\\foto"));
    // A portal that cannot be read as a number must raise an error instead of quietly answering
    // with the default.
    EXPECT_THROW(readPortal(QStringLiteral("abc"), QStringLiteral("x"), QStringLiteral("0")),
                 SqlError);
}

TEST_F(SessionRoutines, LoginOpensASessionTheBoothCanUseWithoutBraces) {
    const qint64 user = addUser(QStringLiteral("veznedar@park.test"), QStringLiteral("Ş1fre!"), 9);
    // The address is typed partly in capitals while the account was created in lower case, so the
    // match on it has to ignore case. The password holds non-ASCII letters and must survive
    // binding and hashing unchanged.
    const ResultSet rs = login(QStringLiteral("VEZNEDAR@park.test"), QStringLiteral("Ş1fre!"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_FALSE(rs.value(0, QStringLiteral("ID")).isNull());
    EXPECT_EQ(rs.value(0, QStringLiteral("USERID")).toLongLong(), user);
    // The expected name contains the lower-case address, so a routine that built it from the
    // address as typed would fail.
    EXPECT_EQ(rs.value(0, QStringLiteral("NAME")).toString(),
              QStringLiteral("Kasiyer veznedar@park.test"));
    const QString session = rs.value(0, QStringLiteral("SESSION")).toString();
    // The stripping below relies on both braces being there, hence an assertion that stops the
    // test.
    ASSERT_TRUE(session.startsWith(u'{') && session.endsWith(u'}')) << session.toStdString();

    // The booth strips the braces; the session row must still be found, in any letter case.
    const QString bare = QString(session).remove(u'{').remove(u'}');
    EXPECT_EQ(count(QStringLiteral("PORTAL_SESSION"), QStringLiteral("ID = ?1 AND USERID = ?2"),
                    {bare, user}),
              1);
    EXPECT_EQ(count(QStringLiteral("PORTAL_SESSION"), QStringLiteral("ID = ?1"), {bare.toLower()}),
              1);
    // A second login is a second session.
    const ResultSet again = login(QStringLiteral("veznedar@park.test"), QStringLiteral("Ş1fre!"));
    ASSERT_EQ(again.rowCount(), 1);
    EXPECT_NE(again.value(0, QStringLiteral("SESSION")), rs.value(0, QStringLiteral("SESSION")));
}

TEST_F(SessionRoutines, AccountWithoutUserRowStillLogsIn) {
    // The booth then finds no STDUSER row and works with level 0.
    insert(
        QStringLiteral("INSERT INTO PORTAL_USER (PORTALID, EMAIL, PASSWORDHASH, NAME, STDUSERID) "
                       "VALUES (282, 'yetimsiz@test', ?1, 'Yetim', 99999)"),
        {tavro::parkdb::hashPassword(QStringLiteral("pw"), 1000)});
    const ResultSet rs = login(QStringLiteral("yetimsiz@test"), QStringLiteral("pw"));
    ASSERT_EQ(rs.rowCount(), 1);
    // USERID is the account's STDUSERID even though no such user exists, and the name comes from
    // the account row. A login that required a matching STDUSER row would return nothing here.
    EXPECT_EQ(rs.value(0, QStringLiteral("USERID")).toLongLong(), 99999);
    EXPECT_EQ(rs.value(0, QStringLiteral("NAME")).toString(), QStringLiteral("Yetim"));
    EXPECT_EQ(count(QStringLiteral("STDUSER"), QStringLiteral("ID = 99999")), 0);
}

TEST_F(SessionRoutines, LoginRefusalsReturnNoRowAndOpenNoSession) {
    // Both accounts have the same known password, so a refusal below comes from the one thing its
    // case changes and not from a missing account, except where the address itself is the wrong
    // part.
    addUser(QStringLiteral("a@test"), QStringLiteral("dogru"));
    addUser(QStringLiteral("pasif@test"), QStringLiteral("dogru"), 5, /*disabled=*/true);
    // Sessions are compared with this starting count, not with zero, so the test does not depend
    // on the table being empty.
    const qint64 before = count(QStringLiteral("PORTAL_SESSION"));
    struct Case {
        const char* what;
        QString email, password;
        QVariant portal;
    } cases[] = {
        {"wrong password", QStringLiteral("a@test"), QStringLiteral("yanlis"), kPortal},
        {"password case", QStringLiteral("a@test"), QStringLiteral("DOGRU"), kPortal},
        {"unknown user", QStringLiteral("yok@test"), QStringLiteral("dogru"), kPortal},
        {"other portal", QStringLiteral("a@test"), QStringLiteral("dogru"), 283},
        {"empty password", QStringLiteral("a@test"), QString(), kPortal},
        {"no portal", QStringLiteral("a@test"), QStringLiteral("dogru"), QVariant()},
        {"disabled user", QStringLiteral("pasif@test"), QStringLiteral("dogru"), kPortal},
        {"injection", QStringLiteral("a@test' OR '1'='1"), QStringLiteral("x' OR '1'='1"), kPortal},
    };
    for (const Case& c : cases) {
        const ResultSet rs = login(c.email, c.password, c.portal);
        // Two forms of refusal are accepted: no row at all, or a row whose ID is NULL.
        EXPECT_TRUE(rs.isEmpty() || rs.value(0, QStringLiteral("ID")).isNull()) << c.what;
    }
    // Checked once after the loop, so a session opened by any of the cases breaks it, even if that
    // case returned no row.
    EXPECT_EQ(count(QStringLiteral("PORTAL_SESSION")), before);
}

TEST_F(SessionRoutines, DemoLoginsWork) {
    // With an empty list the loop would run zero times and the test would pass without a single
    // login.
    ASSERT_FALSE(park.demo().logins.isEmpty());
    for (const auto& l : park.demo().logins) {
        const ResultSet rs = login(l.email, l.password);
        ASSERT_EQ(rs.rowCount(), 1) << l.email.toStdString();
        // The level is looked up through the USERID the login returned, which also ties each demo
        // account to its own user row.
        const QVariant level =
            scalar(QStringLiteral("SELECT ADMINLEVEL FROM STDUSER WHERE ID = ?1"),
                   {rs.value(0, QStringLiteral("USERID"))});
        EXPECT_EQ(level.toInt(), l.adminLevel) << l.email.toStdString();
    }
}

TEST_F(SessionRoutines, KeyCounterNeverFallsBelowTheTablesKeys) {
    // IFNULL makes an empty table count as 0, so its first key is 1. With a maximum of 0 the test
    // expects 1, 2, then 51 after the explicit row 50, then 52.
    const qint64 max =
        scalar(QStringLiteral("SELECT IFNULL(MAX(ID), 0) FROM PORTAL_EXPENSERECEIPT")).toLongLong();
    const QVariant first = nextId(QStringLiteral("PORTAL_EXPENSERECEIPT"), QStringLiteral("ID"));
    EXPECT_EQ(first.toLongLong(), max + 1);
    // Schema prefix, brackets and lower case must lead to the same counter; a separate one for
    // this spelling would hand out max + 1 a second time.
    EXPECT_EQ(nextId(QStringLiteral("[dbo].[portal_expensereceipt]"), QStringLiteral("[id]"))
                  .toLongLong(),
              max + 2);
    // A row written with an explicit key moves the counter past it.
    insert(QStringLiteral("INSERT INTO PORTAL_EXPENSERECEIPT (ID, PORTALID) VALUES (?1, 282)"),
           {max + 50});
    EXPECT_EQ(nextId(QStringLiteral("PORTAL_EXPENSERECEIPT"), QStringLiteral("ID")).toLongLong(),
              max + 51);
    // The dataset's batch form: declare, call with the variable as output, select it.
    const ResultSet batch = db.execute(
        QStringLiteral(
            "DECLARE @ID INT; EXEC SPREADID2 :TABLENAME, :FIELDNAME, @ID OUTPUT; SELECT @ID"),
        {{QStringLiteral("TABLENAME"), QStringLiteral("PORTAL_EXPENSERECEIPT")},
         {QStringLiteral("FIELDNAME"), QStringLiteral("ID")}});
    EXPECT_EQ(batch.scalar().toLongLong(), max + 52);
    // Counters are per table and column.
    const qint64 resMax =
        scalar(QStringLiteral("SELECT IFNULL(MAX(RESID), 0) FROM PACKAGETOUR_RESERVATION_GUEST"))
            .toLongLong();
    // The calls above moved another counter by dozens, yet this one starts right after its own
    // column's maximum.
    EXPECT_EQ(nextId(QStringLiteral("PACKAGETOUR_RESERVATION_GUEST"), QStringLiteral("RESID"))
                  .toLongLong(),
              resMax + 1);
}

TEST_F(SessionRoutines, KeyCounterRefusesNamesNotInTheCatalogue) {
    // Covers unknown tables and columns, names with further SQL attached, an empty name, and real
    // columns that may not serve as counted keys.
    const std::pair<const char*, const char*> bad[] = {
        {"NO_SUCH_TABLE", "ID"},
        {"STDUSER", "NO_SUCH_FIELD"},
        {"STDUSER; DROP TABLE STDUSER", "ID"},
        {"STDUSER", "ID) FROM STDUSER; DROP TABLE STDUSER; --"},
        {"PORTAL_USER", "EMAIL"},  // not an integer key
        {"STDCOUNTER", "LASTID"},  // the counters themselves
        {"", "ID"},
        {"sqlite_schema", "rootpage"},
    };
    for (const auto& [table, field] : bad)
        EXPECT_THROW(nextId(QString::fromUtf8(table), QString::fromUtf8(field)), SqlError)
            << table << "." << field;
    // The table still exists and has rows, so none of the DROP TABLE texts above was executed.
    EXPECT_GT(count(QStringLiteral("STDUSER")), 0);
}
