#pragma once
// The steps that end a sale, as the payment page's buttons call them: the receipt and the
// invoice go to the payment side's SaleReceipts; completing without either, the next sale and
// printing belong to the sale and printing sides and say so until those are composed here.
#include "shell/saleactions.h"

namespace tavro::payment {
class SaleReceipts;
}

namespace tavro::booth {

class BoothSaleActions : public shell::SaleActions {
  public:
    explicit BoothSaleActions(payment::SaleReceipts& receipts) : m_receipts(receipts) {}

    void AFisKesExecute() override;
    void AFaturaKesExecute() override;
    void btnBiletOlusturClick() override;
    void btnYeniClick() override;
    void btnYazdirClick() override;

  private:
    payment::SaleReceipts& m_receipts;
};

}  // namespace tavro::booth
