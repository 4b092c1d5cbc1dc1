#pragma once
// The card list of the search window (VW_TOURCARDLIST) and what is done with a card found in it:
// the search by identity number, the loading of the card's guest record, and the binding of a
// newly read card to that guest. The sale screen's renewal uses them through its card-search
// port; the search window keeps its own list with the same settings.
#include <QString>

#include "shell/ticketingports.h"

namespace tavro::dataset {
class TDDSet;
}
namespace tavro::shell {
class Context;
}

namespace tavro::tickets {

// tKart2's settings: VW_TOURCARDLIST, newest reservation first, at most 100 rows, read-only.
// Before every open, at a workstation whose sale panel is hidden (the catalogue comes from the
// destinations), the list keeps to the user's own sales.
void kartListesiniKur(dataset::TDDSet& tKart2, shell::Context& ctx);

// GridFilterTCKNo: the card list of the guests with identity number `number` (a named
// parameter), reopened. The caller judges the result by the row count.
void GridFilterTCKNo(dataset::TDDSet& tKart2, const QString& number);

// The guest record of card `id` whose guest key is `uid` (braces allowed), loaded as the detail
// page loads it: its guest row read, and its photograph record made (empty) when it has none.
// Throws SqlError; AppError when the guest row is gone.
shell::BulunanKart kartDetayiYukle(shell::Context& ctx, qint64 id, const QString& uid);

// "Yeni Kart Okut" for the guest `uid` whose card number was `eskiKartNo`: the number read or
// typed in the card reading dialog, refused when an active guest holds it already, logged as
// "KartTanimla" and written to the guest row. False when cancelled, empty or refused.
bool yeniKartTanimla(shell::Context& ctx, const QString& uid, const QString& eskiKartNo);

}  // namespace tavro::tickets
