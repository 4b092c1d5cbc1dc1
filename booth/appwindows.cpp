#include "booth/appwindows.h"

#include "booth/boothsaleactions.h"
#include "booth/tmainform.h"
#include "cashdesk/tfanaliz.h"
#include "cashdesk/tfkasabilgi.h"
#include "cashdesk/tfkasakapama.h"
#include "cashdesk/tfkasiyerbaglan.h"
#include "cashdesk/tfraporsec2.h"
#include "cashdesk/tfsatislistesi.h"
#include "kiosk/tfkiosk.h"
#include "payment/receiptprinter.h"
#include "payment/salereceipts.h"
#include "payment/tffatura.h"
#include "payment/tffisbas.h"
#include "printing/printingservice.h"
#include "services/tfislemler.h"
#include "services/tfnorxtonetsis.h"
#include "services/tfvendaro.h"
#include "shell/tfdbbaglantiolustur.h"
#include "shell/tfgiris.h"
#include "tickets/cardsearchservice.h"
#include "tickets/tfbiletbilgi.h"
#include "tickets/tfkartbul.h"
#include "tickets/tfozellestir.h"
#include "tickets/tftarihdegistir.h"
#include "tickets/ticketdialogs.h"

namespace tavro::booth {

AppWindows::AppWindows(TMainForm& mf) {
    QWidget* p = &mf;
    shell::Context& ctx = mf.ctx;
    creationOrder << mf.objectName();
    auto create = [this](auto& slot, auto&&... args) {
        slot = std::make_unique<typename std::decay_t<decltype(slot)>::element_type>(args...);
        creationOrder << slot->objectName();
    };
    receiptPrinter = std::make_unique<payment::ReceiptPrinter>(ctx);
    create(FFatura, ctx, p);
    create(FGiris, ctx, p);
    create(FKartBul, p);
    create(FOzellestir, p);
    create(FBiletBilgi, ctx, p);
    create(FTarihDegistir, p);
    create(FKasaBilgi, ctx, p);
    create(FFisBas, ctx, *receiptPrinter, p);
    create(FKasiyerBaglan, p);
    create(FRaporSec2, p);
    create(FDbBaglantiOlustur, p);
    create(FAnaliz, p);
    create(FKasaKapama, p);
    create(FSatisListesi, p);
    create(FIslemler, ctx, p);
    create(FVendaro, ctx, p);
    create(FKiosk, p);
    create(fNorxToNetsis, p);

    // Windows that call windows created after them.
    FGiris->FDbBaglantiOlustur = FDbBaglantiOlustur.get();
    FKasaBilgi->FKasiyerBaglan = FKasiyerBaglan.get();
    ctx.kasaBilgi = FKasaBilgi.get();
    smallDialogs = std::make_unique<tickets::TicketDialogs>(ctx, p, *FBiletBilgi, *FOzellestir,
                                                            *FTarihDegistir);
    ctx.smallDialogs = smallDialogs.get();
    ctx.codeServices = &FVendaro->codeServices();

    ticketPrinting = std::make_unique<printing::PrintingService>(ctx);
    ctx.ticketPrinting = ticketPrinting.get();
    cardSearch = std::make_unique<tickets::CardSearchService>(
        ctx, [&mf] { mf.openSearch(shell::SearchPage::Arama); });
    ctx.cardSearch = cardSearch.get();
    saleReceipts = std::make_unique<payment::SaleReceipts>(ctx, *receiptPrinter, FFatura.get());
    saleActions =
        std::make_unique<BoothSaleActions>(*saleReceipts, mf.completion(), mf);
    ctx.saleActions = saleActions.get();
    m_ctx = &ctx;
}

AppWindows::~AppWindows() {
    if (m_ctx && m_ctx->saleActions == saleActions.get()) m_ctx->saleActions = nullptr;
}

}  // namespace tavro::booth
