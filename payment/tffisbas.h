#pragma once
// TFFisBas ("Yeniden Fiş Bas"): the fiscal receipt of an earlier sale issued again, found by one
// of its guests. The query `Q` shows the sale's lines per product with the payments stored on its
// first reservation; "Tamam" is open only when the reservation that owns the guest is approved
// for a reprint (REPRINT_RECEIPT, set by whoever approves it). The dialog closes with OK only
// when the receipt was printed; the caller then records the reprint and clears the approval.
//
// The sale on screen is not touched: a reprint prints from the stored sale alone.
#include "kit/data/datasource.h"
#include "kit/data/sqldataset.h"
#include "kit/widgets/framewindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavro::shell {
class Context;
}

namespace tavro::payment {

class ReceiptPrinter;
struct FisSatiri;
struct FisOdemesi;

class TFFisBas : public widgets::FrameWindow {
    Q_OBJECT
  public:
    TFFisBas(shell::Context& context, ReceiptPrinter& printer, QWidget* parent);

    // Sets `UID` (the guest's key, in full) and opens `Q`.
    void openFor(const QString& guestUid);

    // ---- components
    data::SqlDataSet Q;
    data::DataSource dsQ;
    QLabel* lblOnay;  // "Lütfen yeniden fiş kesmek için onay isteyin !"
    QTableView* grdSatirlar;
    QLineEdit* txtKKarti;  // "Kredi Kartı :" CCARD
    QLineEdit* txtNakit;   // "Nakit :" CASH
    QPushButton* btnTamam;
    QPushButton* btnIptal;

    // ---- handlers
    void QAfterOpen();
    // The reprint; true when the receipt is printed. Refusals are shown, register failures
    // raised (the receipt cancelled).
    bool FisBas();

    // The receipt's lines and payments from the rows, as FisBas sends them without split.
    static void satirlar(const data::DataSet& q, QList<FisSatiri>* lines,
                         QList<FisOdemesi>* payments, double* total);

  protected:
    // FormCloseQuery: with OK the dialog closes only after a successful reprint.
    void done(int result) override;

  private:
    shell::Context& m_ctx;
    ReceiptPrinter& m_printer;
};

}  // namespace tavro::payment
