#pragma once
// Every window after the main window, created once at start-up in a fixed order over the main
// window, and the wiring between them: each window gets the context, and the ports that one
// feature calls on another are set here.
#include <QStringList>
#include <memory>

namespace tavro::shell {
class Context;
class TFGiris;
class TFDbBaglantiOlustur;
}  // namespace tavro::shell
namespace tavro::payment {
class TFFatura;
class TFFisBas;
class ReceiptPrinter;
class SaleReceipts;
}  // namespace tavro::payment
namespace tavro::tickets {
class TFKartBul;
class TFOzellestir;
class TFBiletBilgi;
class TFTarihDegistir;
class TicketDialogs;
}  // namespace tavro::tickets
namespace tavro::cashdesk {
class TFKasaBilgi;
class TFKasiyerBaglan;
class TFRaporSec2;
class TFAnaliz;
class TFKasaKapama;
class TFSatisListesi;
}  // namespace tavro::cashdesk
namespace tavro::services {
class TFIslemler;
class TFVendaro;
class TfNorxToNetsis;
}  // namespace tavro::services
namespace tavro::kiosk {
class TFKiosk;
}
namespace tavro::printing {
class PrintingService;
}
namespace tavro::tickets {
class CardSearchService;
}

namespace tavro::booth {

class TMainForm;
class BoothSaleActions;

struct AppWindows {
    // Creates them in start-up order, each over the main window, and wires them.
    explicit AppWindows(TMainForm& mainForm);
    ~AppWindows();

    // The register's receipts, which the payment page and the reprint dialog print through.
    std::unique_ptr<payment::ReceiptPrinter> receiptPrinter;
    std::unique_ptr<payment::TFFatura> FFatura;
    std::unique_ptr<shell::TFGiris> FGiris;
    std::unique_ptr<tickets::TFKartBul> FKartBul;
    std::unique_ptr<tickets::TFOzellestir> FOzellestir;
    std::unique_ptr<tickets::TFBiletBilgi> FBiletBilgi;
    std::unique_ptr<tickets::TFTarihDegistir> FTarihDegistir;
    std::unique_ptr<cashdesk::TFKasaBilgi> FKasaBilgi;
    std::unique_ptr<payment::TFFisBas> FFisBas;
    std::unique_ptr<cashdesk::TFKasiyerBaglan> FKasiyerBaglan;
    std::unique_ptr<cashdesk::TFRaporSec2> FRaporSec2;
    std::unique_ptr<shell::TFDbBaglantiOlustur> FDbBaglantiOlustur;
    std::unique_ptr<cashdesk::TFAnaliz> FAnaliz;
    std::unique_ptr<cashdesk::TFKasaKapama> FKasaKapama;
    std::unique_ptr<cashdesk::TFSatisListesi> FSatisListesi;
    std::unique_ptr<services::TFIslemler> FIslemler;
    std::unique_ptr<services::TFVendaro> FVendaro;
    std::unique_ptr<kiosk::TFKiosk> FKiosk;
    std::unique_ptr<services::TfNorxToNetsis> fNorxToNetsis;
    // The small dialogs as the sale screen and the card operations call them.
    std::unique_ptr<tickets::TicketDialogs> smallDialogs;
    // The ticketing page's export and card binding, and its card search.
    std::unique_ptr<printing::PrintingService> ticketPrinting;
    std::unique_ptr<tickets::CardSearchService> cardSearch;
    // The receipt and invoice steps of the payment page, and the steps its buttons call.
    std::unique_ptr<payment::SaleReceipts> saleReceipts;
    std::unique_ptr<BoothSaleActions> saleActions;

    // objectNames in creation order (the main window's first).
    QStringList creationOrder;

  private:
    shell::Context* m_ctx = nullptr;
};

}  // namespace tavro::booth
