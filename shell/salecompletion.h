#pragma once
// The sale's completion: the basket becomes platform reservations in one transaction (basket
// profiles, the completion procedure per group, the payment on the first reservation, the PNRs
// into the guest records). sale/ implements it; the receipt and invoice actions of the payment
// side call it through the context's `completion`, booth/ sets it when it composes the pages.
namespace tavro::shell {

class SaleCompletion {
  public:
    // Which action completes: the invoice completion alone carries the invoice details into the
    // basket profiles; the others send the "no invoice" values.
    enum class Kind { Receipt, Invoice, TicketsOnly };

    virtual ~SaleCompletion() = default;

    // RezervasyonTamamla: true when the sale's reservations were committed. On failure the reason
    // was shown to the cashier, nothing of the attempt stays in the database or on the guest
    // records, and the basket stays for another try. Refuses (false, with a message) while a
    // completion runs or once the sale is completed (FRezOlusturudu).
    virtual bool RezervasyonTamamla(Kind kind) = 0;
};

}  // namespace tavro::shell
