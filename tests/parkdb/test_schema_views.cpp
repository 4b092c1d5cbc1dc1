// The ticket and card views: rows, computed columns, and comparisons as the client writes them.
#include <gtest/gtest.h>

#include "kit/sql/sqlite.h"
#include "tests/support/temppark.h"

using namespace tavro;
using tavro::testing::RawDb;
using tavro::testing::TempPark;

namespace {

// Checks what the ticket and card views compute from reservations, guests and passes, and that
// conditions on them find the right rows through the indexes. A test builds its rows in the order
// addRes, addGuest, addPass, as each refers to the one before, then reads the views back with
// query, count or plan. The helpers share one raw database handle on a temporary park that already
// holds demo rows, so row counts are narrowed to the test's own ids or keys. Fixed dates in
// January 2030 keep the expected values independent of the day of the run.
class Views : public ::testing::Test {
  protected:
    TempPark park;
    // Must stay below park: members are initialised in declaration order and this one needs
    // park.file(). On destruction the handle goes first, while the park still exists.
    RawDb db{park.file()};

    // A reservation of portal 282 for `tour` sold by user 4 (demo "Kader Kasiyer"); `extra` sets
    // more columns ("ISDELETED = 1, TOURSTART = '2030-01-05'").
    void addRes(qint64 id, int tour, const QString& extra = {}) {
        // ?1 fills both ID and OPERATIONID. The PNR is T plus the last five digits of the id,
        // zero-padded, so 5001 gives T05001. CREATIONDATE holds a bare day and CREATION_DATE the
        // same day at 15:30, a difference the date test depends on.
        db.exec(
            QStringLiteral("INSERT INTO PACKAGETOUR_RESERVATION (ID, PORTALID, PNR, OPERATIONID, "
                           "PACKAGETOURID, CREATORID, ADULT, CHILD, SALECHANNEL, TOURSTART, "
                           "CREATIONDATE, CREATION_DATE) VALUES (?1, 282, ?2, ?1, ?3, 4, 2, 1, "
                           "1, '2030-01-05', '2030-01-04', '2030-01-04 15:30:00.000')"),
            {id, QStringLiteral("T%1").arg(id % 100000, 5, 10, QLatin1Char('0')), tour});
        // The text is pasted into the SET list as SQL after the insert, so it can override a
        // default such as PORTALID, and string values must bring their own quotes. An empty one
        // skips the update, which would be a syntax error without a column.
        if (!extra.isEmpty())
            db.exec(
                QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET %1 WHERE ID = ?1").arg(extra),
                {id});
    }
    void addGuest(qint64 id, qint64 res, const QString& uid, const QString& extra = {}) {
        // SORTORDER is the guest id minus ten times the reservation id, so a guest id must be the
        // reservation id followed by one digit: 50012 of reservation 5001 gives 50012 - 50010 = 2.
        // The ticket view shows this number as SERINO.
        db.exec(QStringLiteral("INSERT INTO PACKAGETOUR_RESERVATION_GUEST (ID, RESID, UID, NAME, "
                               "SURNAME, TYPE, SORTORDER) VALUES (?1, ?2, ?3, 'Ada', 'Deniz', "
                               "'ADULT', ?1 - ?2 * 10)"),
                {id, res, uid});
        if (!extra.isEmpty())
            db.exec(QStringLiteral("UPDATE PACKAGETOUR_RESERVATION_GUEST SET %1 WHERE ID = ?1")
                        .arg(extra),
                    {id});
    }
    // One guest may get several passes, in whatever order of time; the view has to pick the
    // latest.
    void addPass(qint64 guest, const char* time, int turnstile) {
        db.exec(QStringLiteral("INSERT INTO PACKAGETOUR_RESERVATION_GUEST_PASSLOG (RESGUESTID, "
                               "LOGTIME, TURNSTILENO) VALUES (?1, ?2, ?3)"),
                {guest, QString::fromLatin1(time), turnstile});
    }
    // Returns the first value as an int, so it can also read a single numeric column, as the
    // blacklist test does.
    int count(const QString& sql, const QVariantList& args = {}) {
        return db.scalar(sql, args).toInt();
    }
    // EXPLAIN QUERY PLAN describes the access path without running the statement. The description
    // is the last column of a row, and the newline after it lets a caller match the end of a step.
    // A query with ?1 gets one dummy argument and others get none, so the argument count fits.
    QString plan(const QString& sql) {
        QString out;
        const QVariantList args =
            sql.contains(QLatin1String("?1")) ? QVariantList{QStringLiteral("X")} : QVariantList{};
        for (const auto& row : db.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, args).rows)
            out += row.last().toString() + u'\n';
        return out;
    }
};

// Written in braces and capitals and containing letters, so removing the braces or lowering the
// case really changes the text.
const char* const kUid = "{6A2B0C1D-AAAA-4BBB-8CCC-0123456789AB}";

}  // namespace

TEST_F(Views, TicketListComputesUseStateValidityAndLastPassage) {
    // Four guests of one reservation cover the combinations of passed or not and disabled or not.
    // KKARTNO is set for the MCARDNO check at the end.
    addRes(5001, 4920, QStringLiteral("KKARTNO = '4111111111111234'"));
    addGuest(50011, 5001, QStringLiteral("{00000000-0000-4000-8000-000000050011}"));
    addGuest(50012, 5001, QStringLiteral("{00000000-0000-4000-8000-000000050012}"),
             QStringLiteral("VALIDEND = '2030-01-09 00:00:00.000', ISDISABLED = NULL"));
    // The latest pass, 12:00 at turnstile 7, is neither the first nor the last one added, so
    // picking by insertion order would give turnstile 3 or 5 instead.
    addPass(50012, "2030-01-05 10:00:00.000", 3);
    addPass(50012, "2030-01-05 12:00:00.000", 7);
    addPass(50012, "2030-01-05 11:00:00.000", 5);
    addGuest(50013, 5001, QStringLiteral("{00000000-0000-4000-8000-000000050013}"),
             QStringLiteral("ISDISABLED = 1"));
    addPass(50013, "2030-01-05 09:00:00.000", 1);
    addGuest(50014, 5001, QStringLiteral("{00000000-0000-4000-8000-000000050014}"),
             QStringLiteral("ISDISABLED = 1"));

    struct Case {
        qint64 guest;
        int used;
        const char* state;
        QVariant turnstile;
        QVariant passedAt;
        const char* validEnd;
    };
    // Being disabled outranks being used: 50013 has passed, so KULLANILDI is 1, yet its state is
    // 'Pasif'. A NULL flag, as on 50012, counts as not disabled. VALIDEND is the guest's own value
    // with its time part if there is one, otherwise the reservation's TOURSTART, a bare day.
    const Case cases[] = {
        {50011, 0, "Aktif", QVariant(), QVariant(), "2030-01-05"},
        {50012, 1, "Kullanıldı", 7, QDateTime(QDate(2030, 1, 5), QTime(12, 0)),
         "2030-01-09 00:00:00.000"},
        {50013, 1, "Pasif", 1, QDateTime(QDate(2030, 1, 5), QTime(9, 0)), "2030-01-05"},
        {50014, 0, "Pasif", QVariant(), QVariant(), "2030-01-05"},
    };
    for (const Case& c : cases) {
        const auto rs =
            db.query(QStringLiteral("SELECT * FROM VW_TOURTICKETLIST WHERE ID = ?1"), {c.guest});
        ASSERT_EQ(rs.rowCount(), 1) << c.guest;
        EXPECT_EQ(rs.value(0, QStringLiteral("KULLANILDI")).toInt(), c.used) << c.guest;
        EXPECT_EQ(rs.value(0, QStringLiteral("BILETDURUMU")).toString(), QString::fromUtf8(c.state))
            << c.guest;
        // Compared as text, so a guest without a pass matches through the empty string of an
        // invalid QVariant, and turnstile 7 matches as "7".
        EXPECT_EQ(rs.value(0, QStringLiteral("TURNIKE")).toString(), c.turnstile.toString())
            << c.guest;
        // The pass columns come straight from the pass row, so they keep their declared types.
        EXPECT_EQ(rs.value(0, QStringLiteral("GECISZAMANI")), c.passedAt) << c.guest;
        EXPECT_EQ(rs.value(0, QStringLiteral("VALIDEND")).toString(),
                  QString::fromLatin1(c.validEnd))
            << c.guest;
    }
    // Guest 50012 also serves for the columns that don't depend on passes: user 4 gives FULLNAME,
    // ADULT 2 and CHILD 1 give the two totals, SORTORDER gives SERINO 2, and MCARDNO keeps the
    // last four digits of KKARTNO.
    const auto rs = db.query(QStringLiteral("SELECT * FROM VW_TOURTICKETLIST WHERE ID = 50012"));
    EXPECT_EQ(rs.value(0, QStringLiteral("FULLNAME")).toString(), QStringLiteral("Kader Kasiyer"));
    EXPECT_EQ(rs.value(0, QStringLiteral("TOPLAMYETISKIN")).toInt(), 2);
    EXPECT_EQ(rs.value(0, QStringLiteral("TOPLAMCOCUK")).toInt(), 1);
    EXPECT_EQ(rs.value(0, QStringLiteral("SERINO")).toInt(), 2);
    EXPECT_EQ(rs.value(0, QStringLiteral("NAMESURNAME")).toString(), QStringLiteral("Ada Deniz"));
    EXPECT_EQ(rs.value(0, QStringLiteral("MCARDNO")).toString(), QStringLiteral("1234"));
    EXPECT_EQ(rs.value(0, QStringLiteral("TICKETTYPE")).toString(), QStringLiteral("Standart"));
    EXPECT_EQ(rs.value(0, QStringLiteral("TOURNAME")).toString(),
              QStringLiteral("Günlük Giriş Bileti"));
}

TEST_F(Views, OnlyLiveReservationsOfThePortalAreListed) {
    db.exec(
        QStringLiteral("INSERT INTO PACKAGETOUR (ID, PORTALID, NAME, PLU, ISCARDREQUIRED) "
                       "VALUES (5999, 282, 'Eski Ürün', 1, NULL)"));
    struct Case {
        int tour;
        const char* extra;
        bool inTickets, inCards;
    };
    // The rejected rows of tour 4920 each change one column of the accepted first row, so a
    // failure points at one condition. NULL in ISDELETED and RESSTATEID does not hide a
    // reservation. Tour 4930 goes to the card list, also with ticket type 89, while 4926 with type
    // 84 appears in neither list.
    const Case cases[] = {
        {4920, "", true, false},
        {4920, "ISDELETED = NULL, RESSTATEID = NULL", true, false},
        {5999, "", true, false},  // ISCARDREQUIRED NULL counts as a ticket
        {4920, "ISDELETED = 1", false, false},
        {4920, "RESSTATEID = 2", false, false},
        {4920, "CLONEDFROMID = 17", false, false},
        {4920, "PORTALID = 999", false, false},
        {4930, "", false, true},
        {4930, "TICKETTYPEID = 89", false, true},
        {4926, "TICKETTYPEID = 84", false, false},
        {4930, "ISDELETED = 1", false, false},
    };
    // A new reservation for each case keeps the counts apart. The first has id 6001, guest 60011
    // and a UID ending in 000000006001.
    qint64 id = 6000;
    for (const Case& c : cases) {
        ++id;
        addRes(id, c.tour, QString::fromLatin1(c.extra));
        addGuest(id * 10 + 1, id,
                 QStringLiteral("{00000000-0000-4000-8000-%1}").arg(id, 12, 10, QLatin1Char('0')));
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM VW_TOURTICKETLIST WHERE RESID = ?1"), {id}),
            c.inTickets ? 1 : 0)
            << c.tour << " " << c.extra;
        // The same reservation is looked up in the other view as well, so a ticket that also
        // showed up among the cards would fail here.
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM VW_TOURCARDLIST WHERE RESID = ?1"), {id}),
            c.inCards ? 1 : 0)
            << c.tour << " " << c.extra;
    }
}

TEST_F(Views, CardListShowsTheMasterRecordsBlacklist) {
    db.exec(QStringLiteral(
        "INSERT INTO HOTEL_GUEST (ID, BLACKLIST) VALUES (701, 1), (702, NULL), (703, 0)"));
    addRes(7000, 4930);
    struct Case {
        qint64 guest;
        QVariant hotelGuest;
        int blacklist;
    };
    // Only the first guest is blacklisted. The others read 0 for different reasons: the master
    // flag is NULL, the flag is 0, no master record is linked, or GUESTID is 799, which the insert
    // above does not create.
    const Case cases[] = {
        {70001, 701, 1}, {70002, 702, 0}, {70003, 703, 0}, {70004, QVariant(), 0}, {70005, 799, 0}};
    for (const Case& c : cases) {
        addGuest(
            c.guest, 7000,
            QStringLiteral("{00000000-0000-4000-8000-%1}").arg(c.guest, 12, 10, QLatin1Char('0')));
        // GUESTID is bound as ?2 instead of being pasted in through addGuest's extra text, so the
        // numbers and the empty QVariant go through one statement.
        db.exec(
            QStringLiteral("UPDATE PACKAGETOUR_RESERVATION_GUEST SET GUESTID = ?2 WHERE ID = ?1"),
            {c.guest, c.hotelGuest});
        EXPECT_EQ(
            count(QStringLiteral("SELECT BLACKLIST FROM VW_TOURCARDLIST WHERE ID = ?1"), {c.guest}),
            c.blacklist)
            << c.guest;
    }
    // The client filters the flag with a quoted literal.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM VW_TOURCARDLIST WHERE RESID = 7000 AND BLACKLIST = '1'")),
              1);
}

// GUID texts compare equal with or without braces and in any letter case, in tables and views.
TEST_F(Views, GuidComparisonIgnoresBracesAndCase) {
    addRes(8000, 4920);
    addGuest(80001, 8000, QString::fromLatin1(kUid));
    db.exec(
        QStringLiteral(
            "INSERT INTO PACKAGETOUR_RESERVATION_TEMPDATA (GUESTUID, PHOTO) VALUES (?1, x'FF')"),
        {QString::fromLatin1(kUid)});
    const QString bare = QString::fromLatin1(kUid).mid(1, 36);
    // As stored, without braces, without braces in lower case, and in braces in lower case: braces
    // and case vary separately and together.
    const QStringList forms = {QString::fromLatin1(kUid), bare, bare.toLower(),
                               u'{' + bare.toLower() + u'}'};
    for (const QString& f : forms) {
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM VW_TOURTICKETLIST WHERE UID = ?1"), {f}), 1)
            << f.toStdString();
        // Here the GUID is a literal inside the statement, while the queries before and after bind
        // it, so both ways of passing a key are covered.
        EXPECT_EQ(count(QStringLiteral(
                            "SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST WHERE UID = '%1'")
                            .arg(f)),
                  1)
            << f.toStdString();
        EXPECT_EQ(
            count(QStringLiteral(
                      "SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_TEMPDATA WHERE GUESTUID = ?1"),
                  {f}),
            1)
            << f.toStdString();
    }
    // The last digit is C instead of B. A comparison loose enough to match this key would mix up
    // guests.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST WHERE UID = ?1"),
              {bare.left(35) + u'C'}),
        0);
    // The joins of the print query match the brace-less photo key against the guest key.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION_GUEST G JOIN "
                                   "PACKAGETOUR_RESERVATION_TEMPDATA D ON D.GUESTUID = G.UID "
                                   "WHERE G.ID = 80001")),
              1);
    // SQLite uses an index for an equality only if the index has the collation of the comparison,
    // so the name in the plan shows that ignoring braces and case does not cost a table scan.
    EXPECT_TRUE(plan(QStringLiteral("SELECT * FROM PACKAGETOUR_RESERVATION_GUEST WHERE UID = ?1"))
                    .contains(QLatin1String("IX_GUEST_UID")));
}

// Integer, boolean and computed integer columns compare equal to quoted literals.
TEST_F(Views, QuotedLiteralsCompareAsNumbers) {
    // The single guest 90002 gets SERINO 2 from its id, and its one pass gives TURNIKE 12 and
    // KULLANILDI 1.
    addRes(9000, 4920);
    addGuest(90002, 9000, QStringLiteral("{00000000-0000-4000-8000-000000090002}"));
    addPass(90002, "2030-01-05 10:00:00.000", 12);
    // SQLite converts a quoted literal for a declared integer column, but a computed expression
    // has no type affinity, and there a plain 1 = '1' is false. The conditions mix both kinds of
    // column, and each must still find the one guest.
    const char* const conditions[] = {
        "RESID = '9000'",         "ID = '90002'",      "KULLANILDI = '1'",
        "TURNIKE = '12'",         "SERINO = '2'",      "ISDISABLED = '0'",
        "TOPLAMYETISKIN = '2'",   "SALECHANNEL = '1'", "CREATORID = '4'",
        "PACKAGETOURID = '4920'", "KULLANILDI = 1",    "RESID = '9000' AND KULLANILDI <> '0'"};
    for (const char* cond : conditions)
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM VW_TOURTICKETLIST WHERE RESID = 9000 AND ") +
                  QString::fromLatin1(cond)),
            1)
            << cond;
    // The opposite value must find nothing, which shows that the quoted literal is really
    // compared.
    EXPECT_EQ(
        count(QStringLiteral(
            "SELECT COUNT(*) FROM VW_TOURTICKETLIST WHERE RESID = '9000' AND KULLANILDI = '0'")),
        0);
}

// A 'yyyy-mm-dd' literal against date-time columns behaves as SQL Server's conversion to midnight.
TEST_F(Views, DateLiteralsMatchWholeDays) {
    // Guest 91001 has its own VALIDEND with a midnight time. Guest 91002 falls back to the bare
    // TOURSTART and has the only pass.
    addRes(9100, 4920);
    addGuest(91001, 9100, QStringLiteral("{00000000-0000-4000-8000-000000091001}"),
             QStringLiteral("VALIDEND = '2030-01-09 00:00:00.000'"));
    addGuest(91002, 9100, QStringLiteral("{00000000-0000-4000-8000-000000091002}"));
    addPass(91002, "2030-01-05 10:00:00.000", 1);
    struct Case {
        const char* where;
        int rows;
    };
    // As raw text '2030-01-09 00:00:00.000' sorts after '2030-01-09', so a plain string comparison
    // would lose guest 91001 from the <= and BETWEEN cases. The creation dates belong to the
    // reservation, so they match both guests or neither. CREATION_DATE at 15:30 passes >= for its
    // own day but fails =, while the bare CREATIONDATE equals that day with or without a midnight
    // time.
    const Case cases[] = {
        {"VALIDEND = '2030-01-09'", 1},  // the guest's own date at midnight
        {"VALIDEND = '2030-01-05'", 1},  // falls back to the reservation's TOURSTART
        {"VALIDEND = '2030-01-05 00:00:00.000'", 1},
        {"VALIDEND = '2030-01-06'", 0},
        {"VALIDEND <= '2030-01-09'", 2},
        {"VALIDEND BETWEEN '2030-01-05' AND '2030-01-09'", 2},
        {"CREATION_DATE >= '2030-01-04'", 2},
        {"CREATION_DATE >= '2030-01-05'", 0},
        {"CREATION_DATE = '2030-01-04'", 0},  // 15:30 is not midnight
        {"CREATIONDATE = '2030-01-04'", 2},
        {"CREATIONDATE = '2030-01-04 00:00:00.000'", 2},  // a date-time parameter of that day
        {"GECISZAMANI >= '2030-01-05' AND GECISZAMANI < '2030-01-06'", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM VW_TOURTICKETLIST WHERE RESID = 9100 AND ") +
                  QString::fromLatin1(c.where)),
            c.rows)
            << c.where;
}

// The list and the searches must stay index lookups at a million guests.
TEST_F(Views, PlansUseTheIndexesThroughTheViews) {
    // TEMP B-TREE is SQLite's wording for a separate sort. Without one, rows come out already
    // ordered and LIMIT can stop after 100 instead of sorting the whole list first.
    const QString top = plan(
        QStringLiteral("SELECT * FROM VW_TOURTICKETLIST ORDER BY RESID DESC, SERINO LIMIT 100"));
    EXPECT_FALSE(top.contains(QLatin1String("TEMP B-TREE"))) << top.toStdString();
    const QString cards =
        plan(QStringLiteral("SELECT * FROM VW_TOURCARDLIST ORDER BY RESID DESC LIMIT 100"));
    EXPECT_FALSE(cards.contains(QLatin1String("TEMP B-TREE"))) << cards.toStdString();
    struct Case {
        const char* query;
        const char* index;
    };
    // The second text is what the plan must contain. A lookup by ID goes through the table's own
    // key, which SQLite reports as PRIMARY KEY and not by an index name.
    const Case cases[] = {
        {"SELECT * FROM VW_TOURTICKETLIST WHERE PNR = ?1 ORDER BY RESID DESC, SERINO",
         "IX_RES_PNR"},
        {"SELECT * FROM VW_TOURCARDLIST WHERE CARDNO = ?1 ORDER BY RESID DESC", "IX_GUEST_CARDNO"},
        {"SELECT * FROM VW_TOURCARDLIST WHERE IDNO = ?1 ORDER BY RESID DESC", "IX_GUEST_IDNO"},
        {"SELECT * FROM VW_TOURTICKETLIST WHERE UID = ?1", "IX_GUEST_UID"},
        {"SELECT * FROM VW_TOURTICKETLIST WHERE OPERATIONID = ?1", "IX_RES_OPERATION"},
        {"SELECT * FROM VW_TOURTICKETLIST WHERE ID = ?1", "PRIMARY KEY"},
    };
    for (const Case& c : cases) {
        const QString p = plan(QString::fromLatin1(c.query));
        EXPECT_TRUE(p.contains(QLatin1String(c.index))) << c.query << "\n" << p.toStdString();
        // The newline limits the match to a bare full scan of alias G; a scan through an index has
        // more words after the name.
        EXPECT_FALSE(p.contains(QLatin1String("SCAN G\n"))) << c.query << "\n" << p.toStdString();
    }
}
