#pragma once
// The steps that end a sale, as the payment page's buttons call them: the receipt and the
// invoice go to the payment side's SaleReceipts, printing to the main window's report object;
// completing without either and the next sale belong to the sale side and say so until they are
// composed here.
#include "shell/saleactions.h"

namespace tavro::payment {
class SaleReceipts;
}

namespace tavro::booth {

class TMainForm;

class BoothSaleActions : public shell::SaleActions {
  public:
    BoothSaleActions(payment::SaleReceipts& receipts, TMainForm& mainForm)
        : m_receipts(receipts), m_main(mainForm) {}

    void AFisKesExecute() override;
    void AFaturaKesExecute() override;
    void btnBiletOlusturClick() override;
    void btnYeniClick() override;
    void btnYazdirClick() override;

  private:
    payment::SaleReceipts& m_receipts;
    TMainForm& m_main;
};

}  // namespace tavro::booth
