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
#include "sale/ticketpage.h"
#include "tests/support/boothfixture.h"
#include "tests/support/registersim.h"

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

namespace tavro::testing {
namespace {

// The receipt step in the started booth: the register's settings of Config.ini, the steps the
// booth composes for the page's buttons, a sale completed and printed.
TEST(PaymentInTheBooth, FisKesCompletesAndPrints) {
    Booth booth;
    RegisterSim reg;
    booth.config(QStringLiteral("YazarKasa"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    booth.config(QStringLiteral("YazarKasa"), QStringLiteral("Port"), QString::number(reg.port()));
    booth.config(QStringLiteral("YazarKasa"), QStringLiteral("KasiyerNo"), QStringLiteral("3"));
    booth.config(QStringLiteral("YazarKasa"), QStringLiteral("Satir Bekleme"), QStringLiteral("0"));
    booth.scriptLogin(booth.login(1));
    const auto form = booth.start();
    ASSERT_TRUE(form->FormShow()) << booth.dialogs.messages.join(u'\n').toStdString();
    // The pacing as configured; the pause between a ticket's two lines keeps its default.
    EXPECT_EQ(form->ctx.FYazarKasaSatirBekleme, 0);
    EXPECT_EQ(form->ctx.FYazarKasaBolmeBekleme, 100);
    ASSERT_NE(form->ctx.saleActions, nullptr);
    payment::PaymentPage& pay = *form->shtOdeme;
    sale::SalePage& sale = *form->shtSatis;

    // Nothing to sell: "Biletleri Oluştur" completes an empty sale and "Yeni Satış >|" starts
    // the next one.
    pay.btnBiletOlustur->click();
    EXPECT_TRUE(form->ctx.FRezOlusturudu) << booth.dialogs.lastMessage().toStdString();
    EXPECT_TRUE(pay.btnYeni->isEnabled());
    pay.btnYeni->click();
    EXPECT_FALSE(form->ctx.FRezOlusturudu);

    sale.tsMisafir->setValue(1);
    sale.tcTasksState->click(sale.tcTasksState->indexOfTag(4920));
    sale.btnYetiskin->click();
    ASSERT_DOUBLE_EQ(form->ctx.FSepetToplam, 750);
    sale.btnBiletle->click();
    form->shtYazdir->btnOdemeAl->click();
    ASSERT_EQ(form->currentPage(), 2) << booth.dialogs.lastMessage().toStdString();
    pay.txtCurrNakit->setValue(800);
    const int shown = int(booth.dialogs.messages.size());
    booth.dialogs.answerConfirm(true);
    pay.btnFisKes->click();
    EXPECT_EQ(booth.dialogs.messages.size(), shown) << booth.dialogs.lastMessage().toStdString();
    EXPECT_TRUE(form->ctx.FRezOlusturudu);
    EXPECT_TRUE(form->ctx.FFisKesildi);
    // The booth's own completion stored the sale.
    EXPECT_EQ(RawDb(booth.park().file())
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM PACKAGETOUR_RESERVATION WHERE "
                                         "OPERATIONID = ?1 AND PAYMENTCASH = 750"),
                          {form->ctx.LastOperationId})
                  .toInt(),
              1);
    const QList<JournalReceipt> r = reg.receipts();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].linesText(), QStringLiteral("1:8.5 3:741.5"));
    EXPECT_EQ(r[0].paymentsText(), QStringLiteral("0:750"));
    const QList<JournalCall> calls = reg.calls();
    auto login = std::find_if(calls.begin(), calls.end(),
                              [](const JournalCall& c) { return c.op == u"KasiyerGiris"; });
    ASSERT_NE(login, calls.end());
    EXPECT_EQ(login->args.value(0), QStringLiteral("3"));
}

}  // namespace
}  // namespace tavro::testing

namespace tavro::testing {
namespace {

// The reprint as the search window will open it: by a guest's key, OK only once printed.
TEST(PaymentInTheBooth, ReprintByGuestKey) {
    Booth booth;
    RegisterSim reg;
    booth.config(QStringLiteral("YazarKasa"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    booth.config(QStringLiteral("YazarKasa"), QStringLiteral("Port"), QString::number(reg.port()));
    // One receipt for the whole sale: this park does not split at the limit.
    RawDb(booth.park().file())
        .exec(QStringLiteral("UPDATE STDCONFIG SET VALUESTR = '0' WHERE KEYSTR = "
                             "'Yazarkasa Fislerini Fislimitine Gore Bolerek Kes'"));
    booth.scriptLogin(booth.login(1));
    const auto form = booth.start();
    ASSERT_TRUE(form->FormShow());
    // The demo family's sale (tickets and a ride, paid in cash on its first reservation),
    // approved for a reprint.
    RawDb(booth.park().file())
        .exec(QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET REPRINT_RECEIPT = 1, "
                             "PAYMENTCASH = 2150 WHERE PNR = 'DEMO01'"));
    const QString guest = QStringLiteral("6F1C2A10-1001-4A00-8000-000000000001");
    booth.modals.on(QStringLiteral("FFisBas"),
                    [](QDialog& d) { child<QPushButton>(d, "btnTamam")->click(); });
    EXPECT_TRUE(form->openReprint(guest)) << booth.dialogs.messages.join(u'\n').toStdString();
    ASSERT_EQ(reg.receipts().size(), 1);
    EXPECT_EQ(reg.receipts()[0].paymentsText(), QStringLiteral("0:2150"));
    // Without approval the dialog cannot print: not OK.
    RawDb(booth.park().file())
        .exec(QStringLiteral("UPDATE PACKAGETOUR_RESERVATION SET REPRINT_RECEIPT = 0"));
    booth.modals.on(QStringLiteral("FFisBas"),
                    [](QDialog& d) { child<QPushButton>(d, "btnTamam")->click(); });
    EXPECT_FALSE(form->openReprint(guest));
    EXPECT_EQ(reg.receipts().size(), 1);
}

}  // namespace
}  // namespace tavro::testing
