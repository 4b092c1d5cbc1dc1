#pragma once
// The ticketing page on a fresh demo park: a sale desk with the page beside the sale page, the
// ticket export and card binding, and the card search (the search window is a counter here).
#include <memory>

#include "kit/data/memtable.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/radiogroup.h"
#include "printing/printingservice.h"
#include "sale/catalogue.h"
#include "sale/guesttables.h"
#include "sale/salepage.h"
#include "sale/saletables.h"
#include "sale/ticketpage.h"
#include "shell/appglobals.h"
#include "tests/support/salefixture.h"
#include "tickets/cardsearchservice.h"

namespace tavro::testing {

class TicketDesk : public SaleDesk {
  public:
    explicit TicketDesk(SaleDeskOptions options = {}) : SaleDesk(options) {
        ctx.dbLog.setConnectionString(park.logConnectionString());
        printingService = std::make_unique<printing::PrintingService>(ctx);
        ctx.ticketPrinting = printingService.get();
        cardSearch = std::make_unique<tickets::CardSearchService>(ctx, [this] { ++searchShown; });
        ctx.cardSearch = cardSearch.get();
        ticket = std::make_unique<sale::TicketPage>(ctx, *page, &host.window);
    }
    ~TicketDesk() {
        ticket.reset();
        ctx.ticketPrinting = nullptr;
        ctx.cardSearch = nullptr;
        shell::resetAppGlobals();
    }

    // Persons of `type` added `times` times to product `product` of `group`, with ticket type
    // `ticketType` (0: none) chosen.
    void persons(int group, int product, int type, int times, int ticketType = 0) {
        if (page->rgUrunGrup->value().toInt() != group) page->rgUrunGrup->setValue(group);
        if (ticketType)
            page->cbBiletTipi->setKeyValue(ticketType);
        else
            page->cbBiletTipi->clearKey();
        selectProduct(product);
        add(type, times);
    }
    bool enter() { return ctx.navigation->goToPage(1); }

    data::MemTable& bilet() { return ctx.TBilet; }
    data::MemTable& kart() { return ctx.TKart; }
    QVariant kartAlani(int row, int field) const {
        return ctx.TKart.valueAt(row, ctx.TKart.field(field));
    }
    QVariant biletAlani(int row, int field) const {
        return ctx.TBilet.valueAt(row, ctx.TBilet.field(field));
    }
    // Fills card `row` with complete guest data of an adult.
    void fillCard(int row, const QString& vatno) {
        namespace K = sale::TKartAlani;
        ticket->kayitYaz(true, row, K::AD, QStringLiteral("Ali"));
        ticket->kayitYaz(true, row, K::SOYAD, QStringLiteral("Veli"));
        ticket->kayitYaz(true, row, K::VATNO, vatno);
        ticket->kayitYaz(true, row, K::DOGUMTARIHI, QDate(1980, 1, 2));
        ticket->kayitYaz(true, row, K::PHONE, QStringLiteral("05321234567"));
        ticket->kayitYaz(true, row, K::EMAIL, QStringLiteral("ali@veli.tr"));
    }

    std::unique_ptr<printing::PrintingService> printingService;
    std::unique_ptr<tickets::CardSearchService> cardSearch;
    std::unique_ptr<sale::TicketPage> ticket;
    int searchShown = 0;
};

}  // namespace tavro::testing
