// Payment amounts: conversion, remaining amount and change, the card and open-account caps, the
// fill buttons, the payment check and the summary the completion stores.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include "kit/widgets/lookupcombo.h"
#include "tests/payment/paydesk.h"

namespace tavro::testing {
namespace {

constexpr int kAcente = 20;  // Güneş Turizm
const QString kEksik = QStringLiteral("Lütfen daha önce ödeme işlemini tamamlayın!");
const QString kTaksit = QStringLiteral("Lütfen Taksit Sayısını Giriniz!");

struct Expected {
    double nakit, kart, diger, kalan;
    const char* label;
    QString check;
    // The summary: cash kept in lira and in the cash currency; its STDCURCODE row.
    double nakitTRY, nakitDoviz;
    int dovizId;
};

struct Case {
    const char* name;
    double total;
    std::function<void(PayDesk&)> steps;
    Expected want;
};

TEST(PaymentAmounts, TableOfCases) {
    using P = payment::PaymentPage;
    const std::vector<Case> cases = {
        {"lira cash with change",
         250,
         [](PayDesk& d) { d.page->txtCurrNakit->setValue(300); },
         {300, 0, 0, -50, "Para Üstü :", {}, 250, 250, 142}},
        {"euro cash with change",
         250,
         [](PayDesk& d) {
             d.page->btnEur->click();
             d.page->txtCurrNakit->setValue(20);
         },
         {400, 0, 0, -7.5, "Para Üstü :", {}, 250, 12.5, 50}},
        {"euro cash short of the total",
         250,
         [](PayDesk& d) {
             d.page->btnEur->click();
             d.page->txtCurrNakit->setValue(10);
         },
         {200, 0, 0, 2.5, "Kalan :", kEksik, 200, 10, 50}},
        {"nothing paid", 250, [](PayDesk&) {}, {0, 0, 0, 250, "Kalan :", kEksik, 0, 0, 142}},
        {"a remaining 0.001 passes",
         0.001,
         [](PayDesk&) {},
         {0, 0, 0, 0.001, "Kalan :", {}, 0, 0, 142}},
        {"a remaining 0.0011 does not",
         0.0011,
         [](PayDesk&) {},
         {0, 0, 0, 0.0011, "Kalan :", kEksik, 0, 0, 142}},
        {"card above the total becomes the total and clears the cash",
         250,
         [](PayDesk& d) {
             d.page->txtCurrNakit->setValue(100);
             d.page->txtKKarti->setValue(300);
         },
         {0, 250, 0, 0, "Kalan :", kTaksit, 0, 0, 142}},
        {"card with the instalment item 0",
         250,
         [](PayDesk& d) {
             d.page->txtKKarti->setValue(250);
             d.chooseTaksit(QStringLiteral("0"));
         },
         {0, 250, 0, 0, "Kalan :", {}, 0, 0, 142}},
        {"card and cash",
         250,
         [](PayDesk& d) {
             d.page->txtKKarti->setValue(100);
             d.chooseTaksit(QStringLiteral("3"));
             d.page->txtCurrNakit->setValue(200);
         },
         {200, 100, 0, -50, "Para Üstü :", {}, 150, 150, 142}},
        {"open account above the total becomes the total",
         250,
         [](PayDesk& d) {
             d.setAgency(kAcente);
             d.page->txtCurrNakit->setValue(50);
             d.page->txtDiger->setValue(400);
         },
         {0, 0, 250, 0, "Kalan :", {}, 0, 0, 142}},
        {"open account without an agency is 0",
         250,
         [](PayDesk& d) {
             d.page->txtDiger->setValue(100);
             d.page->updateActions();
         },
         {0, 0, 0, 250, "Kalan :", kEksik, 0, 0, 142}},
        {"fill of the cash in euro",
         250,
         [](PayDesk& d) {
             d.page->btnEur->click();
             d.page->txtOdemeButtonClick(d.page->txtCurrNakit);
         },
         {250, 0, 0, 0, "Kalan :", {}, 250, 12.5, 50}},
        {"fill adds what is open to the card's share",
         250,
         [](PayDesk& d) {
             d.page->txtCurrNakit->setValue(100);
             d.page->txtKKarti->setValue(50);
             d.page->txtOdemeButtonClick(d.page->txtKKarti);
         },
         {100, 150, 0, 0, "Kalan :", kTaksit, 100, 100, 142}},
        {"fill does nothing when change is due",
         250,
         [](PayDesk& d) {
             d.page->txtCurrNakit->setValue(300);
             d.page->txtOdemeButtonClick(d.page->txtKKarti);
         },
         {300, 0, 0, -50, "Para Üstü :", {}, 250, 250, 142}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PayDesk d(c.total);
        c.steps(d);
        P& p = *d.page;
        EXPECT_NEAR(p.txtNakit->value(), c.want.nakit, 1e-9);
        EXPECT_NEAR(p.txtKKarti->value(), c.want.kart, 1e-9);
        EXPECT_NEAR(p.txtDiger->value(), c.want.diger, 1e-9);
        EXPECT_NEAR(p.txtParaUstu->value(), c.want.kalan, 1e-9);
        EXPECT_EQ(p.Label7->text(), QString::fromUtf8(c.want.label));
        const QColor text = p.txtParaUstu->palette().color(QPalette::Disabled, QPalette::Text);
        EXPECT_EQ(text, c.want.kalan < -0.005 ? QColor(Qt::red) : QColor(Qt::black));
        EXPECT_EQ(d.check(), c.want.check);
        const shell::PaymentSummary s = p.paymentSummary();
        EXPECT_NEAR(s.nakitTRY, c.want.nakitTRY, 1e-9);
        EXPECT_NEAR(s.nakitDoviz, c.want.nakitDoviz, 1e-9);
        EXPECT_EQ(s.dovizId.value_or(0), c.want.dovizId);
        EXPECT_DOUBLE_EQ(s.kart, c.want.kart);
        EXPECT_DOUBLE_EQ(s.acikHesap, c.want.diger);
        // The instalment group follows the card amount.
        EXPECT_EQ(p.gbTaksit->isEnabled(), c.want.kart > 0);
    }
}

TEST(PaymentAmounts, InstalmentsAreChosenOnlyForACardAmount) {
    PayDesk d(250);
    QComboBox* taksit = d.page->cbTaksitSayisi;
    QStringList items;
    for (int i = 0; i < taksit->count(); ++i) items << taksit->itemText(i);
    EXPECT_EQ(items.join(u' '), QStringLiteral("0 2 3 4 5 6 7 8 9 10 11 12"));
    EXPECT_EQ(taksit->currentIndex(), -1);
    EXPECT_FALSE(d.page->gbTaksit->isEnabled());
    d.page->txtKKarti->setValue(100);
    d.chooseTaksit(QStringLiteral("6"));
    EXPECT_EQ(d.page->paymentSummary().taksit, 6);
    d.page->txtKKarti->setValue(0);
    EXPECT_FALSE(d.page->gbTaksit->isEnabled());
    EXPECT_EQ(taksit->currentIndex(), -1);
    EXPECT_FALSE(d.page->paymentSummary().taksit.has_value());
}

TEST(PaymentAmounts, TheMissingInstalmentFocusesItsBox) {
    PayDesk d(250);
    d.host.window.show();
    d.host.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.host.window));
    d.page->txtKKarti->setValue(250);
    EXPECT_EQ(d.check(), kTaksit);
    EXPECT_TRUE(d.page->cbTaksitSayisi->hasFocus());
}

TEST(PaymentAmounts, TemizleClearsTheFourAmounts) {
    PayDesk d(250);
    d.setAgency(kAcente);
    d.page->txtCurrNakit->setValue(50);
    d.page->txtKKarti->setValue(100);
    d.page->txtDiger->setValue(20);
    d.page->cxButton5->click();
    for (auto* e : {d.page->txtCurrNakit, d.page->txtNakit, d.page->txtKKarti, d.page->txtDiger})
        EXPECT_DOUBLE_EQ(e->value(), 0) << e->objectName().toStdString();
    EXPECT_DOUBLE_EQ(d.page->txtParaUstu->value(), 250);
}

}  // namespace
}  // namespace tavro::testing
