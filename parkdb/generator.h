#pragma once
// Writes finished sales straight into the park's tables, as the completion would have left them.
// Used by the demo park (a few sales) and by the history generator (up to millions of guests).
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "kit/sql/sqlite.h"

namespace tavro::parkdb::gen {

struct Pass {
    QDateTime time;
    int turnstile = 0;
};

struct Guest {
    QString uid;  // stored form "{...}"
    QString type = QStringLiteral("ADULT");
    QString name, surname, email, phone, idNo, cardNo;
    QDate birthDate;  // invalid: none
    double amount = 0;
    QDate validEnd;  // invalid: the reservation's TOURSTART counts
    bool disabled = false;
    bool blacklisted = false;  // card holders: their HOTEL_GUEST row is blacklisted
    QList<Pass> passes;
};

struct Reservation {
    QString uid;             // stored form "{...}"
    qint64 operationId = 0;  // 0: this reservation heads its own sale
    QString pnr;
    int tourId = 0;
    int boothNo = 1;
    int channel = 1;
    int creatorId = 0;
    int sellerId = 0;  // 0: none
    int marketId = 1444;
    int ticketTypeId = 0;  // 0: none
    int campaignId = 0;
    int incomeType = 2;
    QDateTime created;
    QDate tourStart;
    double cash = 0, card = 0, open = 0;
    qint64 basketProfileId = 0;  // 0: none
    int htid = 0;                // online sale's reference (web shop); 0: a booth sale
    QString paymentCardNo;       // KKARTNO: the card an online sale was paid with
    bool deleted = false;
    QString printedName;
    QList<Guest> guests;
};

// Prepared inserts on one handle; the caller holds the transaction. Keys are assigned here
// (one above the tables' current maximum), so guests and passes can refer to them at once.
class SalesWriter {
  public:
    explicit SalesWriter(sqlite3* db);

    // Writes the reservation, its guests, their passes and, for guests with an IDNO, a
    // HOTEL_GUEST master record. Returns the reservation ID.
    qint64 write(const Reservation& r);
    // A basket profile row of the buyer; returns its ID.
    qint64 writeBasketProfile(const QString& uid, const QString& name, const QString& surname,
                              const QString& email, const QDateTime& created, double total,
                              bool company, int taxFormat);

    qint64 nextReservationId() const { return m_nextRes; }

  private:
    sqlite3* m_db;
    sql::lite::Stmt m_res, m_guest, m_pass, m_hotel, m_basket;
    qint64 m_nextRes = 1, m_nextGuest = 1, m_nextHotel = 1, m_nextBasket = 1;
};

// A 16-digit card number of the test range (passes the Luhn check), distinct for distinct n.
QString testCardNumber(qint64 n);
// A PNR derived from a reservation ID: distinct IDs give distinct codes (a bijection on the
// first 31^6 IDs), in the booth's code alphabet.
QString pnrFor(qint64 id);
// Stored date-time and date texts.
QString dateTimeText(const QDateTime& t);
QString dateText(const QDate& d);

}  // namespace tavro::parkdb::gen
