#pragma once
// The steps that end a sale, started by the payment page's buttons. booth/ sets the context's
// saleActions when it composes the windows; until then the buttons tell the cashier that the
// step is not available.
namespace tavro::shell {

class SaleActions {
  public:
    virtual ~SaleActions() = default;
    // "Fiş Kes" ("Tamamla" on a booth without receipts): completion, then the fiscal receipt.
    // Called once the payment check passed.
    virtual void AFisKesExecute() = 0;
    // "Fatura Kes": the invoice details, then completion. Called once the payment check passed
    // and only while the sale has no reservations.
    virtual void AFaturaKesExecute() = 0;
    // "Biletleri Oluştur": completion without receipt or invoice. Called once the payment check
    // passed (a sale of total 0 has nothing to check) and only while the sale has no
    // reservations.
    virtual void btnBiletOlusturClick() = 0;
    // "Yeni Satış >|": ends the sale.
    virtual void btnYeniClick() = 0;
    // "Yazdır": prints the sale's tickets and cards.
    virtual void btnYazdirClick() = 0;
};

}  // namespace tavro::shell
