// The completion as the started booth composes it: an agency's sale on open account completed
// by "Biletleri Oluştur" from the payment page, and "Yeni Satış >|" back to an empty sale.
#include <gtest/gtest.h>

#include <QPushButton>

#include "kit/widgets/currencyedit.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "payment/paymentpage.h"
#include "sale/guesttables.h"
#include "sale/ticketpage.h"
#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

TEST(CompletionInTheBooth, AnAgencySaleOnOpenAccountIsCompletedAndTheNextOneStarts) {
    Booth booth;
    booth.scriptLogin(booth.login(1));
    const auto form = booth.start();
    ASSERT_TRUE(form->FormShow()) << booth.dialogs.messages.join(u'\n').toStdString();
    sale::SalePage& sale = *form->shtSatis;
    payment::PaymentPage& pay = *form->shtOdeme;
    shell::Context& ctx = form->ctx;

    sale.cbAcente->setKeyValue(20);
    sale.tsMisafir->setValue(1);
    sale.tcTasksState->click(sale.tcTasksState->indexOfTag(4920));
    sale.btnYetiskin->click();
    sale.btnYetiskin->click();
    ASSERT_GT(ctx.FSepetToplam, 0) << booth.dialogs.lastMessage().toStdString();
    sale.btnBiletle->click();
    form->shtYazdir->btnOdemeAl->click();
    ASSERT_EQ(form->currentPage(), 2) << booth.dialogs.lastMessage().toStdString();
    pay.txtDiger->setValue(ctx.FSepetToplam);
    pay.updateActions();
    ASSERT_FALSE(pay.btnBiletOlustur->isHidden());

    pay.btnBiletOlustur->click();
    ASSERT_TRUE(ctx.FRezOlusturudu) << booth.dialogs.lastMessage().toStdString();
    const sql::ResultSet r =
        RawDb(booth.park().file())
            .query(QStringLiteral("SELECT PORTALSELLERID, PAYMENTOPEN, PNR, ADULT FROM "
                                  "PACKAGETOUR_RESERVATION WHERE ID = ?1"),
                   {ctx.LastOperationId});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toInt(), 20);
    EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), ctx.FSepetToplam);
    EXPECT_EQ(r.value(0, 3).toInt(), 2);
    EXPECT_EQ(ctx.TBilet.field(sale::TBiletAlani::ISLEMONYAKODU)->asString(),
              r.value(0, 2).toString());
    // The sale is frozen until the next one: no way back to the basket, the next sale open.
    pay.updateActions();
    form->shtYazdir->updateLocks();
    EXPECT_FALSE(pay.btnBilet->isEnabled());
    EXPECT_FALSE(form->shtYazdir->btnSatis->isEnabled());
    EXPECT_TRUE(pay.btnYeni->isEnabled());

    booth.dialogs.answerConfirm(true);  // the tickets are not printed
    pay.btnYeni->click();
    EXPECT_EQ(form->currentPage(), 0);
    EXPECT_FALSE(ctx.FRezOlusturudu);
    EXPECT_TRUE(ctx.TSepet.isEmpty());
    EXPECT_FALSE(pay.btnYeni->isEnabled());
}

}  // namespace
}  // namespace tavro::testing
