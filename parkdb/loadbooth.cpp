#include "parkdb/loadbooth.h"

#include <QDateTime>
#include <QUuid>

#include "kit/os/apperror.h"
#include "kit/os/clock.h"
#include "parkdb/parkdb.h"

namespace tavro::parkdb {

namespace {

using sql::ProcParam;
using sql::ResultSet;

constexpr int kPortal = 282;
constexpr int kDomestic = 1444, kForeign = 1453;
constexpr int kAgency = 20;  // Güneş Turizm of the demo park

struct Product {
    int id;
    int weight;  // share of the groups, in percent
    bool card;
    int ticketType;
};
const Product kProducts[] = {{4920, 45, false, 0}, {4921, 10, false, 0}, {4925, 10, false, 89},
                             {4940, 20, false, 0}, {4941, 10, false, 0}, {4930, 5, true, 0}};

QString newUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString amountText(double v) { return QString::number(v, 'f', 2); }

const char* kPriceQuery =
    "SELECT * FROM [dbo].[FN_PORTAL_TOURPRICE](:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,:P11,:P12,"
    ":P13,:P14,:P15,:P16,:P17,:P18,:P19,:P20,:P21)";

const char* kBasketInsert =
    "INSERT INTO [BASKET_PROFILE] ([UID], [NAME], [SURNAME], [EMAIL], [PHONE], [CITY], [TAXTYPE], "
    "[TAXNAME], [TAXNO], [TAXPLACENAME], [TAXADDRESS], [CREATEDATE], [PORTALID], [STATUS], "
    "[BASKETTOTAL], [BASKETTOTALCURRENCYID], [BASKETNAME], [HOTELID], [LANGUAGE], [TAXEMAIL], "
    "[TAXPHONE], [TAXFORMAT]) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9, :p10, "
    ":p11, :p12, :p13, :p14, :p15, :p16, :p17, :p18, :p19, :p20, :p21)";

const char* kReservationRead =
    "SELECT ID, OPERATIONID, PNR, PRINTEDNAME, PRINTEDPRICE, INCOMETYPE, PAYMENTCASH, PAYMENTCARD, "
    "PAYMENTOPEN, RESPRICE_LAST, PAYMENTCASH_CURR, PAYMENTCASH_CURRAMOUNT, PROMOCODE FROM "
    "[PACKAGETOUR_RESERVATION] WHERE ID = :ID";

}  // namespace

QString loadEmail(int booth) { return QStringLiteral("yuk%1@tavro.park").arg(booth); }

LoadBooth::LoadBooth(const QString& parkDir, int booth, quint32 seed)
    : m_db(QStringLiteral("load%1").arg(booth)), m_booth(booth), m_rng(seed) {
    m_db.setConnectionString(connectionStringFor(parkDir));
}

double LoadBooth::login(const QString& email, const QString& password) {
    QElapsedTimer t;
    t.start();
    const ResultSet rs = m_db.callProcedure(QStringLiteral("[SP_PORTAL_LOGIN]"),
                                            {{QStringLiteral("@HID"), QVariant()},
                                             {QStringLiteral("@EMAIL"), email},
                                             {QStringLiteral("@PASSORRESID"), password},
                                             {QStringLiteral("@ISCORP"), true},
                                             {QStringLiteral("@PORTALID"), kPortal}});
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (rs.isEmpty() || rs.value(0, QStringLiteral("ID")).isNull())
        throw AppError(QStringLiteral("Giriş reddedildi: ") + email);
    m_session = rs.value(0, QStringLiteral("SESSION")).toString().remove(u'{').remove(u'}');
    m_userName = rs.value(0, QStringLiteral("NAME")).toString();
    m_level = m_db.execute(QStringLiteral("SELECT ADMINLEVEL FROM STDUSER WHERE ID = :ID"),
                           {{QStringLiteral("ID"), rs.value(0, QStringLiteral("USERID"))}})
                  .scalar()
                  .toInt();
    return ms;
}

double LoadBooth::price(const Group& g, int personType, const QVariant& agency, int market) {
    QVariantMap p;
    const QVariant args[21] = {kPortal,
                               g.tour,
                               QVariant(),
                               os::Clock::today().toString(QStringLiteral("yyyy-MM-dd")),
                               QStringLiteral("TRY"),
                               personType == 0 ? 1 : 0,
                               0,
                               personType == 1 ? 1 : 0,
                               0,
                               0,
                               0,
                               0,
                               0,
                               m_session,
                               agency,
                               market,
                               0,
                               0,
                               0,
                               QVariant(),
                               QVariant()};
    for (int i = 0; i < 21; ++i) p.insert(QStringLiteral("P%1").arg(i + 1), args[i]);
    const ResultSet rs = m_db.execute(QString::fromLatin1(kPriceQuery), p);
    if (rs.isEmpty()) throw AppError(QStringLiteral("Ürün fiyatı tanımlı değil!"));
    return rs.value(0, QStringLiteral("PRICE")).toDouble();
}

QString LoadBooth::peopleXml(const Group& g) {
    QString xml = QStringLiteral("<PEOPLE>");
    int sort = 0;
    auto ticket = [&](const char* type, double amount) {
        xml += QStringLiteral(
                   "<PERSON         UID    ='%1'        TYPE   ='%2'        NAME   ='Misafir'"
                   "        DEPART =''        AUTHOR =''        PERSON_TOTAL_AMOUNT='%3'"
                   "        SORTORDER='%4'        SURNAME='Yük'></PERSON>")
                   .arg(newUid(), QLatin1String(type), amountText(amount))
                   .arg(++sort);
    };
    if (g.card) {
        // Identity and card numbers of this booth only, so booths never share a card holder.
        const qint64 serial = qint64(m_booth) * 1000000 + ++m_serial;
        xml += QStringLiteral(
                   "<PERSON UID='%1'        TYPE='ADULT'        NAME='Kart'        DEPART=''"
                   "        AUTHOR=''        IDNO='%2'        EMAIL=''        PHONE=''"
                   "        SURNAME='Sahibi'        CARDNO='%3'        PERSON_TOTAL_AMOUNT='%4'"
                   "        SORTORDER='1'        BIRTHDATE='1899-12-30'></PERSON>")
                   .arg(newUid(), QString::number(30000000000LL + serial),
                        QStringLiteral("Y%1").arg(serial), amountText(g.adultPrice));
    } else {
        for (int i = 0; i < g.adults; ++i) ticket("ADULT", g.adultPrice);
        for (int i = 0; i < g.children; ++i) ticket("CHILD", g.childPrice);
    }
    return xml + QStringLiteral("</PEOPLE>");
}

// Appends the group's basket profile and calls the completion; returns RESID (below 1: refused,
// with the platform's text in `refusal`).
qint64 LoadBooth::completeGroup(const Group& g, const QVariant& agency, int market,
                                double basketTotal, QString* refusal) {
    const QString profile = newUid();
    const QDateTime now = os::Clock::now();
    const QVariant values[22] = {
        u'{' + profile + u'}',
        QString(),
        QString(),
        QString(),
        QString(),
        QString(),
        true,
        QString(),
        QString(),
        QString(),
        QStringLiteral(" "),
        now,
        kPortal,
        3,
        basketTotal,
        142,
        m_userName + QStringLiteral(" - ") + now.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
        0,
        QStringLiteral("TR"),
        QString(),
        QString(),
        0};
    QVariantMap p;
    for (int i = 0; i < 22; ++i) p.insert(QStringLiteral("p%1").arg(i), values[i]);
    m_db.execute(QString::fromLatin1(kBasketInsert), p);

    const int saved = m_db.commandTimeout();
    m_db.setCommandTimeout(60);
    const double total = g.total();
    const ResultSet rs = m_db.callProcedure(
        QStringLiteral("SP_PORTAL_TOUR_COMPLETERES"),
        {{QStringLiteral("@BASKETPROFILEID"), profile},
         {QStringLiteral("@_PEOPLEXML"), peopleXml(g)},
         {QStringLiteral("@FORDATE"), QDateTime(os::Clock::today(), QTime(0, 0))},
         {QStringLiteral("@SESSION"), m_session},
         {QStringLiteral("@TOURID"), g.tour},
         {QStringLiteral("@ADULT"), g.adults},
         {QStringLiteral("@CHILDCOUNT"), g.children},
         {QStringLiteral("@BABYCOUNT"), 0},
         {QStringLiteral("@SP1"), 0},
         {QStringLiteral("@SP2"), 0},
         {QStringLiteral("@CHARGED_AMOUNT"), total},
         {QStringLiteral("@PORTALSELLERID"), agency},
         {QStringLiteral("@PORTALID"), kPortal},
         {QStringLiteral("@CHARGED_CURCODE"), QStringLiteral("TRY")},
         {QStringLiteral("@SALETOTAL"), total},
         {QStringLiteral("@SALECURRENCY"), QStringLiteral("TRY")},
         {QStringLiteral("@TCCITIZEN"), market == kDomestic},
         {QStringLiteral("@TICKETTYPEID"), QVariant()},
         {QStringLiteral("@MARKETID"), market},
         {QStringLiteral("@CAMPAIGNID"), QVariant()},
         {QStringLiteral("@CAMPAIGNCODE"), QString()},
         {QStringLiteral("@SALECHANNEL"), m_level > 4 ? 4 : 1},
         {QStringLiteral("@PRINTEDNAME"), QVariant()},
         {QStringLiteral("@PRINTEDPRICE"), QVariant()},
         {QStringLiteral("@INCOMETYPE"), g.card ? 0 : 2},
         {QStringLiteral("@BOOTHNO"), m_booth}});
    m_db.setCommandTimeout(saved);
    const qint64 resId = rs.value(0, QStringLiteral("RESID")).toLongLong();
    if (resId < 1) *refusal = rs.value(0, QStringLiteral("MESSAGE")).toString();
    return resId;
}

LoadBooth::Sale LoadBooth::sell() {
    Sale sale;
    QElapsedTimer t;
    t.start();
    // The basket: one group, sometimes a second one of another product.
    const bool viaAgency = m_rng.bounded(100) < 10;
    const QVariant agency = viaAgency ? QVariant(kAgency) : QVariant();
    const int market = m_rng.bounded(100) < 80 ? kDomestic : kForeign;
    QList<Group> groups;
    const int groupCount = m_rng.bounded(100) < 30 ? 2 : 1;
    for (int i = 0; i < groupCount; ++i) {
        Group g;
        if (int(m_rng.bounded(100)) < m_limitedShare) {
            g.tour = kLoadLimitedProduct;
        } else {
            int r = int(m_rng.bounded(100));
            for (const Product& p : kProducts) {
                if (r < p.weight) {
                    g.tour = p.id;
                    g.card = p.card;
                    break;
                }
                r -= p.weight;
            }
            if (g.tour == 0) g.tour = kProducts[0].id;
        }
        g.adults = g.card ? 1 : 1 + int(m_rng.bounded(3));
        g.children = g.card ? 0 : int(m_rng.bounded(3));
        groups.append(g);
    }

    m_db.execute(QStringLiteral("UPDATE PORTAL_SESSION SET PORTALSELLERID = :S WHERE ID = :ID"),
                 {{QStringLiteral("S"), agency}, {QStringLiteral("ID"), m_session}});
    double basketTotal = 0;
    for (Group& g : groups) {
        g.adultPrice = price(g, 0, agency, market);
        if (g.children > 0) g.childPrice = price(g, 1, agency, market);
        basketTotal += g.total();
    }

    m_db.beginTransaction();
    try {
        qint64 operation = 0;
        for (const Group& g : groups) {
            const qint64 resId = completeGroup(g, agency, market, basketTotal, &sale.refusal);
            if (resId < 1) {
                m_db.rollback();
                sale.ms = double(t.nsecsElapsed()) / 1e6;
                return sale;
            }
            const ResultSet row = m_db.execute(QString::fromLatin1(kReservationRead),
                                               {{QStringLiteral("ID"), resId}});
            if (row.isEmpty()) throw sql::SqlError(QStringLiteral("Rezervasyon okunamadı."));
            if (operation == 0) {
                // The payment sits on the sale's first reservation.
                operation = resId;
                m_db.execute(
                    QStringLiteral("UPDATE [PACKAGETOUR_RESERVATION] SET [OPERATIONID] = :p0, "
                                   "[PAYMENTCASH] = :p1, [PAYMENTCARD] = :p2, [PAYMENTOPEN] = :p3, "
                                   "[PAYMENTCASH_CURR] = :p4, [PAYMENTCASH_CURRAMOUNT] = :p1 "
                                   "WHERE [ID] = :k0"),
                    {{QStringLiteral("p0"), operation},
                     {QStringLiteral("p1"), viaAgency ? 0.0 : basketTotal},
                     {QStringLiteral("p2"), 0.0},
                     {QStringLiteral("p3"), viaAgency ? basketTotal : 0.0},
                     {QStringLiteral("p4"), 142},
                     {QStringLiteral("k0"), resId}});
            } else {
                m_db.execute(QStringLiteral("UPDATE [PACKAGETOUR_RESERVATION] SET [OPERATIONID] = "
                                            ":p0 WHERE [ID] = :k0"),
                             {{QStringLiteral("p0"), operation}, {QStringLiteral("k0"), resId}});
            }
            ++sale.reservations;
            sale.guests += g.adults + g.children;
        }
        m_db.commit();
    } catch (...) {
        m_db.rollback();
        throw;
    }
    sale.sold = true;
    sale.ms = double(t.nsecsElapsed()) / 1e6;
    return sale;
}

}  // namespace tavro::parkdb
