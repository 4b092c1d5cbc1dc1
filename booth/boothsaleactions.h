#pragma once
// The steps that end a sale, as the payment page's buttons call them: the receipt and the
// invoice go to the payment side's SaleReceipts; completing without either and the next sale to
// the sale's completion; printing to the main window's report object.
#include "shell/saleactions.h"

namespace tavro::payment {
class SaleReceipts;
}
namespace tavro::sale {
class ReservationCompletion;
}

namespace tavro::booth {

class TMainForm;

class BoothSaleActions : public shell::SaleActions {
  public:
    BoothSaleActions(payment::SaleReceipts& receipts, sale::ReservationCompletion& completion,
                     TMainForm& mainForm)
        : m_receipts(receipts), m_completion(completion), m_main(mainForm) {}

    void AFisKesExecute() override;
    void AFaturaKesExecute() override;
    void btnBiletOlusturClick() override;
    void btnYeniClick() override;
    void btnYazdirClick() override;

  private:
    payment::SaleReceipts& m_receipts;
    sale::ReservationCompletion& m_completion;
    TMainForm& m_main;
};

}  // namespace tavro::booth
