// Payments that would be stored wrong or pass unpaid, each pinned by the behaviour that holds
// instead: no negative cash, cash amounts that agree, no unpaid sale through a missing rate, lira
// in lira editors, no unpaid tickets, and a committed sale's payment left as it was stored.
#include <QGroupBox>
#include <QPushButton>

#include "kit/widgets/lookupcombo.h"
#include "tests/payment/paydesk.h"

namespace tavro::testing {
namespace {

constexpr int kAcente = 20;
const QString kEksik = QStringLiteral("Lütfen daha önce ödeme işlemini tamamlayın!");

TEST(PaymentFaults, TableOfSoundBehaviours) {
    struct Case {
        const char* name;
        PayDesk::Prepare prepare;
        std::function<void(PayDesk&)> steps;
        std::function<void(PayDesk&)> verify;
    };
    const std::vector<Case> cases = {
        {"card and open account above the total leave no negative cash",
         {},
         [](PayDesk& d) {
             d.setAgency(kAcente);
             d.page->txtKKarti->setValue(200);
             d.chooseTaksit(QStringLiteral("2"));
             d.page->txtDiger->setValue(100);
         },
         [](PayDesk& d) {
             EXPECT_EQ(d.check(), QStringLiteral("Kredi kartı ve açık hesap toplamı satış "
                                                 "toplamını aşamaz. Para üstü yalnız "
                                                 "nakitten verilir."));
         }},
        {"a cap clears the cash in its currency too",
         {},
         [](PayDesk& d) {
             d.page->btnEur->click();
             d.page->txtCurrNakit->setValue(5);
             d.setAgency(kAcente);
             d.page->txtDiger->setValue(250);
         },
         [](PayDesk& d) {
             const shell::PaymentSummary s = d.page->paymentSummary();
             EXPECT_DOUBLE_EQ(d.page->txtCurrNakit->value(), 0);
             EXPECT_DOUBLE_EQ(s.nakitTRY, 0);
             EXPECT_DOUBLE_EQ(s.nakitDoviz, 0);
             EXPECT_DOUBLE_EQ(s.acikHesap, 250);
         }},
        {"a day without rates leaves lira at 1 and nothing paid unpaid",
         [](RawDb& db) { db.exec(QStringLiteral("DELETE FROM STDEXCHANGERATES")); },
         [](PayDesk&) {},
         [](PayDesk& d) {
             EXPECT_DOUBLE_EQ(d.page->dovizKuru(), 1);
             EXPECT_DOUBLE_EQ(d.page->txtParaUstu->value(), 250);
             EXPECT_EQ(d.check(), kEksik);
         }},
        {"the open account's fill takes lira while euro is chosen",
         {},
         [](PayDesk& d) {
             d.setAgency(kAcente);
             d.page->btnEur->click();
             d.page->txtCurrNakit->setValue(5);  // 100 lira
             d.page->txtOdemeButtonClick(d.page->txtDiger);
         },
         [](PayDesk& d) {
             EXPECT_DOUBLE_EQ(d.page->txtDiger->value(), 150);
             EXPECT_NEAR(d.page->txtParaUstu->value(), 0, 1e-9);
             EXPECT_EQ(d.check(), QString());
         }},
        {"tickets are made only for a paid sale",
         {},
         [](PayDesk& d) {
             d.setAgency(kAcente);
             d.page->txtDiger->setValue(1);
         },
         [](PayDesk& d) {
             RecordingActions actions;
             d.ctx.saleActions = &actions;
             d.page->updateActions();
             ASSERT_FALSE(d.page->btnBiletOlustur->isHidden());
             d.page->btnBiletOlustur->click();
             EXPECT_TRUE(actions.calls.isEmpty());
             EXPECT_EQ(d.dialogs.lastMessage(), kEksik);
             d.ctx.saleActions = nullptr;
         }},
        {"a sale with reservations keeps the payment they were stored with",
         {},
         [](PayDesk& d) {
             d.page->txtCurrNakit->setValue(300);
             d.ctx.FRezOlusturudu = true;
             d.page->updateActions();
         },
         [](PayDesk& d) {
             payment::PaymentPage& p = *d.page;
             for (QWidget* w : std::initializer_list<QWidget*>{
                      p.txtCurrNakit, p.cbDovizKodu, p.btnEur, p.txtKKarti, p.gbTaksit, p.txtDiger,
                      p.cxButton5, p.btnFatura, p.btnBiletOlustur, p.btnBilet})
                 EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
             p.cxButton5Click();
             EXPECT_DOUBLE_EQ(p.txtCurrNakit->value(), 300);
             EXPECT_DOUBLE_EQ(d.ctx.payment->paymentSummary().nakitTRY, 250);
             // The receipt of such a sale may still be retried.
             EXPECT_TRUE(p.btnFisKes->isEnabled());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayDesk d(250, c.prepare);
        c.steps(d);
        c.verify(d);
    }
}

}  // namespace
}  // namespace tavro::testing
