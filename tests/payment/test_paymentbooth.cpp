// The payment page in the started booth: the first show's currencies and buttons, the sale
// page's agency, basket total and clearing, and the way back to the ticketing page.
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "kit/widgets/currencyedit.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "payment/paymentpage.h"
#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

TEST(PaymentInTheBooth, FollowsTheSalePage) {
    Booth booth;
    booth.scriptLogin(booth.login(1));
    const auto form = booth.start();
    ASSERT_TRUE(form->FormShow()) << booth.dialogs.messages.join(u'\n').toStdString();
    payment::PaymentPage& pay = *form->shtOdeme;
    sale::SalePage& sale = *form->shtSatis;
    EXPECT_EQ(form->ctx.payment, &pay);
    EXPECT_EQ(pay.tSTDEXCHANGERATES.recordCount(), 1);
    EXPECT_EQ(pay.dovizKodu(), QStringLiteral("TRY"));
    // The basket opened before the currency list: the code's name still shows.
    EXPECT_EQ(pay.lblParaUstuDoviz->text(), QStringLiteral("TRY Türk Lirası"));
    EXPECT_EQ(pay.btnYazdir->menu(), form->popYazdir);
    for (auto* e : {pay.txtNakit, pay.txtCurrNakit, pay.txtKKarti, pay.txtDiger}) {
        EXPECT_EQ(e->buttonCount(), 2);
        EXPECT_EQ(e->buttonWidth(), 40);
    }
    EXPECT_FALSE(pay.txtDiger->isEnabled());

    // An agency's sale: the open account opens, the basket's total arrives.
    sale.cbAcente->setKeyValue(20);
    pay.updateActions();
    EXPECT_TRUE(pay.txtDiger->isEnabled());
    sale.tsMisafir->setValue(1);
    sale.tcTasksState->click(sale.tcTasksState->indexOfTag(4920));
    sale.btnYetiskin->click();
    sale.btnYetiskin->click();
    ASSERT_GT(form->ctx.FSepetToplam, 0);
    EXPECT_DOUBLE_EQ(pay.txtParaUstu->value(), form->ctx.FSepetToplam);
    pay.txtOdemeButtonClick(pay.txtDiger);
    EXPECT_DOUBLE_EQ(pay.txtDiger->value(), form->ctx.FSepetToplam);

    form->pc->setCurrentIndex(2);
    pay.btnBilet->click();
    EXPECT_EQ(form->pc->currentIndex(), 1);

    // Clearing the sale clears its payment; the agency goes with it.
    booth.dialogs.answerConfirm(true);
    sale.btnTemizle->click();
    EXPECT_DOUBLE_EQ(pay.txtDiger->value(), 0);
    EXPECT_EQ(form->ctx.FAcenteId, 0);
    EXPECT_FALSE(pay.txtDiger->isEnabled());
    EXPECT_TRUE(pay.lblToplam->text().isEmpty());
}

}  // namespace
}  // namespace tavro::testing
