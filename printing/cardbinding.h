#pragma once
// A card number read from the reader (or typed by a reader that works as a keyboard) bound to
// the current card record of the sale and to the record's platform guest row.
#include <QString>

namespace tavro::shell {
class Context;
}

namespace tavro::printing {

// The statement writing a guest row's card number (parameters :CARDNO and :UID).
const QString& kartNoGuncellemeSorgusu();

// Writes `number` into KARTID of the current TKart record and posts it, then, when the record
// has a guest key, into CARDNO of the platform guest row with that key (through the query helper,
// which shows a database error). An empty number changes nothing; a number any card record of
// the sale holds already (the current one included) is refused with "Bu kartı zaten
// tanımladınız! Kart No :" and the number. True when written.
bool kartNumarasiYaz(shell::Context& ctx, const QString& number);

}  // namespace tavro::printing
