#include "booth/boothsaleactions.h"

#include "kit/widgets/dialogs.h"
#include "payment/salereceipts.h"
#include "sale/reservationcompletion.h"

namespace tavro::booth {

namespace {

void notYet(const QString& step) {
    widgets::Dialogs::instance().message(step + QStringLiteral(" henüz kullanılamıyor."),
                                         widgets::MessageKind::Warning);
}

}  // namespace

void BoothSaleActions::AFisKesExecute() { m_receipts.AFisKesExecute(); }

void BoothSaleActions::AFaturaKesExecute() { m_receipts.AFaturaKesExecute(); }

void BoothSaleActions::btnBiletOlusturClick() { m_completion.btnBiletOlusturClick(); }

void BoothSaleActions::btnYeniClick() { m_completion.btnYeniClick(); }

void BoothSaleActions::btnYazdirClick() { notYet(QStringLiteral("Bilet yazdırma")); }

}  // namespace tavro::booth
