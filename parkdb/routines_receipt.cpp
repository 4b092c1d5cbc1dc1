// The receipt lines of a stored sale and the refund of a ticket.
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "kit/sql/sqlite.h"
#include "parkdb/routines_util.h"

namespace tavro::parkdb::detail {

namespace {

using namespace tavro::sql;

// Line forms of the receipt list (its GRUP column), which tell the booth how to send a row to the
// register: 1 card (PLU, amount); 2 ticket (PLU, quantity x price); 3 ticket whose service-fee part
// goes to PLU 3 (PLU, quantity x 8.50), then (3, the rest); 4 other goods (PLU, amount). The row's
// own product, booth and unit price decide, so a reprint elsewhere prints what the selling booth
// printed.
enum LineForm { kCardLine = 1, kPlainLine = 2, kFeeSplitLine = 3, kGoodsLine = 4 };
constexpr qint64 kFeePartCents = 850;
// The booth splits a sale into receipts of at most this much; a row stays below it when it can.
constexpr qint64 kReceiptSplitCents = 119500;
bool boothWithoutFeeSplit(qint64 booth) {
    return booth == 40 || booth == 41 || booth == 1053 || booth == 1453;
}

qint64 cents(double amount) { return std::llround(amount * 100.0); }

struct Line {
    int plu = 0;
    bool card = false;
    bool reprint = false;
    qint64 booth = 0;
    qint64 unitCents = 0;
    int quantity = 0;
    qint64 totalCents = 0;
    qint64 cash = 0, cardPay = 0, open = 0;  // cents

    bool sameKind(const Line& o) const {
        return plu == o.plu && card == o.card && booth == o.booth && reprint == o.reprint &&
               unitCents == o.unitCents;
    }
    int form() const {
        if (card) return kCardLine;
        if (plu != 1) return kGoodsLine;
        return !boothWithoutFeeSplit(booth) && unitCents > kFeePartCents ? kFeeSplitLine
                                                                         : kPlainLine;
    }
};

// Receipt lines of operation @OPERATIONID: the live guests of its live reservations, one line per
// product department, card flag, booth and unit price, in the order of the reservations. A line
// grows only while it stays within one split receipt (1195 TL), so that a split sale divides
// between its persons; a single person above that is a line of its own. Lines of amount 0 come
// last. The operation's payments (stored on its first reservation) are handed to the lines in
// order, open account first, then card, then cash, so each line's shares add up to its amount, a
// receipt made of whole lines is fully paid, and the first line carries the open account when
// the sale has one; what is paid beyond the lines stays on the last line. An unknown operation
// has no lines.
ResultSet spResListReceipt(ProcedureCall& call) {
    sqlite3* db = call.db;
    ResultSet rs;
    rs.addColumn(QStringLiteral("PLU"), QMetaType::Int);
    rs.addColumn(QStringLiteral("RECEIPT_NO"), QMetaType::LongLong);
    rs.addColumn(QStringLiteral("KARTMI"), QMetaType::Bool);
    rs.addColumn(QStringLiteral("REPRINT_RECEIPT"), QMetaType::Bool);
    rs.addColumn(QStringLiteral("BOOTHNO"), QMetaType::Int);
    rs.addColumn(QStringLiteral("MIKTAR"), QMetaType::Int);
    rs.addColumn(QStringLiteral("FIYAT"), QMetaType::Double);
    rs.addColumn(QStringLiteral("PAYCASH"), QMetaType::Double);
    rs.addColumn(QStringLiteral("PAYCARD"), QMetaType::Double);
    rs.addColumn(QStringLiteral("TUTAR"), QMetaType::Double);
    rs.addColumn(QStringLiteral("PAYOPEN"), QMetaType::Double);
    rs.addColumn(QStringLiteral("PORTALSELLERID"), QMetaType::LongLong);
    rs.addColumn(QStringLiteral("GRUP"), QMetaType::Int);

    const auto op = toInt(call.arg(QStringLiteral("@OPERATIONID")));
    if (!op) return rs;

    // Guests of live reservations; a reservation without guest rows counts its persons.
    const ResultSet src = lite::cachedQuery(
        db,
        QStringLiteral(
            "SELECT R.ID, IFNULL(T.PLU, 0), IFNULL(T.ISCARDREQUIRED, 0), IFNULL(R.REPRINT_RECEIPT, "
            "0), "
            "IFNULL(R.BOOTHNO, 0), G.PERSON_AMOUNT, G.ID, "
            "MAX(1, IFNULL(R.ADULT, 0) + IFNULL(R.CHILD, 0) + IFNULL(R.BABY, 0)), IFNULL(R.TOTAL, "
            "0) "
            "FROM PACKAGETOUR_RESERVATION R JOIN PACKAGETOUR T ON T.ID = R.PACKAGETOURID "
            "LEFT JOIN PACKAGETOUR_RESERVATION_GUEST G ON G.RESID = R.ID "
            "WHERE R.OPERATIONID = ?1 AND IFNULL(R.ISDELETED, 0) = 0 AND IFNULL(R.RESSTATEID, 0) = "
            "0 "
            "AND (G.ID IS NULL OR IFNULL(G.ISDELETED, 0) = 0) ORDER BY R.ID, G.SORTORDER, G.ID"),
        {*op});
    QList<Line> lines;
    auto add = [&](const Line& l) {
        for (Line& x : lines) {
            if (x.sameKind(l) && x.totalCents + l.totalCents <= kReceiptSplitCents) {
                x.quantity += l.quantity;
                x.totalCents += l.totalCents;
                return;
            }
        }
        lines.append(l);
    };
    for (int i = 0; i < src.rowCount(); ++i) {
        Line l;
        l.plu = src.value(i, 1).toInt();
        l.card = src.value(i, 2).toLongLong() != 0;
        l.reprint = src.value(i, 3).toLongLong() != 0;
        l.booth = src.value(i, 4).toLongLong();
        if (!src.value(i, 6).isNull()) {
            l.quantity = 1;
            l.unitCents = l.totalCents = cents(src.value(i, 5).toDouble());
            add(l);
        } else {
            // Without guest rows the persons share the reservation's amount, each a line's worth.
            const int persons = src.value(i, 7).toInt();
            const qint64 total = cents(src.value(i, 8).toDouble());
            for (int p = 0; p < persons; ++p) {
                l.quantity = 1;
                // Kuruş that do not divide evenly go one each to the first persons.
                l.unitCents = l.totalCents = total / persons + (p < total % persons ? 1 : 0);
                add(l);
            }
        }
    }
    std::stable_partition(lines.begin(), lines.end(),
                          [](const Line& l) { return l.totalCents > 0; });

    const ResultSet pay = lite::cachedQuery(
        db,
        QStringLiteral("SELECT IFNULL(SUM(PAYMENTCASH), 0), IFNULL(SUM(PAYMENTCARD), 0), "
                       "IFNULL(SUM(PAYMENTOPEN), 0), "
                       "(SELECT PORTALSELLERID FROM PACKAGETOUR_RESERVATION WHERE OPERATIONID = ?1 "
                       "ORDER BY (ID <> ?1), ID LIMIT 1) "
                       "FROM PACKAGETOUR_RESERVATION WHERE OPERATIONID = ?1"),
        {*op});
    qint64 cash = cents(pay.value(0, 0).toDouble()), card = cents(pay.value(0, 1).toDouble()),
           open = cents(pay.value(0, 2).toDouble());
    for (Line& l : lines) {
        qint64 due = l.totalCents;
        for (auto [pool, share] :
             {std::pair{&open, &l.open}, {&card, &l.cardPay}, {&cash, &l.cash}}) {
            const qint64 take = std::clamp<qint64>(due, 0, std::max<qint64>(0, *pool));
            *share += take;
            *pool -= take;
            due -= take;
        }
    }
    if (!lines.isEmpty()) {
        lines.last().cash += std::max<qint64>(0, cash);
        lines.last().cardPay += std::max<qint64>(0, card);
        lines.last().open += std::max<qint64>(0, open);
    }

    const QVariant seller = pay.value(0, 3);
    for (const Line& l : lines) {
        rs.rows.append({l.plu, *op, l.card, l.reprint, int(l.booth), l.quantity,
                        l.unitCents / 100.0, l.cash / 100.0, l.cardPay / 100.0,
                        l.totalCents / 100.0, l.open / 100.0,
                        seller.isNull() ? QVariant() : QVariant(seller.toLongLong()), l.form()});
    }
    return rs;
}

ResultSet message(ProcedureCall& call, int code, const QString& text) {
    call.returnValue = code;
    ResultSet rs;
    rs.addColumn(QStringLiteral("MSJ"), QMetaType::QString);
    rs.rows.append({text});
    return rs;
}

// Refund of one guest row (@TICKETID): the ticket is marked deleted and disabled with the reason,
// so it leaves the live lists; its reservation loses the person and the amount, the product gets
// the seat back, and the operation's stored payments shrink by the amount (cash first, then card,
// then open account). A reservation without live guests is closed (RESSTATEID 2). Refusals
// (unknown, refunded or used ticket, no reason, unknown user) come before any write; the text is
// in MSJ.
// The caller's savepoint undoes a call that fails half-way.
ResultSet spCancelReservation(ProcedureCall& call) {
    sqlite3* db = call.db;
    const auto ticket = toInt(call.arg(QStringLiteral("@TICKETID")));
    if (!ticket) return message(call, 1, QStringLiteral("İade edilecek bilet belirtilmedi."));
    const ResultSet g = lite::cachedQuery(
        db,
        QStringLiteral(
            "SELECT G.RESID, IFNULL(G.ISDELETED, 0), IFNULL(G.PERSON_AMOUNT, 0), G.TYPE, "
            "IFNULL(R.OPERATIONID, R.ID), R.PACKAGETOURID FROM PACKAGETOUR_RESERVATION_GUEST G "
            "JOIN PACKAGETOUR_RESERVATION R ON R.ID = G.RESID WHERE G.ID = ?1"),
        {*ticket});
    if (g.isEmpty()) return message(call, 1, QStringLiteral("Bilet bulunamadı!"));
    if (g.value(0, 1).toLongLong() != 0)
        return message(call, 1, QStringLiteral("Bu bilet daha önce iade edilmiş!"));
    // A ticket that has let its holder in has been used: its money is not paid back.
    if (!lite::cachedScalar(db,
                            QStringLiteral("SELECT 1 FROM PACKAGETOUR_RESERVATION_GUEST_PASSLOG "
                                           "WHERE RESGUESTID = ?1 LIMIT 1"),
                            {*ticket})
             .isNull())
        return message(call, 1, QStringLiteral("Turnikeden geçmiş bilet iade edilemez!"));
    const QString reason = toText(call.arg(QStringLiteral("@REASON")));
    if (reason.isEmpty()) return message(call, 1, QStringLiteral("İade nedeni yazılmalıdır."));
    const auto user = toInt(call.arg(QStringLiteral("@STDUSERID")));
    if (!user ||
        lite::cachedScalar(db, QStringLiteral("SELECT 1 FROM STDUSER WHERE ID = ?1"), {*user})
            .isNull())
        return message(call, 1, QStringLiteral("İadeyi yapan kullanıcı bulunamadı!"));

    const qint64 resId = g.value(0, 0).toLongLong();
    const double amount = g.value(0, 2).toDouble();
    const QString type = g.value(0, 3).toString().trimmed().toUpper();
    const qint64 op = g.value(0, 4).toLongLong();

    lite::cachedExec(
        db,
        QStringLiteral("UPDATE PACKAGETOUR_RESERVATION_GUEST SET ISDELETED = 1, ISDISABLED = 1, "
                       "DISABLE_REASON = ?2, LASTUPUSERID = ?3, LASTUPDATE = ?4 WHERE ID = ?1"),
        {*ticket, reason, *user, nowText()});
    const char* countColumn = type == QLatin1String("CHILD")   ? "CHILD"
                              : type == QLatin1String("BABY")  ? "BABY"
                              : type == QLatin1String("ADULT") ? "ADULT"
                                                               : nullptr;
    QString setCount;
    if (countColumn)
        setCount =
            QStringLiteral(", %1 = MAX(0, IFNULL(%1, 0) - 1)").arg(QLatin1String(countColumn));
    lite::cachedExec(
        db,
        QStringLiteral(
            "UPDATE PACKAGETOUR_RESERVATION SET SALETOTAL = MAX(0, IFNULL(SALETOTAL, 0) - ?2), "
            "RESPRICE_LAST = MAX(0, IFNULL(RESPRICE_LAST, 0) - ?2)"
            "%1, LASTUPDATE_DATE = ?3, UPDATEUSER = ?4, "
            "RESSTATEID = CASE WHEN EXISTS (SELECT 1 FROM PACKAGETOUR_RESERVATION_GUEST "
            "WHERE RESID = ?1 AND IFNULL(ISDELETED, 0) = 0) THEN RESSTATEID ELSE 2 END "
            "WHERE ID = ?1")
            .arg(setCount),
        {resId, amount, nowText(), *user});
    lite::cachedExec(
        db,
        QStringLiteral(
            "UPDATE PACKAGETOUR SET RESCOUNT = MAX(0, IFNULL(RESCOUNT, 0) - 1) WHERE ID = ?1"),
        {g.value(0, 5)});

    // The refund is paid out of what the sale took, in the order cash, card, open account.
    qint64 left = cents(amount);
    const ResultSet payers = lite::cachedQuery(
        db,
        QStringLiteral(
            "SELECT ID, IFNULL(PAYMENTCASH, 0), IFNULL(PAYMENTCARD, 0), IFNULL(PAYMENTOPEN, 0) "
            "FROM PACKAGETOUR_RESERVATION WHERE OPERATIONID = ?1 OR ID = ?1 ORDER BY ID"),
        {op});
    for (int i = 0; i < payers.rowCount() && left > 0; ++i) {
        qint64 p[3] = {cents(payers.value(i, 1).toDouble()), cents(payers.value(i, 2).toDouble()),
                       cents(payers.value(i, 3).toDouble())};
        bool changed = false;
        for (qint64& v : p) {
            const qint64 take = std::clamp<qint64>(left, 0, std::max<qint64>(0, v));
            if (take == 0) continue;
            v -= take;
            left -= take;
            changed = true;
        }
        if (changed)
            lite::cachedExec(
                db,
                QStringLiteral(
                    "UPDATE PACKAGETOUR_RESERVATION SET PAYMENTCASH = ?2, PAYMENTCARD = ?3, "
                    "PAYMENTOPEN = ?4 WHERE ID = ?1"),
                {payers.value(i, 0), p[0] / 100.0, p[1] / 100.0, p[2] / 100.0});
    }
    return message(call, 0,
                   QStringLiteral("İade işlemi tamamlandı. İade tutarı: %1 TL")
                       .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(amount, 'f', 2)));
}

}  // namespace

void addReceiptRoutines(RoutineRegistry& registry) {
    registry.addProcedure({QStringLiteral("SP_RES_LIST_RECEIPT"),
                           {QStringLiteral("@OPERATIONID")},
                           spResListReceipt,
                           true});
    registry.addProcedure(
        {QStringLiteral("SP_CANCEL_PACKAGETOUR_RESERVATION"),
         {QStringLiteral("@TICKETID"), QStringLiteral("@OPERATIONID"), QStringLiteral("@RESID"),
          QStringLiteral("@REASON"), QStringLiteral("@STDUSERID"), QStringLiteral("@BOOTHNO")},
         spCancelReservation});
}

}  // namespace tavro::parkdb::detail
