#pragma once
// What other windows ask of the main window's report object: the ticket reprints and card
// variants of the search window, the kiosk's prints and the report selection load their own
// template into `frx`, bind its data sets to their own queries while they print, and give them
// back to the sale's tables afterwards. printing/ implements it; booth/ sets it on the context.
#include <QString>

namespace tavro::report {
class Report;
}

namespace tavro::shell {

class ReportPrinting {
  public:
    virtual ~ReportPrinting() = default;

    // The main window's report object, with frBilet and frKart bound to TBilet and TKart, the
    // two connections, the variables and the picture folders.
    virtual report::Report& frx() = 0;
    // Binds frBilet and frKart back to TBilet and TKart (every row).
    virtual void bindGuestTables() = 0;

    // The program folder's fixed template `fileName` (TavroFr3, names compared without letter
    // case); empty when there is none or the name is not a plain file name.
    virtual QString sablonYolu(const QString& fileName) const = 0;
    // Loads that template into frx with fresh print settings. When it is missing or cannot be
    // read the cashier is told so and nothing is loaded: false, and the caller prints nothing.
    virtual bool sablonYukle(const QString& fileName) = 0;

    // The page list of a card print for `sayi` cards: each card's front followed by its back
    // when the card's second page is printed, else empty (every page in order).
    virtual QString KartSayfa(int sayi) const = 0;
    // Preview of the sale's card records (what frKart is bound to) with card template `fr3Name`,
    // the print dialog on and the page list KartSayfa. Nothing when there are no cards.
    virtual void KartYazdir(const QString& fr3Name) = 0;

    // The loaded template's outputs: prepare and show the preview (printing from it follows
    // the print settings); prepare and print at once on the template's printer; open the
    // designer (the caller has checked the user's level; true when the template was saved).
    // yazdir() tells the cashier when there is no printer or the print fails and gives false;
    // nothing else changes.
    virtual void onizle() = 0;
    virtual bool yazdir() = 0;
    virtual bool tasarla() = 0;
};

}  // namespace tavro::shell
