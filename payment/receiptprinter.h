#pragma once
// ReceiptPrinter: the booth's fiscal receipts on the register `yk`, as call sequences.
//
// One receipt is FisBaslat, a SatisYap per line (quantity 1, price = the line's amount), an
// Odeme per payment and FisiKapat. A receipt that a failed call leaves open on the register is
// cancelled with FisiIptalEt (over a new link when the old one broke) before the failure goes on
// to the cashier, since the register refuses every later receipt and the Z report until it is.
//
// A stored sale (FisKes2) is printed from its receipt list in receipts of at most 1195 lira. The
// receipts already closed are remembered per operation until the whole sale is printed, so that
// a try after a failure prints only the rest.
#include <QHash>
#include <QList>
#include <QString>

namespace tavro::shell {
class Context;
}

namespace tavro::payment {

// A line (p, a): SatisYap(p, 1, a); `bekleMs` is the register's pause after it.
struct FisSatiri {
    int plu = 0;
    double tutar = 0;
    int bekleMs = 0;
    friend bool operator==(const FisSatiri&, const FisSatiri&) = default;
};

// A payment: 0 cash, 1 credit card, 2 open account.
struct FisOdemesi {
    int tip = 0;
    double tutar = 0;
    friend bool operator==(const FisOdemesi&, const FisOdemesi&) = default;
};

// The service-fee part of a ticket, sent to PLU 3 where the booth splits it off.
inline constexpr double kHizmetBedeli = 8.5;
inline constexpr int kHizmetBedeliPlu = 3;
// A split sale's receipts stay at or below this, whatever the booth's receipt limit.
inline constexpr double kFisBolmeSiniri = 1195;

// Booths "40", "41", "1053" and "1453" print tickets without the service-fee line.
bool hizmetBedeliAyrilmaz(const QString& boothNo);

class ReceiptPrinter {
  public:
    explicit ReceiptPrinter(shell::Context& context);

    // Prints one receipt; the register must be connected and the cashier logged in. Payments of
    // 0 or less are not sent. Raises AppError when a call fails, after cancelling the receipt if
    // one was opened; the text says whether the cancellation went through.
    void fisYazdir(const QList<FisSatiri>& satirlar, const QList<FisOdemesi>& odemeler);

    // The receipts of stored sale `operationId` from its receipt list, split at 1195 lira. True
    // when they are all printed (at once, or with this call after earlier tries). False when
    // the list is empty (the cashier is told) or the register cannot be reached; AppError when
    // a call fails (see fisYazdir). `currentSale`: the sale on screen, which is marked as having
    // its receipt (FFisKesildi); a reprint of an older sale changes nothing of it.
    bool FisKes2(qint64 operationId, bool currentSale);

    // Receipts of `operationId` already closed by an unfinished FisKes2, as receipt-list rows.
    int printedRows(qint64 operationId) const { return m_printedRows.value(operationId); }

    // The register's pause: the window repaints meanwhile, user input waits.
    static void bekle(int ms);

  private:
    // Cancels whatever receipt is open, reconnecting when the link is down; the outcome as a
    // sentence for the cashier.
    QString fisiIptalEt();

    shell::Context& m_ctx;
    QHash<qint64, int> m_printedRows;
};

}  // namespace tavro::payment
