#pragma once
// What the ticketing page asks of other features: printing/ exports the sale's tickets and binds
// a card number to the current card record, tickets/ finds an earlier card by identity number
// and replaces the card of a renewal. booth/ fills these when it composes the windows.
#include <QDate>
#include <QString>
#include <optional>

namespace tavro::shell {

class TicketPrinting {
  public:
    virtual ~TicketPrinting() = default;
    // "Dışarıya Aktar": the sale's tickets as a CSV file the cashier names.
    virtual void biletleriDisariAktar() = 0;
    // Writes `number` as the card number of the current card record (TKart) and of its
    // platform guest row. A number that another card of the sale holds, or an empty one, is
    // refused (the record keeps its number). True when written.
    virtual bool kartNumarasiYaz(const QString& number) = 0;
};

// An earlier card of a guest, as its guest record reads after the card was found.
struct BulunanKart {
    qint64 ID = 0;
    QString UID;  // without braces
    QString NAME, SURNAME, EMAIL, PHONE, CARDNO;
    QDate BIRTHDATE;
    QDate VALIDEND;  // invalid when the card has none
};

class CardSearch {
  public:
    virtual ~CardSearch() = default;
    // The guest's newest card found by identity number, with its guest record loaded;
    // nullopt when the guest has none.
    virtual std::optional<BulunanKart> kartBulTCKNo(const QString& tcNo) = 0;
    // The renewal's last step on the card found last: the search window, then the binding of
    // a newly read card to that card's guest.
    virtual void kartYenile() = 0;
};

}  // namespace tavro::shell
