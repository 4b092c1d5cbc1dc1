/*
 * Plain forwarding: each override makes one call on a reference this class does not own, so the
 * three objects must outlive it and an exception passes straight to the caller.
 */
#include "booth/boothsaleactions.h"

#include "booth/tmainform.h"
#include "payment/salereceipts.h"
#include "sale/reservationcompletion.h"

namespace tavro::booth {

void BoothSaleActions::AFisKesExecute() { m_receipts.AFisKesExecute(); }

void BoothSaleActions::AFaturaKesExecute() { m_receipts.AFaturaKesExecute(); }

void BoothSaleActions::btnBiletOlusturClick() { m_completion.btnBiletOlusturClick(); }

void BoothSaleActions::btnYeniClick() { m_completion.btnYeniClick(); }

void BoothSaleActions::btnYazdirClick() { m_main.btnYazdirClick(); }

}  // namespace tavro::booth
