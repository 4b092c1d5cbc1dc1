#pragma once
// A fresh demo park per test with small, explicit rows of its own (products, rates, agencies,
// campaigns), so each routine test states the data it depends on.
#include <gtest/gtest.h>

#include <QUuid>

#include "kit/os/clock.h"
#include "kit/sql/connection.h"
#include "kit/sql/sqlite.h"
#include "parkdb/password.h"
#include "tests/support/temppark.h"

namespace routines_test {

using tavro::sql::Connection;
using tavro::sql::ProcParam;
using tavro::sql::ResultSet;
namespace lite = tavro::sql::lite;

inline constexpr int kPortal = 282;
inline constexpr int kDomestic = 1444;
inline constexpr int kForeign = 1453;

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db.setConnectionString(park.platformConnectionString());
        h = db.sqliteHandle();
        ASSERT_NE(h, nullptr);
    }

    // Raw statements for fixtures and checks (the routines themselves go through `db`).
    qint64 insert(const QString& sql, const QVariantList& args = {}) {
        lite::exec(h, sql, args);
        return sqlite3_last_insert_rowid(h);
    }
    QVariant scalar(const QString& sql, const QVariantList& args = {}) {
        return lite::scalar(h, sql, args);
    }
    qint64 count(const QString& table, const QString& where = QStringLiteral("1=1"),
                 const QVariantList& args = {}) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args)
            .toLongLong();
    }

    // A portal account with its STDUSER row; the hash is cheap, the scheme is the real one.
    qint64 addUser(const QString& email, const QString& password, int level = 5,
                   bool disabled = false) {
        const qint64 user =
            insert(QStringLiteral("INSERT INTO STDUSER (ID, ADMINLEVEL, FULLNAME) VALUES "
                                  "((SELECT IFNULL(MAX(ID), 0) + 1 FROM STDUSER), ?1, ?2)"),
                   {level, QStringLiteral("Test ") + email});
        insert(QStringLiteral("INSERT INTO PORTAL_USER (PORTALID, EMAIL, PASSWORDHASH, NAME, "
                              "STDUSERID, ISDISABLED) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
               {kPortal, email, tavro::parkdb::hashPassword(password, 1000),
                QStringLiteral("Kasiyer ") + email, user, disabled ? 1 : 0});
        return user;
    }

    ResultSet login(const QString& email, const QString& password,
                    const QVariant& portal = kPortal) {
        return db.callProcedure(QStringLiteral("[SP_PORTAL_LOGIN]"),
                                {{QStringLiteral("@HID"), QVariant()},
                                 {QStringLiteral("@EMAIL"), email},
                                 {QStringLiteral("@PASSORRESID"), password},
                                 {QStringLiteral("@ISCORP"), true},
                                 {QStringLiteral("@PORTALID"), portal}});
    }

    // A logged-in session as the booth keeps it: the GUID without braces.
    QString openSession() {
        addUser(QStringLiteral("kasa@test"), QStringLiteral("pw"));
        const ResultSet rs = login(QStringLiteral("kasa@test"), QStringLiteral("pw"));
        EXPECT_EQ(rs.rowCount(), 1);
        return rs.value(0, QStringLiteral("SESSION")).toString().remove(u'{').remove(u'}');
    }

    qint64 addProduct(const QString& name, int plu = 1, bool card = false, int quota = 100,
                      int validDays = 1) {
        return insert(
            QStringLiteral(
                "INSERT INTO PACKAGETOUR (PORTALID, NAME, VALIDPERIOD, PLU, ISCARDREQUIRED, "
                "QUOTA, RESCOUNT, ISDISABLED, BOOTHENABLED) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, 0, "
                "1)"),
            {kPortal, name, validDays, plu, card ? 1 : 0, quota});
    }

    struct Rate {
        QVariant seller = {}, market = {}, ticketType = {}, campaign = {};
        QVariant adult = 100.0, child = 50.0, baby = QVariant(), sp1 = QVariant(), sp2 = QVariant();
        QVariant validFrom = {}, validTo = {};
    };
    qint64 addRate(qint64 product, const Rate& r) {
        return insert(
            QStringLiteral(
                "INSERT INTO PACKAGETOUR_EXCURSIONRATES (PORTALID, PORTALSELLERID, PACKAGETOURID, "
                "MARKETID, TICKETTYPEID, CAMPAIGNID, VALIDFROM, VALIDTO, ADULTPRICE, CHILDPRICE, "
                "BABYPRICE, SP1PRICE, SP2PRICE, BOOTHENABLED) VALUES "
                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 1)"),
            {kPortal, r.seller, product, r.market, r.ticketType, r.campaign, r.validFrom, r.validTo,
             r.adult, r.child, r.baby, r.sp1, r.sp2});
    }

    // A platform price of 1 TRY for every person type, so that a test may charge what it likes.
    void priceCheaply(qint64 product, const QVariant& seller = {}) {
        addRate(
            product,
            {.seller = seller, .adult = 1.0, .child = 1.0, .baby = 1.0, .sp1 = 1.0, .sp2 = 1.0});
    }

    // A price template seller and an agency priced by it.
    qint64 addTemplate(const QString& name) {
        return insert(QStringLiteral("INSERT INTO PORTAL_SELLER (PORTALID, COMPANYNAME, "
                                     "ISPRICETEMPLATE) VALUES (?1, ?2, 1)"),
                      {kPortal, name});
    }
    qint64 addAgency(const QString& name, qint64 priceTemplate, double commissionPercent) {
        return insert(
            QStringLiteral("INSERT INTO PORTAL_SELLER (PORTALID, COMPANYNAME, PRICEPORTALSELLERID, "
                           "COMMISSIONRATE) VALUES (?1, ?2, ?3, ?4)"),
            {kPortal, name, priceTemplate, commissionPercent});
    }

    qint64 addCampaign(const QString& code, int maxPax = 0, int minPax = 0, double discount = 0,
                       const QVariant& sellTo = QVariant()) {
        return insert(
            QStringLiteral(
                "INSERT INTO PACKAGETOUR_CAMPAIGN (PORTALID, NAME, CODE, MAXPAX, MINPAX, "
                "DISCOUNTPERCENT, SELLTO, ISDELETED) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0)"),
            {kPortal, QStringLiteral("Kampanya ") + code, code, maxPax, minPax, discount, sellTo});
    }
    qint64 addSubCode(qint64 campaign, const QString& code, bool used = false) {
        return insert(
            QStringLiteral(
                "INSERT INTO PACKAGETOUR_CAMPAIGN_CODE (PORTALID, CAMPAIGNID, CODE, ISUSED) "
                "VALUES (?1, ?2, ?3, ?4)"),
            {kPortal, campaign, code, used ? 1 : 0});
    }

    // A basket profile as the booth appends it; returns its UID (no braces, as the booth holds it).
    QString addBasketProfile() {
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        insert(QStringLiteral("INSERT INTO BASKET_PROFILE (UID, PORTALID, STATUS, BASKETTOTAL) "
                              "VALUES (?1, ?2, 3, 0)"),
               {u'{' + uid + u'}', kPortal});
        return uid;
    }

    // The completion as the booth calls it, with `extra` overriding or adding parameters.
    ResultSet complete(const QString& session, qint64 tour, const QString& peopleXml, int adults,
                       int children, double amount, const QList<ProcParam>& extra = {}) {
        QList<ProcParam> p = {{QStringLiteral("@BASKETPROFILEID"), addBasketProfile()},
                              {QStringLiteral("@_PEOPLEXML"), peopleXml},
                              {QStringLiteral("@FORDATE"), QDateTime(visitDate, QTime(10, 0))},
                              {QStringLiteral("@SESSION"), session},
                              {QStringLiteral("@TOURID"), tour},
                              {QStringLiteral("@ADULT"), adults},
                              {QStringLiteral("@CHILDCOUNT"), children},
                              {QStringLiteral("@BABYCOUNT"), 0},
                              {QStringLiteral("@SP1"), 0},
                              {QStringLiteral("@SP2"), 0},
                              {QStringLiteral("@CHARGED_AMOUNT"), amount},
                              {QStringLiteral("@PORTALSELLERID"), QVariant()},
                              {QStringLiteral("@PORTALID"), kPortal},
                              {QStringLiteral("@CHARGED_CURCODE"), QStringLiteral("TRY")},
                              {QStringLiteral("@SALETOTAL"), amount},
                              {QStringLiteral("@SALECURRENCY"), QStringLiteral("TRY")},
                              {QStringLiteral("@TCCITIZEN"), true},
                              {QStringLiteral("@TICKETTYPEID"), QVariant()},
                              {QStringLiteral("@MARKETID"), kDomestic},
                              {QStringLiteral("@CAMPAIGNID"), QVariant()},
                              {QStringLiteral("@CAMPAIGNCODE"), QString()},
                              {QStringLiteral("@SALECHANNEL"), 1},
                              {QStringLiteral("@PRINTEDNAME"), QVariant()},
                              {QStringLiteral("@PRINTEDPRICE"), QVariant()},
                              {QStringLiteral("@INCOMETYPE"), 2},
                              {QStringLiteral("@BOOTHNO"), 1}};
        for (const ProcParam& e : extra) {
            bool replaced = false;
            for (ProcParam& q : p)
                if (q.name == e.name) q.value = e.value, replaced = true;
            if (!replaced) p.append(e);
        }
        return db.callProcedure(QStringLiteral("SP_PORTAL_TOUR_COMPLETERES"), p);
    }

    tavro::testing::TempPark park;
    Connection db;
    sqlite3* h = nullptr;
    // The visit date of the booth's completions: a day ahead, as sales are.
    QDate visitDate = tavro::os::Clock::today().addDays(30);
};

// A routine test with a cashier logged in: `session` as the booth keeps it, `user` its user id.
class SessionTest : public RoutineTest {
  protected:
    void SetUp() override {
        RoutineTest::SetUp();
        session = openSession();
        user = scalar(QStringLiteral("SELECT USERID FROM PORTAL_SESSION WHERE ID = ?1"), {session})
                   .toLongLong();
    }

    QString session;
    qint64 user = 0;
};

// An attribute value as the booth writes it: every XML special character as a reference.
inline QString xmlValue(const QString& v) {
    QString out;
    for (QChar c : v) {
        switch (c.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '\'':
                out += QStringLiteral("&#39;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A ticket person in the booth's form.
inline QString ticketPerson(const QString& uid, const QString& type, double amount, int sort,
                            const QString& name = QStringLiteral("Ali")) {
    return QStringLiteral(
               "<PERSON         UID    ='%1'        TYPE   ='%2'        NAME   ='%3'"
               "        DEPART =''        AUTHOR =''        PERSON_TOTAL_AMOUNT='%4'"
               "        SORTORDER='%5'        SURNAME='Veli'></PERSON>")
        .arg(uid, type, xmlValue(name), QString::number(amount, 'f', 2))
        .arg(sort);
}

// A card person in the booth's form.
inline QString cardPerson(const QString& uid, const QString& idNo, const QString& cardNo,
                          double amount) {
    return QStringLiteral(
               "<PERSON UID='%1'        TYPE='ADULT'        NAME='Ayşe'        DEPART=''"
               "        AUTHOR=''        IDNO='%2'        EMAIL='a@b.c'        PHONE='555'"
               "        SURNAME='Kaya'        CARDNO='%3'        PERSON_TOTAL_AMOUNT='%4'"
               "        SORTORDER='1'        BIRTHDATE='1899-12-30'></PERSON>")
        .arg(uid, idNo, cardNo, QString::number(amount, 'f', 2));
}

inline QString newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
inline QString people(const QStringList& persons) {
    return QStringLiteral("<PEOPLE>") + persons.join(QString()) + QStringLiteral("</PEOPLE>");
}

}  // namespace routines_test
