// The receipt list of a stored sale and the refund of tickets.
#include "tests/parkdb/test_routines_fixture.h"

using namespace routines_test;

namespace {

class Receipt : public SessionTest {
  protected:
    // One sale as the booth completes it: the reservations share the first one's id as their
    // operation, and the payments sit on the first reservation.
    struct Group {
        qint64 tour;
        QStringList persons;
        double total;
    };
    qint64 sell(const QList<Group>& groups, double cash, double card, int booth = 1,
                double open = 0, const QVariant& seller = {}) {
        qint64 op = 0;
        for (const auto& [tour, persons, total] : groups) {
            QList<ProcParam> extra = {{QStringLiteral("@BOOTHNO"), booth},
                                      {QStringLiteral("@PORTALSELLERID"), seller}};
            const int children = int(persons.filter(QStringLiteral("'CHILD'")).size());
            const ResultSet rs = complete(session, tour, people(persons),
                                          int(persons.size()) - children, children, total, extra);
            const qint64 resId = rs.value(0, QStringLiteral("RESID")).toLongLong();
            EXPECT_GE(resId, 1) << rs.value(0, QStringLiteral("MESSAGE")).toString().toStdString();
            if (op == 0) {
                op = resId;
                lite::exec(
                    h,
                    QStringLiteral(
                        "UPDATE PACKAGETOUR_RESERVATION SET PAYMENTCASH = ?2, PAYMENTCARD = ?3, "
                        "PAYMENTOPEN = ?4 WHERE ID = ?1"),
                    {resId, cash, card, open});
            }
            lite::exec(
                h,
                QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET OPERATIONID = ?1 WHERE ID = ?2"),
                {op, resId});
        }
        return op;
    }

    ResultSet receipt(qint64 op) {
        return db.execute(QStringLiteral("EXEC SP_RES_LIST_RECEIPT :OPERATIONID"),
                          {{QStringLiteral("OPERATIONID"), op}});
    }

    QString refund(const QVariant& ticket,
                   const QString& reason = QStringLiteral("Müşteri vazgeçti"),
                   const QVariant& by = QVariant()) {
        return db
            .callProcedure(QStringLiteral("[SP_CANCEL_PACKAGETOUR_RESERVATION]"),
                           {{QStringLiteral("@RETURN_VALUE"), QVariant()},
                            {QStringLiteral("@TICKETID"), ticket},
                            {QStringLiteral("@OPERATIONID"), QVariant()},
                            {QStringLiteral("@RESID"), QVariant()},
                            {QStringLiteral("@REASON"), reason},
                            {QStringLiteral("@STDUSERID"), by.isNull() ? QVariant(user) : by},
                            {QStringLiteral("@BOOTHNO"), 1}})
            .value(0, QStringLiteral("MSJ"))
            .toString();
    }

    qint64 guestId(const QString& uid) {
        return scalar(QStringLiteral("SELECT ID FROM PACKAGETOUR_RESERVATION_GUEST WHERE UID = ?1"),
                      {uid})
            .toLongLong();
    }

    struct Line {
        int plu, qty, form;
        double price, amount;
        bool card;
    };
    // Lines of the list, plus the check every receipt relies on: each line's payment shares add
    // up to its amount when the sale is fully paid.
    QList<Line> lines(const ResultSet& rs, double* cash, double* card, double* open) {
        QList<Line> out;
        *cash = *card = *open = 0;
        for (int i = 0; i < rs.rowCount(); ++i) {
            auto v = [&](const char* c) { return rs.value(i, QString::fromLatin1(c)); };
            out.append({v("PLU").toInt(), v("MIKTAR").toInt(), v("GRUP").toInt(),
                        v("FIYAT").toDouble(), v("TUTAR").toDouble(), v("KARTMI").toBool()});
            *cash += v("PAYCASH").toDouble();
            *card += v("PAYCARD").toDouble();
            *open += v("PAYOPEN").toDouble();
            EXPECT_NEAR(v("PAYCASH").toDouble() + v("PAYCARD").toDouble() + v("PAYOPEN").toDouble(),
                        v("TUTAR").toDouble(), 0.001)
                << "line " << i;
        }
        return out;
    }
};

}  // namespace

TEST_F(Receipt, LinesPerDepartmentAndPriceWithPaymentsDivided) {
    const qint64 ticket = addProduct(QStringLiteral("Bilet"));
    const qint64 card = addProduct(QStringLiteral("Kart"), 2, true);
    const qint64 goods = addProduct(QStringLiteral("Tren"), 5);
    for (qint64 p : {ticket, card, goods}) priceCheaply(p);
    const qint64 op =
        sell({{ticket,
               {ticketPerson(newUid(), QStringLiteral("ADULT"), 100, 1),
                ticketPerson(newUid(), QStringLiteral("ADULT"), 100, 2),
                ticketPerson(newUid(), QStringLiteral("CHILD"), 8.50, 3)},
               208.5},
              {card,
               {cardPerson(newUid(), QStringLiteral("22222222220"), QStringLiteral("K9"), 250)},
               250},
              {goods, {ticketPerson(newUid(), QStringLiteral("ADULT"), 30, 1)}, 30}},
             /*cash=*/300, /*card=*/188.5);
    double cash, cardPaid, open;
    const QList<Line> l = lines(receipt(op), &cash, &cardPaid, &open);
    ASSERT_EQ(l.size(), 4);
    // Tickets above the fee part are split at a booth with the split; 8.50 is not.
    EXPECT_EQ(l[0].plu, 1);
    EXPECT_EQ(l[0].qty, 2);
    EXPECT_DOUBLE_EQ(l[0].price, 100);
    EXPECT_DOUBLE_EQ(l[0].amount, 200);
    EXPECT_EQ(l[0].form, 3);
    EXPECT_EQ(l[1].qty, 1);
    EXPECT_DOUBLE_EQ(l[1].amount, 8.5);
    EXPECT_EQ(l[1].form, 2);
    EXPECT_TRUE(l[2].card);
    EXPECT_EQ(l[2].plu, 2);
    EXPECT_EQ(l[2].form, 1);
    EXPECT_EQ(l[3].plu, 5);
    EXPECT_EQ(l[3].form, 4);
    EXPECT_NEAR(cash, 300, 0.001);
    EXPECT_NEAR(cardPaid, 188.5, 0.001);
    EXPECT_NEAR(open, 0, 0.001);

    EXPECT_TRUE(receipt(op + 100000).isEmpty());
}

TEST_F(Receipt, BoothsWithoutFeeSplitGetPlainLinesAndOpenAccountIsListed) {
    const qint64 ticket = addProduct(QStringLiteral("Bilet"));
    const qint64 tmpl = addTemplate(QStringLiteral("Ş"));
    const qint64 agency = addAgency(QStringLiteral("Cari"), tmpl, 0);
    priceCheaply(ticket, tmpl);
    const qint64 op = sell({{ticket,
                             {ticketPerson(newUid(), QStringLiteral("ADULT"), 20, 1),
                              ticketPerson(newUid(), QStringLiteral("ADULT"), 20, 2)},
                             40}},
                           0, 0, /*booth=*/40, /*open=*/40, agency);
    const ResultSet rs = receipt(op);
    double cash, card, open;
    const QList<Line> l = lines(rs, &cash, &card, &open);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].form, 2);
    EXPECT_NEAR(open, 40, 0.001);
    EXPECT_EQ(rs.value(0, QStringLiteral("PORTALSELLERID")).toLongLong(), agency);
}

TEST_F(Receipt, RefundTakesTheTicketOutOfTheSaleAndItsPayments) {
    const qint64 tour = addProduct(QStringLiteral("Bilet"), 1, false, 10);
    priceCheaply(tour);
    const QString a = newUid(), b = newUid();
    const qint64 op = sell({{tour,
                             {ticketPerson(a, QStringLiteral("ADULT"), 100, 1),
                              ticketPerson(b, QStringLiteral("CHILD"), 60, 2)},
                             160}},
                           /*cash=*/100, /*card=*/60);
    const qint64 ticketA = guestId(a);
    ASSERT_EQ(count(QStringLiteral("VW_TOURTICKETLIST"),
                    QStringLiteral("ID = ?1 AND BILETDURUMU = 'Aktif'"), {ticketA}),
              1);

    const QString msj = refund(ticketA);
    EXPECT_TRUE(msj.startsWith(QStringLiteral("İade işlemi tamamlandı"))) << msj.toStdString();
    EXPECT_TRUE(msj.contains(QStringLiteral("100,00"))) << msj.toStdString();
    EXPECT_EQ(count(QStringLiteral("PACKAGETOUR_RESERVATION_GUEST"),
                    QStringLiteral("ID = ?1 AND ISDELETED = 1 AND ISDISABLED = 1 AND "
                                   "DISABLE_REASON = 'Müşteri vazgeçti' "
                                   "AND LASTUPUSERID = ?2"),
                    {ticketA, user}),
              1);
    EXPECT_EQ(count(QStringLiteral("VW_TOURTICKETLIST"),
                    QStringLiteral("ID = ?1 AND BILETDURUMU = 'Aktif'"), {ticketA}),
              0);
    const ResultSet r = lite::query(
        h,
        QStringLiteral("SELECT TOTAL, ADULT, CHILD, PAYMENTCASH, PAYMENTCARD, RESSTATEID "
                       "FROM PACKAGETOUR_RESERVATION WHERE ID = ?1"),
        {op});
    EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 60);
    EXPECT_EQ(r.value(0, 1).toInt(), 0);
    EXPECT_EQ(r.value(0, 2).toInt(), 1);
    EXPECT_DOUBLE_EQ(r.value(0, 3).toDouble(), 0);  // cash is paid back first
    EXPECT_DOUBLE_EQ(r.value(0, 4).toDouble(), 60);
    EXPECT_EQ(r.value(0, 5).toInt(), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT RESCOUNT FROM PACKAGETOUR WHERE ID = ?1"), {tour}).toInt(),
        1);

    // The receipt of the sale now holds the child alone, fully paid.
    double cash, card, open;
    const QList<Line> l = lines(receipt(op), &cash, &card, &open);
    ASSERT_EQ(l.size(), 1);
    EXPECT_DOUBLE_EQ(l[0].amount, 60);

    // A refunded or unknown ticket is refused and nothing moves.
    EXPECT_EQ(refund(ticketA), QStringLiteral("Bu bilet daha önce iade edilmiş!"));
    EXPECT_EQ(refund(987654321), QStringLiteral("Bilet bulunamadı!"));
    EXPECT_EQ(refund(guestId(b), QString()), QStringLiteral("İade nedeni yazılmalıdır."));
    EXPECT_EQ(refund(guestId(b), QStringLiteral("x"), 0),
              QStringLiteral("İadeyi yapan kullanıcı bulunamadı!"));
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT TOTAL FROM PACKAGETOUR_RESERVATION WHERE ID = ?1"), {op})
            .toDouble(),
        60);

    // The last ticket closes the reservation: it leaves the lists and the receipt.
    EXPECT_TRUE(refund(guestId(b)).startsWith(QStringLiteral("İade işlemi tamamlandı")));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT RESSTATEID FROM PACKAGETOUR_RESERVATION WHERE ID = ?1"), {op})
            .toInt(),
        2);
    EXPECT_EQ(count(QStringLiteral("VW_TOURTICKETLIST"), QStringLiteral("RESID = ?1"), {op}), 0);
    EXPECT_TRUE(receipt(op).isEmpty());
}

TEST_F(Receipt, ATicketThatPassedTheTurnstileIsNotRefunded) {
    const qint64 tour = addProduct(QStringLiteral("Bilet"), 1, false, 10);
    priceCheaply(tour);
    const QString a = newUid();
    const qint64 op = sell({{tour, {ticketPerson(a, QStringLiteral("ADULT"), 100, 1)}, 100}},
                           /*cash=*/100, /*card=*/0);
    const qint64 ticket = guestId(a);
    lite::exec(h,
               QStringLiteral("INSERT INTO PACKAGETOUR_RESERVATION_GUEST_PASSLOG (RESGUESTID, "
                              "PORTALID, LOGTIME, TURNSTILENO) VALUES (?1, 282, ?2, 3)"),
               {ticket, QStringLiteral("2026-12-20 10:00:00.000")});
    EXPECT_EQ(refund(ticket), QStringLiteral("Turnikeden geçmiş bilet iade edilemez!"));
    const ResultSet r =
        lite::query(h,
                    QStringLiteral("SELECT R.TOTAL, R.PAYMENTCASH, G.ISDELETED, P.RESCOUNT FROM "
                                   "PACKAGETOUR_RESERVATION R JOIN PACKAGETOUR_RESERVATION_GUEST G "
                                   "ON G.RESID = R.ID JOIN PACKAGETOUR P ON P.ID = R.PACKAGETOURID "
                                   "WHERE G.ID = ?1"),
                    {ticket});
    EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 100);
    EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 100);
    EXPECT_EQ(r.value(0, 2).toInt(), 0);
    EXPECT_EQ(r.value(0, 3).toInt(), 1);
    double cash, card, open;
    EXPECT_EQ(lines(receipt(op), &cash, &card, &open).size(), 1);
}

// A line grows only while it fits one split receipt, so a split sale divides between persons;
// a person above the threshold is a line of its own.
TEST_F(Receipt, LinesStayWithinASplitReceipt) {
    const qint64 ride = addProduct(QStringLiteral("Tren"), 4);
    priceCheaply(ride);
    const qint64 op = sell({{ride,
                             {ticketPerson(newUid(), QStringLiteral("ADULT"), 500, 1),
                              ticketPerson(newUid(), QStringLiteral("ADULT"), 500, 2),
                              ticketPerson(newUid(), QStringLiteral("ADULT"), 500, 3),
                              ticketPerson(newUid(), QStringLiteral("ADULT"), 1300, 4)},
                             2800}},
                           /*cash=*/2800, /*card=*/0);
    double cash, card, open;
    const QList<Line> l = lines(receipt(op), &cash, &card, &open);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].qty, 2);
    EXPECT_DOUBLE_EQ(l[0].amount, 1000);
    EXPECT_EQ(l[1].qty, 1);
    EXPECT_DOUBLE_EQ(l[1].amount, 500);
    EXPECT_DOUBLE_EQ(l[2].amount, 1300);
    for (const Line& x : l) EXPECT_EQ(x.form, 4);
    EXPECT_NEAR(cash, 2800, 0.001);
}

// The booth decides open-account mode from the first line: it carries the open account, and a
// free line never comes first.
TEST_F(Receipt, TheFirstLineCarriesTheOpenAccountAndFreeLinesComeLast) {
    const qint64 ticket = addProduct(QStringLiteral("Bilet"));
    const qint64 tmpl = addTemplate(QStringLiteral("Ş"));
    const qint64 agency = addAgency(QStringLiteral("Cari"), tmpl, 0);
    addRate(ticket, {.seller = tmpl, .adult = 1.0, .child = 1.0, .sp2 = 0.0});
    const qint64 op = sell({{ticket,
                             {ticketPerson(newUid(), QStringLiteral("GUIDE"), 0, 1),
                              ticketPerson(newUid(), QStringLiteral("ADULT"), 100, 2),
                              ticketPerson(newUid(), QStringLiteral("ADULT"), 100, 3)},
                             200}},
                           /*cash=*/50, /*card=*/0, /*booth=*/7, /*open=*/150, agency);
    const ResultSet rs = receipt(op);
    double cash, card, open;
    const QList<Line> l = lines(rs, &cash, &card, &open);
    ASSERT_EQ(l.size(), 2);
    EXPECT_DOUBLE_EQ(l[0].amount, 200);
    EXPECT_EQ(l[0].form, 3);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("PAYOPEN")).toDouble(), 150);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("PAYCASH")).toDouble(), 50);
    EXPECT_DOUBLE_EQ(l[1].amount, 0);
    EXPECT_EQ(l[1].form, 2);
}
