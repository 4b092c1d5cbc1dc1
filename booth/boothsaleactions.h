#pragma once
// The steps that end a sale, as the payment page's buttons call them: the receipt and the
// invoice go to the payment side's SaleReceipts; completing without either and the next sale to
// the sale's completion; printing belongs to the printing side and says so until it is composed
// here.
#include "shell/saleactions.h"

namespace tavro::payment {
class SaleReceipts;
}
namespace tavro::sale {
class ReservationCompletion;
}

namespace tavro::booth {

class BoothSaleActions : public shell::SaleActions {
  public:
    BoothSaleActions(payment::SaleReceipts& receipts, sale::ReservationCompletion& completion)
        : m_receipts(receipts), m_completion(completion) {}

    void AFisKesExecute() override;
    void AFaturaKesExecute() override;
    void btnBiletOlusturClick() override;
    void btnYeniClick() override;
    void btnYazdirClick() override;

  private:
    payment::SaleReceipts& m_receipts;
    sale::ReservationCompletion& m_completion;
};

}  // namespace tavro::booth
