#pragma once
// The blacklist test of an identity number, which the ticketing page runs when a card's identity
// number is entered and the card operations run before a guest record is saved.
#include <QString>

namespace tavro::sql {
class Connection;
}

namespace tavro::shell {

// The statement: 1 when a blacklisted guest master record has the number as its national
// identity number, or a blacklisted guest master record belongs to a reservation guest with
// that identity number; else 0. The number is its parameter :IDNO.
const QString& karaListeSorgusu();

// False for an empty number; otherwise whether the statement finds the number. Throws SqlError.
bool KaraListe(sql::Connection& db, const QString& number);

}  // namespace tavro::shell
