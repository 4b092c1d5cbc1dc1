// The buttons that end the sale: their availability for cash, agency and open-account sales and
// after completion, the payment check before each step, the steps' port, and a committed sale's
// locked payment.
#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

#include "kit/widgets/lookupcombo.h"
#include "tests/payment/paydesk.h"

namespace tavro::testing {
namespace {

constexpr int kAcente = 20;

struct Marks {
    bool fis = false, fatura = false, rez = false, acik = false, noReceipt = false;
};

struct Shown {
    bool fisVisible, fisEnabled, faturaVisible, faturaEnabled, olusturVisible, biletleEnabled,
        digerEnabled;
    const char* fisCaption = "Fiş Kes";
};

TEST(PaymentButtons, AvailabilityTable) {
    struct Case {
        const char* name;
        double total;
        int agency;
        double diger;
        Marks marks;
        Shown want;
    };
    const std::vector<Case> cases = {
        {"cash sale", 250, 0, 0, {}, {true, true, true, true, false, true, false}},
        {"total 0", 0, 0, 0, {}, {false, true, false, true, true, true, false}},
        {"agency sale paid in full",
         250,
         kAcente,
         0,
         {},
         {true, true, true, true, false, true, true}},
        {"agency sale on its open account",
         250,
         kAcente,
         250,
         {},
         {false, true, false, true, true, true, true}},
        {"open-account sale",
         250,
         kAcente,
         250,
         {.acik = true},
         {true, true, false, true, false, true, true}},
        {"open-account sale with nothing on account",
         250,
         kAcente,
         0,
         {.acik = true},
         {true, true, true, true, false, true, true}},
        {"receipt issued",
         250,
         0,
         0,
         {.fis = true, .rez = true},
         {true, false, true, false, false, false, false}},
        {"invoice issued",
         250,
         0,
         0,
         {.fatura = true, .rez = true},
         {true, false, true, false, false, false, false}},
        // The receipt failed after the reservations were made: only the receipt may be retried.
        {"reservations without receipt",
         250,
         0,
         0,
         {.rez = true},
         {true, true, true, false, false, false, false}},
        {"booth without receipts",
         250,
         0,
         0,
         {.noReceipt = true},
         {true, true, true, true, false, true, false, "Tamamla"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayDesk d(c.total);
        shell::appGlobals().NoFiscalReceipt = c.marks.noReceipt;
        d.ctx.acikHesapmi = c.marks.acik;
        d.setAgency(c.agency);
        d.page->txtDiger->setValue(c.diger);
        d.ctx.FFisKesildi = c.marks.fis;
        d.ctx.FFaturaKesildi = c.marks.fatura;
        d.ctx.FRezOlusturudu = c.marks.rez;
        d.page->updateActions();
        const payment::PaymentPage& p = *d.page;
        EXPECT_EQ(!p.btnFisKes->isHidden(), c.want.fisVisible);
        EXPECT_EQ(p.AFisKes->isVisible(), c.want.fisVisible);
        if (c.want.fisVisible) {
            EXPECT_EQ(p.btnFisKes->isEnabled(), c.want.fisEnabled);
        }
        EXPECT_EQ(p.btnFisKes->text(), QString::fromUtf8(c.want.fisCaption));
        EXPECT_EQ(!p.btnFatura->isHidden(), c.want.faturaVisible);
        if (c.want.faturaVisible) {
            EXPECT_EQ(p.btnFatura->isEnabled(), c.want.faturaEnabled);
        }
        EXPECT_EQ(!p.btnBiletOlustur->isHidden(), c.want.olusturVisible);
        EXPECT_EQ(p.btnBilet->isEnabled(), c.want.biletleEnabled);
        EXPECT_EQ(p.txtDiger->isEnabled(), c.want.digerEnabled);
        // A sale whose reservations exist takes no payment change.
        for (QWidget* w : std::initializer_list<QWidget*>{p.txtCurrNakit, p.cbDovizKodu, p.btnEur,
                                                          p.txtKKarti, p.cxButton5})
            EXPECT_EQ(w->isEnabled(), !c.marks.rez) << w->objectName().toStdString();
    }
}

TEST(PaymentButtons, WithoutTheCompletionEachStepSaysItIsNotAvailable) {
    PayDesk d(250);
    d.page->txtCurrNakit->setValue(250);
    d.page->setSaleCompleted(true);
    d.page->updateActions();
    d.page->btnFisKes->click();
    d.page->btnFatura->click();
    d.page->btnYazdir->click();
    d.page->btnYeni->click();
    const QString none = QStringLiteral("Satışı tamamlama adımları henüz kullanılamıyor.");
    EXPECT_EQ(d.dialogs.messages, QStringList({none, none, none, none}));
}

TEST(PaymentButtons, EachStepRunsThePaymentCheckFirst) {
    struct Case {
        const char* name;
        double total;
        std::function<void(PayDesk&)> steps;
        std::function<void(payment::PaymentPage&)> press;
        QString call;     // the step called, "" when refused
        QString message;  // the refusal shown
    };
    const QString eksik = QStringLiteral("Lütfen daha önce ödeme işlemini tamamlayın!");
    const auto paid = [](PayDesk& d) { d.page->txtCurrNakit->setValue(300); };
    const auto fis = [](payment::PaymentPage& p) { p.AFisKes->trigger(); };
    const auto fatura = [](payment::PaymentPage& p) { p.AFaturaKes->trigger(); };
    const auto olustur = [](payment::PaymentPage& p) { p.btnBiletOlustur->click(); };
    const std::vector<Case> cases = {
        {"receipt, paid", 250, paid, fis, QStringLiteral("fis"), {}},
        {"receipt, unpaid", 250, {}, fis, {}, eksik},
        {"invoice, paid", 250, paid, fatura, QStringLiteral("fatura"), {}},
        {"invoice, unpaid", 250, {}, fatura, {}, eksik},
        {"invoice of a sale with reservations",
         250,
         [&](PayDesk& d) {
             paid(d);
             d.ctx.FRezOlusturudu = true;
         },
         fatura,
         {},
         {}},
        {"tickets of a sale of total 0", 0, {}, olustur, QStringLiteral("olustur"), {}},
        {"tickets of an agency sale on its open account",
         250,
         [](PayDesk& d) {
             d.setAgency(kAcente);
             d.page->txtDiger->setValue(250);
         },
         olustur,
         QStringLiteral("olustur"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayDesk d(c.total);
        RecordingActions actions;
        d.ctx.saleActions = &actions;
        if (c.steps) c.steps(d);
        d.page->updateActions();
        c.press(*d.page);
        EXPECT_EQ(actions.calls.join(u','), c.call);
        EXPECT_EQ(d.dialogs.lastMessage(), c.message);
        d.ctx.saleActions = nullptr;
    }
}

TEST(PaymentButtons, PrintingAndTheNextSaleFollowTheCompletion) {
    PayDesk d(250);
    RecordingActions actions;
    d.ctx.saleActions = &actions;
    EXPECT_FALSE(d.page->btnYazdir->isEnabled());
    EXPECT_FALSE(d.page->btnYeni->isEnabled());
    d.ctx.payment->setSaleCompleted(true);
    d.page->btnYazdir->click();
    d.page->btnYeni->click();
    EXPECT_EQ(actions.calls, QStringList({QStringLiteral("yazdir"), QStringLiteral("yeni")}));
    // Clearing the sale ends them and the payment.
    d.page->txtKKarti->setValue(100);
    d.chooseTaksit(QStringLiteral("2"));
    d.page->saleCleared();
    EXPECT_FALSE(d.page->btnYazdir->isEnabled());
    EXPECT_FALSE(d.page->btnYeni->isEnabled());
    EXPECT_DOUBLE_EQ(d.page->txtKKarti->value(), 0);
    EXPECT_EQ(d.page->cbTaksitSayisi->currentIndex(), -1);
    d.ctx.saleActions = nullptr;
}

TEST(PaymentButtons, AnOpenAccountSaleKeepsTheWholeTotalOnAccount) {
    PayDesk d(0);
    d.setAgency(kAcente);
    d.ctx.acikHesapmi = true;
    d.page->txtCurrNakit->setValue(50);
    d.setTotal(400);
    EXPECT_DOUBLE_EQ(d.page->txtDiger->value(), 400);
    EXPECT_DOUBLE_EQ(d.page->txtNakit->value(), 0);
    EXPECT_DOUBLE_EQ(d.page->txtParaUstu->value(), 0);
    EXPECT_EQ(d.check(), QString());
}

}  // namespace
}  // namespace tavro::testing
