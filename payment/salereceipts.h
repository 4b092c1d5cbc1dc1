#pragma once
// SaleReceipts: the steps of the payment page that end the sale on screen with a fiscal receipt
// ("Fiş Kes", or "Tamamla" on a booth without receipts) or with the invoice details ("Fatura
// Kes"), and the expense-voucher action of the operations menu.
//
// The sale is completed once (the context's completion), whatever the register does afterwards:
// a receipt that fails leaves a committed sale, and "Fiş Kes" then tries the receipt alone again.
// The payment check has run before either step is called.
#include "shell/salecompletion.h"

namespace tavro::shell {
class Context;
}

namespace tavro::payment {

class ReceiptPrinter;
class TFFatura;

class SaleReceipts {
  public:
    // `fatura`: the invoice dialog (none: "Fatura Kes" says it is not available).
    SaleReceipts(shell::Context& context, ReceiptPrinter& printer, TFFatura* fatura);

    // "Fiş Kes": the receipt limit, the question, the completion unless the sale has its
    // reservations, then the receipt.
    void AFisKesExecute();
    // "Fatura Kes": the invoice dialog, then the completion with the invoice details.
    void AFaturaKesExecute();
    // The receipt of the sale on screen: from the basket, or split from the stored sale's receipt
    // list. True when it is printed (or the booth prints none); false when the register cannot
    // be reached or the sale cannot be printed (the cashier is told why); AppError when a
    // register call fails, the receipt cancelled.
    bool IssueSaleReceipt();
    // "Gider Pusulası" (Ctrl+G): the search window on its expense-voucher page.
    void AGiderPusulasiExecute();

    // A step is under way (the register's pauses repaint the window).
    bool busy() const { return m_busy; }

  private:
    bool complete(shell::SaleCompletion::Kind kind);
    bool basketReceipt();

    shell::Context& m_ctx;
    ReceiptPrinter& m_printer;
    TFFatura* m_fatura;
    bool m_busy = false;
};

}  // namespace tavro::payment
