// SalesWriter: finished sales written with prepared statements.
#include "parkdb/generator.h"

namespace tavro::parkdb::gen {

namespace {

using sql::lite::Stmt;

constexpr int kPortal = 282;

qint64 nextId(sqlite3* db, const char* table) {
    return sql::lite::scalar(
               db,
               QStringLiteral("SELECT IFNULL(MAX(ID), 0) + 1 FROM %1").arg(QLatin1String(table)))
        .toLongLong();
}

QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant orNull(qint64 v) { return v == 0 ? QVariant() : QVariant(v); }
QVariant midnightOrNull(const QDate& d) {
    return d.isValid() ? QVariant(dateTimeText(QDateTime(d, QTime(0, 0), Qt::UTC))) : QVariant();
}

void run(Stmt& st) {
    st.exec();
    st.reset();
}

}  // namespace

QString testCardNumber(qint64 n) {
    // 15 digits of the 4000 00.. test range, then the Luhn check digit.
    QString digits = QStringLiteral("4000%1").arg(n % 100000000000LL, 11, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        int d = digits.at(digits.size() - 1 - i).digitValue();
        if (i % 2 == 0) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        sum += d;
    }
    return digits + QString::number((10 - sum % 10) % 10);
}

QString pnrFor(qint64 id) {
    static const char kAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
    constexpr qint64 kBase = 31;
    constexpr qint64 kSpace = kBase * kBase * kBase * kBase * kBase * kBase;
    // Multiplying by a number prime to 31 permutes 0..31^6-1, so neighbouring IDs get unrelated
    // codes and no two IDs of the space share one.
    qint64 v = ((id % kSpace) * 387420489LL + 12345) % kSpace;
    QString out(6, u'A');
    for (int i = 5; i >= 0; --i) {
        out[i] = QLatin1Char(kAlphabet[v % kBase]);
        v /= kBase;
    }
    return out;
}

namespace {
// Digits of v, zero-padded to `width`, written backwards from `end`.
void digits(char* end, int v, int width) {
    for (int i = 0; i < width; ++i, v /= 10) *--end = char('0' + v % 10);
}
}  // namespace

// Written by hand: the history formats millions of stamps, and the Qt formatter (with its
// time-zone look-ups for local times) dominated the load.
QString dateTimeText(const QDateTime& t) {
    if (!t.isValid()) return {};
    const QDate d = t.date();
    const QTime tm = t.time();
    char b[] = "0000-00-00 00:00:00.000";
    digits(b + 4, d.year(), 4);
    digits(b + 7, d.month(), 2);
    digits(b + 10, d.day(), 2);
    digits(b + 13, tm.hour(), 2);
    digits(b + 16, tm.minute(), 2);
    digits(b + 19, tm.second(), 2);
    digits(b + 23, tm.msec(), 3);
    return QString::fromLatin1(b, 23);
}
QString dateText(const QDate& d) {
    if (!d.isValid()) return {};
    char b[] = "0000-00-00";
    digits(b + 4, d.year(), 4);
    digits(b + 7, d.month(), 2);
    digits(b + 10, d.day(), 2);
    return QString::fromLatin1(b, 10);
}

SalesWriter::SalesWriter(sqlite3* db)
    : m_db(db),
      m_res(
          db,
          "INSERT INTO PACKAGETOUR_RESERVATION (ID, UID, PORTALID, PNR, OPERATIONID, "
          "BASKETPROFILEID, PACKAGETOURID, BOOTHNO, SALECHANNEL, PAYMENTCASH, PAYMENTCARD, "
          "PAYMENTOPEN, SALETOTAL, CHARGED_AMOUNT, PRINTEDNAME, PRINTEDPRICE, INCOMETYPE, "
          "CAMPAIGNID, MARKETID, TCCITIZEN, TICKETTYPEID, PORTALSELLERID, ISDELETED, RESSTATEID, "
          "FORDATE, TOURSTART, ADULT, CHILD, BABY, SP1, SP2, CREATIONDATE, CREATION_DATE, "
          "CREATORID, REPRINT_RECEIPT, PRINTED_COUNT, HTID, KKARTNO) VALUES (?1, ?2, 282, ?3, ?4, "
          "?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?12, ?13, ?12, ?14, ?15, ?16, ?17, ?18, ?19, ?20, 0, "
          "?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, 0, 1, ?31, ?32)"),
      m_guest(db,
              "INSERT INTO PACKAGETOUR_RESERVATION_GUEST (ID, UID, RESID, PORTALID, NAME, SURNAME, "
              "TCCITIZEN, BIRTHDATE, EMAIL, PHONE, TYPE, IDNO, CARDNO, SORTORDER, VALIDEND, "
              "ISDISABLED, ISDELETED, GUESTID, PERSON_AMOUNT, PERSON_TOTAL_AMOUNT, CREATION_DATE) "
              "VALUES (?1, ?2, ?3, 282, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, 0, "
              "?16, ?17, ?17, ?18)"),
      m_pass(db,
             "INSERT INTO PACKAGETOUR_RESERVATION_GUEST_PASSLOG (RESGUESTID, PORTALID, LOGTIME, "
             "TURNSTILENO) VALUES (?1, 282, ?2, ?3)"),
      m_hotel(db,
              "INSERT INTO HOTEL_GUEST (ID, PORTALID, NAME, SURNAME, NATIONALIDNO, CARDNO, EMAIL, "
              "PHONE, BIRTHDATE, BLACKLIST, BLACKLISTREASON, CREATEDATE) VALUES (?1, 282, ?2, ?3, "
              "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"),
      m_basket(db,
               "INSERT INTO BASKET_PROFILE (ID, UID, NAME, SURNAME, EMAIL, TAXTYPE, TAXNAME, "
               "CREATEDATE, PORTALID, STATUS, BASKETTOTAL, BASKETTOTALCURRENCYID, BASKETNAME, "
               "HOTELID, LANGUAGE, TAXFORMAT, INSTALLMENT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
               "282, 3, ?9, 142, ?10, 0, 'TR', ?11, 0)") {
    m_nextRes = nextId(db, "PACKAGETOUR_RESERVATION");
    m_nextGuest = nextId(db, "PACKAGETOUR_RESERVATION_GUEST");
    m_nextHotel = nextId(db, "HOTEL_GUEST");
    m_nextBasket = nextId(db, "BASKET_PROFILE");
}

qint64 SalesWriter::write(const Reservation& r) {
    const qint64 id = m_nextRes++;
    int counts[5] = {0, 0, 0, 0, 0};
    double total = 0;
    for (const Guest& g : r.guests) {
        total += g.amount;
        const QString& t = g.type;
        counts[t == QLatin1String("CHILD")      ? 1
               : t == QLatin1String("BABY")     ? 2
               : t == QLatin1String("DISABLED") ? 3
               : t == QLatin1String("GUIDE")    ? 4
                                                : 0]++;
    }
    const QString created = dateTimeText(r.created);
    const bool domestic = r.marketId != 1453;
    m_res.bind(1, id).bind(2, orNull(r.uid)).bind(3, r.pnr.isEmpty() ? pnrFor(id) : r.pnr);
    m_res.bind(4, r.operationId ? r.operationId : id).bind(5, orNull(r.basketProfileId));
    m_res.bind(6, r.tourId).bind(7, r.boothNo).bind(8, r.channel);
    m_res.bind(9, r.cash).bind(10, r.card).bind(11, r.open).bind(12, total);
    m_res.bind(13, orNull(r.printedName)).bind(14, r.incomeType).bind(15, orNull(r.campaignId));
    m_res.bind(16, r.marketId).bind(17, domestic ? 1 : 0).bind(18, orNull(r.ticketTypeId));
    m_res.bind(19, orNull(r.sellerId)).bind(20, r.deleted ? 1 : 0);
    m_res.bind(21, dateTimeText(QDateTime(r.tourStart, QTime(0, 0), Qt::UTC)))
        .bind(22, dateText(r.tourStart));
    for (int i = 0; i < 5; ++i) m_res.bind(23 + i, counts[i]);
    m_res.bind(28, dateText(r.created.date())).bind(29, created).bind(30, r.creatorId);
    m_res.bind(31, orNull(qint64(r.htid))).bind(32, orNull(r.paymentCardNo));
    run(m_res);

    int sort = 0;
    for (const Guest& g : r.guests) {
        const qint64 gid = m_nextGuest++;
        qint64 hotelId = 0;
        if (!g.idNo.isEmpty()) {
            hotelId = m_nextHotel++;
            m_hotel.bind(1, hotelId).bind(2, g.name).bind(3, g.surname).bind(4, g.idNo);
            m_hotel.bind(5, orNull(g.cardNo)).bind(6, orNull(g.email)).bind(7, orNull(g.phone));
            m_hotel.bind(8, midnightOrNull(g.birthDate));
            m_hotel.bind(9, g.blacklisted ? 1 : 0);
            m_hotel.bind(10, g.blacklisted ? QVariant(QStringLiteral("Kurallara aykırı davranış"))
                                           : QVariant());
            m_hotel.bind(11, created);
            run(m_hotel);
        }
        m_guest.bind(1, gid).bind(2, g.uid).bind(3, id).bind(4, orNull(g.name));
        m_guest.bind(5, orNull(g.surname)).bind(6, domestic ? 1 : 0);
        m_guest.bind(7, midnightOrNull(g.birthDate));
        m_guest.bind(8, orNull(g.email)).bind(9, orNull(g.phone)).bind(10, g.type);
        m_guest.bind(11, orNull(g.idNo)).bind(12, orNull(g.cardNo)).bind(13, ++sort);
        m_guest.bind(14, midnightOrNull(g.validEnd));
        m_guest.bind(15, g.disabled ? 1 : 0).bind(16, orNull(hotelId)).bind(17, g.amount);
        m_guest.bind(18, created);
        run(m_guest);
        for (const Pass& p : g.passes) {
            m_pass.bind(1, gid).bind(2, dateTimeText(p.time)).bind(3, p.turnstile);
            run(m_pass);
        }
    }
    return id;
}

qint64 SalesWriter::writeBasketProfile(const QString& uid, const QString& name,
                                       const QString& surname, const QString& email,
                                       const QDateTime& created, double total, bool company,
                                       int taxFormat) {
    const qint64 id = m_nextBasket++;
    m_basket.bind(1, id).bind(2, uid).bind(3, orNull(name)).bind(4, orNull(surname));
    m_basket.bind(5, orNull(email)).bind(6, company ? 1 : 0);
    m_basket.bind(7, company ? QVariant(name + QStringLiteral(" Ltd. Şti.")) : QVariant());
    m_basket.bind(8, dateTimeText(created)).bind(9, total);
    m_basket.bind(10, name + QStringLiteral(" - ") + created.date().toString(u"dd.MM.yyyy") + u' ' +
                          created.time().toString(u"HH:mm"));
    m_basket.bind(11, taxFormat);
    run(m_basket);
    return id;
}

}  // namespace tavro::parkdb::gen
