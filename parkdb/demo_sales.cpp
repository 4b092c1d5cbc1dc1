// A few finished sales of the demo park, so that the search, cash-desk and ERP views show rows.
// Keys are fixed so that the same demo park always holds the same sales.
#include <QDate>

#include "parkdb/generator.h"

namespace tavro::parkdb {

namespace {

gen::Guest guest(const char* uid, const char* type, const char* name, const char* surname,
                 double amount) {
    gen::Guest g;
    g.uid = QString::fromLatin1(uid);
    g.type = QString::fromLatin1(type);
    g.name = QString::fromUtf8(name);
    g.surname = QString::fromUtf8(surname);
    g.amount = amount;
    return g;
}

}  // namespace

void addDemoSales(sqlite3* db, const QDate& today) {
    gen::SalesWriter w(db);
    const QDate yesterday = today.addDays(-1);

    // Yesterday, booth 1: a family's day tickets paid in cash; one ticket has passed.
    gen::Reservation family;
    family.uid = QStringLiteral("{6F1C2A10-0001-4A00-8000-000000000001}");
    family.pnr = QStringLiteral("DEMO01");
    family.tourId = 4920;
    family.ticketTypeId = 1;
    family.creatorId = 4;
    family.created = QDateTime(yesterday, QTime(10, 15));
    family.tourStart = yesterday;
    family.printedName = QStringLiteral("Günlük Giriş");
    family.guests = {
        guest("{6F1C2A10-1001-4A00-8000-000000000001}", "ADULT", "Ayşe", "Yılmaz", 750),
        guest("{6F1C2A10-1001-4A00-8000-000000000002}", "ADULT", "Mehmet", "Yılmaz", 750),
        guest("{6F1C2A10-1001-4A00-8000-000000000003}", "CHILD", "Elif", "Yılmaz", 500)};
    family.guests[0].passes = {{QDateTime(yesterday, QTime(10, 40)), 3},
                               {QDateTime(yesterday, QTime(14, 5)), 7}};
    family.cash = 2000;
    const qint64 familyId = w.write(family);
    // The same sale: a ride for the child, paid with the first reservation.
    gen::Reservation ride;
    ride.uid = QStringLiteral("{6F1C2A10-0001-4A00-8000-000000000002}");
    ride.pnr = QStringLiteral("DEMO02");
    ride.operationId = familyId;
    ride.tourId = 4940;
    ride.creatorId = 4;
    ride.created = family.created;
    ride.tourStart = yesterday;
    ride.guests = {guest("{6F1C2A10-1002-4A00-8000-000000000001}", "CHILD", "Elif", "Yılmaz", 150)};
    w.write(ride);

    // Yesterday, booth 1: two annual cards by credit card; one holder is blacklisted.
    gen::Reservation cards;
    cards.uid = QStringLiteral("{6F1C2A10-0001-4A00-8000-000000000003}");
    cards.pnr = QStringLiteral("DEMO03");
    cards.tourId = 4930;
    cards.incomeType = 0;
    cards.creatorId = 3;
    cards.channel = 4;
    cards.created = QDateTime(yesterday, QTime(11, 30));
    cards.tourStart = yesterday;
    gen::Guest c1 = guest("{6F1C2A10-1003-4A00-8000-000000000001}", "ADULT", "Can", "Demir", 2500);
    c1.idNo = QStringLiteral("10000000146");
    c1.cardNo = QStringLiteral("9000000001");
    c1.phone = QStringLiteral("05321112233");
    c1.birthDate = QDate(1985, 4, 12);
    c1.validEnd = yesterday.addDays(364);
    gen::Guest c2 = guest("{6F1C2A10-1003-4A00-8000-000000000002}", "ADULT", "Deniz", "Kara", 2500);
    c2.idNo = QStringLiteral("10000000278");
    c2.cardNo = QStringLiteral("9000000002");
    c2.birthDate = QDate(1990, 9, 3);
    c2.validEnd = yesterday.addDays(364);
    c2.blacklisted = true;
    cards.guests = {c1, c2};
    cards.card = 5000;
    w.write(cards);

    // Today, booth 1: an agency's weekly tickets on open account.
    gen::Reservation agency;
    agency.uid = QStringLiteral("{6F1C2A10-0001-4A00-8000-000000000004}");
    agency.pnr = QStringLiteral("DEMO04");
    agency.tourId = 4925;
    agency.ticketTypeId = 89;
    agency.sellerId = 20;
    agency.creatorId = 2;
    agency.marketId = 1453;
    agency.created = QDateTime(today, QTime(9, 5));
    agency.tourStart = today;
    agency.guests = {
        guest("{6F1C2A10-1004-4A00-8000-000000000001}", "ADULT", "John", "Smith", 3420),
        guest("{6F1C2A10-1004-4A00-8000-000000000002}", "ADULT", "Mary", "Smith", 3420)};
    for (auto& g : agency.guests) g.validEnd = today.addDays(6);
    agency.open = 6840;
    w.write(agency);

    // Yesterday, web shop: one ticket with an e-archive invoice.
    gen::Reservation web;
    web.uid = QStringLiteral("{6F1C2A10-0001-4A00-8000-000000000005}");
    web.pnr = QStringLiteral("DEMO05");
    web.tourId = 4920;
    web.channel = 2;
    web.boothNo = 0;
    web.created = QDateTime(yesterday, QTime(20, 45));
    web.tourStart = today;
    web.guests = {guest("{6F1C2A10-1005-4A00-8000-000000000001}", "ADULT", "Selin", "Aydın", 750)};
    web.card = 750;
    web.htid = 500001;  // the web shop's reference: the kiosk finds the sale by it
    web.paymentCardNo = gen::testCardNumber(1);
    web.basketProfileId =
        w.writeBasketProfile(QStringLiteral("{6F1C2A10-2005-4A00-8000-000000000001}"),
                             QStringLiteral("Selin"), QStringLiteral("Aydın"),
                             QStringLiteral("selin.aydin@example.com"), web.created, 750, false, 3);
    w.write(web);

    // Yesterday, cancelled: a deleted reservation that no list shows.
    gen::Reservation cancelled = family;
    cancelled.uid = QStringLiteral("{6F1C2A10-0001-4A00-8000-000000000006}");
    cancelled.pnr = QStringLiteral("DEMO06");
    cancelled.operationId = 0;
    cancelled.deleted = true;
    cancelled.guests = {
        guest("{6F1C2A10-1006-4A00-8000-000000000001}", "ADULT", "Murat", "Koç", 750)};
    cancelled.cash = 750;
    w.write(cancelled);
}

}  // namespace tavro::parkdb
