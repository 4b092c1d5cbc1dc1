// SP_PORTAL_TOUR_COMPLETERES: one reservation with its guests, inside the booth's transaction.
#include <QLocale>
#include <QRandomGenerator>

#include "kit/os/clock.h"
#include "kit/sql/sqlite.h"
#include "parkdb/routines_people.h"
#include "parkdb/routines_util.h"

namespace tavro::parkdb::detail {

namespace {

using namespace tavro::sql;

constexpr int kPnrAttempts = 64;

// Declared order. The booth calls by name; the rest of the list stays NULL for it.
const QStringList kParams = {QStringLiteral("@BASKETPROFILEID"),
                             QStringLiteral("@_PEOPLEXML"),
                             QStringLiteral("@FORDATE"),
                             QStringLiteral("@SESSION"),
                             QStringLiteral("@TOURID"),
                             QStringLiteral("@ADULT"),
                             QStringLiteral("@CHILDCOUNT"),
                             QStringLiteral("@BABYCOUNT"),
                             QStringLiteral("@SP1"),
                             QStringLiteral("@SP2"),
                             QStringLiteral("@CHARGED_AMOUNT"),
                             QStringLiteral("@PORTALSELLERID"),
                             QStringLiteral("@PORTALID"),
                             QStringLiteral("@CHARGED_CURCODE"),
                             QStringLiteral("@SALETOTAL"),
                             QStringLiteral("@SALECURRENCY"),
                             QStringLiteral("@TCCITIZEN"),
                             QStringLiteral("@TICKETTYPEID"),
                             QStringLiteral("@MARKETID"),
                             QStringLiteral("@CAMPAIGNID"),
                             QStringLiteral("@CAMPAIGNCODE"),
                             QStringLiteral("@SALECHANNEL"),
                             QStringLiteral("@PRINTEDNAME"),
                             QStringLiteral("@PRINTEDPRICE"),
                             QStringLiteral("@INCOMETYPE"),
                             QStringLiteral("@BOOTHNO"),
                             QStringLiteral("@OFFERID"),
                             QStringLiteral("@FORTIME"),
                             QStringLiteral("@TOURDATEID"),
                             QStringLiteral("@SP3"),
                             QStringLiteral("@CHILDREN"),
                             QStringLiteral("@NOBEDCHILDREN"),
                             QStringLiteral("@_USINGCOUPON"),
                             QStringLiteral("@PACKAGENAME"),
                             QStringLiteral("@PACKAGEDESCRIPTION"),
                             QStringLiteral("@PROVIDER_RESID"),
                             QStringLiteral("@PROVIDER"),
                             QStringLiteral("@SENIORCOUNT"),
                             QStringLiteral("@STUDENTCOUNT"),
                             QStringLiteral("@PROMOCODE"),
                             QStringLiteral("@BASKETITEMINDEX"),
                             QStringLiteral("@STIME"),
                             QStringLiteral("@SSEAT"),
                             QStringLiteral("@SSORT"),
                             QStringLiteral("@SHALL"),
                             QStringLiteral("@EXTRANOTE")};

ResultSet resultShape() {
    ResultSet rs;
    rs.addColumn(QStringLiteral("MESSAGE"), QMetaType::QString);
    rs.addColumn(QStringLiteral("ID"), QMetaType::LongLong);
    rs.addColumn(QStringLiteral("UID"), QMetaType::QString);
    rs.addColumn(QStringLiteral("RESID"), QMetaType::LongLong);
    rs.addColumn(QStringLiteral("EARNEDBONUS"), QMetaType::Double);
    rs.addColumn(QStringLiteral("PNR"), QMetaType::QString);
    return rs;
}

// The refusal the booth reads: RESID 0 and the reason.
ResultSet refusal(const QString& message) {
    ResultSet rs = resultShape();
    rs.rows.append({message, qint64(0), QVariant(), qint64(0), 0.0, QVariant()});
    return rs;
}

// "INSERT INTO t (c1, ...) VALUES (?1, ...)" for a fixed column list of this file.
QString insertSql(const char* table, const QStringList& columns) {
    QStringList marks;
    for (int i = 1; i <= columns.size(); ++i) marks << u'?' + QString::number(i);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QString::fromLatin1(table), columns.join(u','), marks.join(u','));
}

struct Counts {
    qint64 adult = 0, child = 0, baby = 0, sp1 = 0, sp2 = 0, sp3 = 0;
    qint64 total() const { return adult + child + baby + sp1 + sp2 + sp3; }
};

// A person count argument: NULL is 0; anything else must be a whole number of 0 or more.
bool readCount(const ProcedureCall& call, const char* name, qint64* out) {
    const QVariant v = call.arg(QString::fromLatin1(name));
    if (v.isNull() || toText(v).isEmpty()) return true;
    const auto n = toInt(v);
    if (!n || *n < 0) return false;
    *out = *n;
    return true;
}

// The guest master record of a card holder: the one with the same identity number (its card
// number follows the newest card), else a new one.
qint64 hotelGuestFor(sqlite3* db, qint64 portal, const Person& p) {
    const QVariant cardNo = p.cardNo.isEmpty() ? QVariant() : QVariant(p.cardNo);
    if (!p.idNo.isEmpty()) {
        const QVariant id = lite::cachedScalar(
            db,
            QStringLiteral(
                "SELECT ID FROM HOTEL_GUEST WHERE NATIONALIDNO = ?1 ORDER BY ID LIMIT 1"),
            {p.idNo});
        if (!id.isNull()) {
            if (!cardNo.isNull())
                lite::cachedExec(db,
                                 QStringLiteral("UPDATE HOTEL_GUEST SET CARDNO = ?2 WHERE ID = ?1"),
                                 {id, cardNo});
            return id.toLongLong();
        }
    }
    lite::cachedExec(
        db,
        QStringLiteral(
            "INSERT INTO HOTEL_GUEST (PORTALID, NATIONALIDNO, CARDNO, NAME, SURNAME, EMAIL, "
            "PHONE, BIRTHDATE, BLACKLIST) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0)"),
        {portal, p.idNo.isEmpty() ? QVariant() : QVariant(p.idNo), cardNo, p.name, p.surname,
         p.email, p.phone,
         p.birthDate.isValid() ? QVariant(dateTimeText(p.birthDate)) : QVariant()});
    return sqlite3_last_insert_rowid(db);
}

// Completes one reservation: checks the session, the product, the people list and the quota,
// raises the product's RESCOUNT, writes the reservation (with a new unique PNR) and one guest row
// per PERSON (card holders also get a HOTEL_GUEST record), and marks a used campaign sub-code.
// A refusal returns RESID 0 with a Turkish MESSAGE and leaves nothing written: every check comes
// before the first write (the quota raise, itself the last check). After it only a database
// failure can stop the call; it throws and the caller's savepoint undoes what was written.
ResultSet spCompleteRes(ProcedureCall& call) {
    sqlite3* db = call.db;
    const Session session = findSession(db, call.arg(QStringLiteral("@SESSION")));
    if (!session.found)
        return refusal(QStringLiteral("Oturum bulunamadı. Lütfen yeniden giriş yapın."));

    const auto portal = toInt(call.arg(QStringLiteral("@PORTALID")));
    if (!portal) return refusal(QStringLiteral("Portal belirtilmedi."));
    const auto tourId = toInt(call.arg(QStringLiteral("@TOURID")));
    if (!tourId) return refusal(QStringLiteral("Ürün belirtilmedi."));

    const ResultSet tour = lite::cachedQuery(
        db,
        QStringLiteral("SELECT NAME, PORTALID, IFNULL(ISDISABLED, 0), IFNULL(ISDELETED, 0), "
                       "IFNULL(QUOTA, 0) - IFNULL(RESCOUNT, 0), IFNULL(VALIDPERIOD, 1), "
                       "IFNULL(ISCARDREQUIRED, 0), IFNULL(BOOTHENABLED, 0) FROM PACKAGETOUR "
                       "WHERE ID = ?1"),
        {*tourId});
    if (tour.isEmpty() || toInt(tour.value(0, 1)) != portal)
        return refusal(QStringLiteral("Ürün bulunamadı: ") + QString::number(*tourId));
    const QString tourName = tour.value(0, 0).toString();
    if (tour.value(0, 2).toLongLong() != 0 || tour.value(0, 3).toLongLong() != 0)
        return refusal(QStringLiteral("Ürün satışa kapalı: ") + tourName);
    if (tour.value(0, 7).toLongLong() != 1)
        return refusal(QStringLiteral("Ürün gişede satılamaz: ") + tourName);
    const qint64 free = tour.value(0, 4).toLongLong();
    const qint64 validDays = std::max<qint64>(1, tour.value(0, 5).toLongLong());
    const bool cardProduct = tour.value(0, 6).toLongLong() != 0;

    const QDate forDate = toDate(call.arg(QStringLiteral("@FORDATE")));
    if (!forDate.isValid()) return refusal(QStringLiteral("Ziyaret tarihi geçersiz."));
    if (forDate < os::Clock::today())
        return refusal(QStringLiteral("Ziyaret tarihi geçmiş bir gün olamaz: ") +
                       forDate.toString(QStringLiteral("dd.MM.yyyy")));

    Counts n;
    if (!readCount(call, "@ADULT", &n.adult) || !readCount(call, "@CHILDCOUNT", &n.child) ||
        !readCount(call, "@BABYCOUNT", &n.baby) || !readCount(call, "@SP1", &n.sp1) ||
        !readCount(call, "@SP2", &n.sp2) || !readCount(call, "@SP3", &n.sp3))
        return refusal(QStringLiteral("Kişi sayıları geçersiz."));

    const PeopleList people = parsePeople(toText(call.arg(QStringLiteral("@_PEOPLEXML"))));
    if (!people.ok()) return refusal(people.error);
    const qint64 persons = std::max<qint64>(n.total(), people.people.size());
    if (persons == 0) return refusal(QStringLiteral("Rezervasyonda kişi bulunmuyor."));

    double charged = 0;
    if (const QVariant v = call.arg(QStringLiteral("@CHARGED_AMOUNT")); !v.isNull()) {
        const auto d = toNumber(v);
        if (!d || *d < 0) return refusal(QStringLiteral("Rezervasyon tutarı geçersiz."));
        charged = *d;
    }
    double saleTotal = charged;
    if (const QVariant v = call.arg(QStringLiteral("@SALETOTAL")); !v.isNull()) {
        const auto d = toNumber(v);
        if (!d || *d < 0) return refusal(QStringLiteral("Satış tutarı geçersiz."));
        saleTotal = *d;
    }
    QVariant printedPrice;
    if (const QVariant v = call.arg(QStringLiteral("@PRINTEDPRICE")); !v.isNull()) {
        const auto d = toNumber(v);
        if (!d) return refusal(QStringLiteral("Görünen fiyat geçersiz."));
        printedPrice = *d;
    }

    QVariant basketId;
    if (const QString uid = toText(call.arg(QStringLiteral("@BASKETPROFILEID"))); !uid.isEmpty()) {
        const QString key = guidWithBraces(uid);
        if (key.isEmpty()) return refusal(QStringLiteral("Sepet profili geçersiz: ") + uid);
        basketId = lite::cachedScalar(
            db, QStringLiteral("SELECT ID FROM BASKET_PROFILE WHERE UID = ?1"), {key});
        if (basketId.isNull()) return refusal(QStringLiteral("Sepet profili bulunamadı: ") + uid);
    }

    QVariant sellerId;
    // NULL or 0: no agency.
    if (const QVariant v = call.arg(QStringLiteral("@PORTALSELLERID"));
        !toText(v).isEmpty() && toInt(v) != 0) {
        const auto id = toKey(v);
        const ResultSet agency =
            id ? lite::cachedQuery(
                     db,
                     QStringLiteral("SELECT COMPANYNAME, IFNULL(ISDELETED, 0) + "
                                    "IFNULL(ISDISABLED, 0) FROM PORTAL_SELLER WHERE ID = ?1"),
                     {*id})
               : ResultSet();
        if (agency.isEmpty()) return refusal(QStringLiteral("Acente bulunamadı: ") + toText(v));
        if (agency.value(0, 1).toLongLong() != 0)
            return refusal(QStringLiteral("Acente silinmiş veya pasif: ") +
                           agency.value(0, 0).toString());
        sellerId = *id;
    }

    // The platform's own price: the booth may charge less only by the agency's commission.
    {
        Counts priced = n;
        if (priced.total() == 0) {
            for (const Person& p : people.people) {
                const QString& t = p.type;
                (t == u"CHILD"      ? priced.child
                 : t == u"BABY"     ? priced.baby
                 : t == u"DISABLED" ? priced.sp1
                 : t == u"GUIDE"    ? priced.sp2
                                    : priced.adult) += 1;
            }
        }
        PriceChoice choice;
        choice.portal = *portal;
        choice.tour = *tourId;
        choice.session = call.arg(QStringLiteral("@SESSION"));
        choice.seller = sellerId;
        choice.market = call.arg(QStringLiteral("@MARKETID"));
        choice.ticketType = call.arg(QStringLiteral("@TICKETTYPEID"));
        choice.campaign = call.arg(QStringLiteral("@CAMPAIGNID"));
        choice.date = forDate;
        choice.knownSession = &session;
        const qint64 perType[] = {priced.adult, priced.child, priced.baby, priced.sp1, priced.sp2};
        double least = 0;
        for (int type = 0; type < 5; ++type) {
            if (perType[type] == 0) continue;
            const auto p = priceOfOne(db, choice, type);
            if (!p) return refusal(QStringLiteral("Ürün fiyatı tanımlı değil: ") + tourName);
            least += perType[type] * (p->price - std::max(0.0, p->commission));
        }
        if (std::min(charged, saleTotal) + 0.005 < least)
            return refusal(
                QStringLiteral("Satış tutarı ürün fiyatının altında: %1 TL yerine %2 TL")
                    .arg(QLocale(QLocale::Turkish).toString(least, 'f', 2),
                         QLocale(QLocale::Turkish).toString(std::min(charged, saleTotal), 'f', 2)));
    }

    // Guest keys are unique across the platform: a repeated UID is a sale already written.
    if (!people.people.isEmpty()) {
        lite::Stmt& seen = lite::cached(
            db, QStringLiteral("SELECT 1 FROM PACKAGETOUR_RESERVATION_GUEST WHERE UID = ?1"));
        for (const Person& p : people.people) {
            seen.bind(1, p.uid);
            const bool exists = seen.step();
            seen.reset();
            if (exists) return refusal(QStringLiteral("Bu misafir kaydı zaten var: ") + p.uid);
        }
    }

    // Quota: the check and the raise are one statement, so two booths cannot both take the last
    // seat.
    const int raised = lite::cachedExec(
        db,
        QStringLiteral("UPDATE PACKAGETOUR SET RESCOUNT = IFNULL(RESCOUNT, 0) + ?2 WHERE ID = ?1 "
                       "AND IFNULL(QUOTA, 0) - IFNULL(RESCOUNT, 0) >= ?2"),
        {*tourId, persons});
    if (raised == 0)
        return refusal(QStringLiteral("Kontenjan yetersiz: %1 (kalan %2 kişi, istenen %3 kişi)")
                           .arg(tourName)
                           .arg(std::max<qint64>(0, free))
                           .arg(persons));

    QString pnr;
    {
        lite::Stmt& taken = lite::cached(
            db, QStringLiteral("SELECT 1 FROM PACKAGETOUR_RESERVATION WHERE PNR = ?1"));
        for (int i = 0; i < kPnrAttempts && pnr.isEmpty(); ++i) {
            const QString candidate = randomPnr(*QRandomGenerator::system());
            taken.bind(1, candidate);
            if (!taken.step()) pnr = candidate;
            taken.reset();
        }
    }
    if (pnr.isEmpty()) throw SqlError(QStringLiteral("Yeni PNR üretilemedi."));

    const QString now = nowText();
    const QString resUid = newGuid();
    const QString campaignCode = toText(call.arg(QStringLiteral("@CAMPAIGNCODE")));
    const auto campaignId = toKey(call.arg(QStringLiteral("@CAMPAIGNID")));
    // Built once: the completion runs once per group of every sale.
    static const QString kReservationInsert =
        insertSql("PACKAGETOUR_RESERVATION", {QStringLiteral("UID"),
                                              QStringLiteral("PORTALID"),
                                              QStringLiteral("PNR"),
                                              QStringLiteral("BASKETPROFILEID"),
                                              QStringLiteral("PACKAGETOURID"),
                                              QStringLiteral("BOOTHNO"),
                                              QStringLiteral("SALECHANNEL"),
                                              QStringLiteral("PRINTEDNAME"),
                                              QStringLiteral("PRINTEDPRICE"),
                                              QStringLiteral("INCOMETYPE"),
                                              QStringLiteral("TOURSTART"),
                                              QStringLiteral("FORDATE"),
                                              QStringLiteral("ADULT"),
                                              QStringLiteral("CHILD"),
                                              QStringLiteral("BABY"),
                                              QStringLiteral("SP1"),
                                              QStringLiteral("SP2"),
                                              QStringLiteral("TICKETTYPEID"),
                                              QStringLiteral("PORTALSELLERID"),
                                              QStringLiteral("CAMPAIGNID"),
                                              QStringLiteral("CAMPAIGNCODE"),
                                              QStringLiteral("MARKETID"),
                                              QStringLiteral("TCCITIZEN"),
                                              QStringLiteral("SESSIONID"),
                                              QStringLiteral("CHARGED_AMOUNT"),
                                              QStringLiteral("SALETOTAL"),
                                              QStringLiteral("RESPRICE_LAST"),
                                              QStringLiteral("CREATIONDATE"),
                                              QStringLiteral("CREATION_DATE"),
                                              QStringLiteral("CREATORID"),
                                              QStringLiteral("ISDELETED"),
                                              QStringLiteral("RESSTATEID"),
                                              QStringLiteral("REPRINT_RECEIPT")});
    auto intOrNull = [&](const char* name) {
        const auto v = toInt(call.arg(QString::fromLatin1(name)));
        return v ? QVariant(*v) : QVariant();
    };
    auto keyOrNull = [&](const char* name) {
        const auto v = toKey(call.arg(QString::fromLatin1(name)));
        return v ? QVariant(*v) : QVariant();
    };
    const QString printedName = toText(call.arg(QStringLiteral("@PRINTEDNAME")));
    lite::cachedExec(db, kReservationInsert,
                     {resUid,
                      *portal,
                      pnr,
                      basketId,
                      *tourId,
                      intOrNull("@BOOTHNO"),
                      intOrNull("@SALECHANNEL"),
                      printedName.isEmpty() ? QVariant() : QVariant(printedName),
                      printedPrice,
                      intOrNull("@INCOMETYPE"),
                      sql::lite::dateText(forDate),
                      dateTimeText(forDate),
                      n.adult,
                      n.child,
                      n.baby,
                      n.sp1,
                      n.sp2,
                      keyOrNull("@TICKETTYPEID"),
                      sellerId,
                      campaignId ? QVariant(*campaignId) : QVariant(),
                      campaignCode.isEmpty() ? QVariant() : QVariant(campaignCode),
                      keyOrNull("@MARKETID"),
                      intOrNull("@TCCITIZEN"),
                      guidWithBraces(toText(call.arg(QStringLiteral("@SESSION")))),
                      charged,
                      saleTotal,
                      charged,
                      now.left(10),
                      now,
                      session.userId,
                      0,
                      0,
                      0});
    const qint64 resId = sqlite3_last_insert_rowid(db);
    // Until the booth groups its reservations, each one is its own operation.
    lite::cachedExec(
        db, QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET OPERATIONID = ?1 WHERE ID = ?1"),
        {resId});

    if (!people.people.isEmpty()) {
        static const QString kGuestInsert =
            insertSql("PACKAGETOUR_RESERVATION_GUEST",
                      {QStringLiteral("UID"),           QStringLiteral("RESID"),
                       QStringLiteral("PORTALID"),      QStringLiteral("TYPE"),
                       QStringLiteral("NAME"),          QStringLiteral("SURNAME"),
                       QStringLiteral("EMAIL"),         QStringLiteral("PHONE"),
                       QStringLiteral("IDNO"),          QStringLiteral("CARDNO"),
                       QStringLiteral("DEPART"),        QStringLiteral("AUTHOR"),
                       QStringLiteral("PERSON_AMOUNT"), QStringLiteral("PERSON_TOTAL_AMOUNT"),
                       QStringLiteral("VALIDEND"),      QStringLiteral("SORTORDER"),
                       QStringLiteral("BIRTHDATE"),     QStringLiteral("TCCITIZEN"),
                       QStringLiteral("GUESTID"),       QStringLiteral("ISDISABLED"),
                       QStringLiteral("ISDELETED"),     QStringLiteral("LASTUPDATE"),
                       QStringLiteral("LASTUPUSERID")});
        lite::Stmt& insert = lite::cached(db, kGuestInsert);
        const QDate defaultEnd = forDate.addDays(validDays - 1);
        for (int i = 0; i < people.people.size(); ++i) {
            const Person& p = people.people[i];
            const bool card = cardProduct || p.hasCardNo;
            const QVariant guestId = card ? QVariant(hotelGuestFor(db, *portal, p)) : QVariant();
            const QVariantList values = {
                p.uid,
                resId,
                *portal,
                p.type,
                p.name,
                p.surname,
                p.email,
                p.phone,
                p.idNo.isEmpty() ? QVariant() : QVariant(p.idNo),
                p.cardNo.isEmpty() ? QVariant() : QVariant(p.cardNo),
                p.depart.isEmpty() ? QVariant() : QVariant(p.depart),
                p.author.isEmpty() ? QVariant() : QVariant(p.author),
                p.amount,
                p.amount,
                dateTimeText(p.validEnd.isValid() ? p.validEnd : defaultEnd),
                p.sortOrder > 0 ? p.sortOrder : i + 1,
                p.birthDate.isValid() ? QVariant(dateTimeText(p.birthDate)) : QVariant(),
                intOrNull("@TCCITIZEN"),
                guestId,
                0,
                0,
                now,
                session.userId};
            for (int c = 0; c < values.size(); ++c) insert.bind(c + 1, values[c]);
            insert.exec();
            insert.reset();
        }
    }

    // A single-use sub-code is spent by the sale that uses it.
    if (!campaignCode.isEmpty()) {
        lite::cachedExec(
            db,
            QStringLiteral(
                "UPDATE PACKAGETOUR_CAMPAIGN_CODE SET ISUSED = 1, USEDDATE = ?3, USEDRESID = ?4 "
                "WHERE ID = (SELECT ID FROM PACKAGETOUR_CAMPAIGN_CODE WHERE CODE = ?1 "
                "AND IFNULL(ISUSED, 0) = 0 AND (?2 IS NULL OR CAMPAIGNID = ?2) ORDER BY ID LIMIT "
                "1)"),
            {campaignCode, campaignId ? QVariant(*campaignId) : QVariant(), now, resId});
    }

    ResultSet rs = resultShape();
    rs.rows.append({QStringLiteral("Rezervasyon oluşturuldu."), resId, resUid, resId, 0.0, pnr});
    return rs;
}

}  // namespace

void addCompletionRoutines(RoutineRegistry& registry) {
    registry.addProcedure({QStringLiteral("SP_PORTAL_TOUR_COMPLETERES"), kParams, spCompleteRes});
}

}  // namespace tavro::parkdb::detail
