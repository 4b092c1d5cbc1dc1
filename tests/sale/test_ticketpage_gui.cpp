// The ticketing page as the cashier works it: typing into a card's panel and leaving the box,
// the panel's picture buttons and the page's navigation buttons.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "kit/data/displayformat.h"
#include "kit/widgets/optionaldatebox.h"
#include "kit/widgets/panelgrid.h"
#include "sale/ticketpanels.h"
#include "tests/sale/ticketdesk.h"

namespace tavro::testing {
namespace {

using namespace Qt::StringLiterals;
namespace K = sale::TKartAlani;

class TicketPageGui : public ::testing::Test {
  protected:
    void SetUp() override {
        d.persons(sale::GrupKart, 4930, sale::Yetiskin, 2);
        d.persons(sale::GrupKart, 4930, sale::Cocuk, 1);
        d.page->hide();
        d.host.window.resize(1024, 720);
        d.ticket->resize(1024, 720);
        d.host.window.show();
        d.ticket->show();
        d.host.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d.host.window));
        QTest::mouseClick(d.page->btnBiletle, Qt::LeftButton);
        ASSERT_EQ(d.host.page, 1);
        ASSERT_EQ(d.kart().recordCount(), 3);
    }
    sale::KartPaneli* panel(int row) { return d.ticket->kartPaneli(row); }
    // Types `text` into `box` and leaves it with Tab, as the cashier does.
    void type(QLineEdit* box, const QString& text) {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    TicketDesk d;
};

TEST_F(TicketPageGui, WhatIsTypedIntoAPanelGoesToItsCard) {
    type(panel(1)->AD, u"Selin"_s);
    EXPECT_EQ(d.kartAlani(1, K::AD).toString(), u"Selin"_s);
    EXPECT_EQ(d.kart().recNo(), 2);  // the panel's row became the current card
    type(panel(1)->DOGUMTARIHI, u"03.09.1990"_s);
    EXPECT_EQ(d.kartAlani(1, K::DOGUMTARIHI).toDate(), QDate(1990, 9, 3));
    type(panel(1)->DOGUMTARIHI, u"03.09.1890"_s);  // refused by the box
    EXPECT_EQ(d.kartAlani(1, K::DOGUMTARIHI).toDate(), QDate(1990, 9, 3));
    EXPECT_EQ(d.dialogs.messages.size(), 1);

    // A blacklisted identity number: the card goes with its person, the others stay.
    type(panel(1)->VATNO, u"10000000278"_s);
    EXPECT_EQ(d.dialogs.lastMessage(), u"10000000278 Nolu TC BLackList dedir. Kart Verilemez."_s);
    ASSERT_EQ(d.kart().recordCount(), 2);
    EXPECT_EQ(d.line(0, u"MIKTAR"_s).toInt(), 1);
    EXPECT_NE(d.kartAlani(0, K::AD).toString(), u"Selin"_s);
    EXPECT_NE(d.kartAlani(1, K::AD).toString(), u"Selin"_s);
}

TEST_F(TicketPageGui, PictureButtonsAndPageButtons) {
    const QString total = data::formatFloat(u"#,##0.00", 2 * 2500 + 2000);
    EXPECT_EQ(d.ticket->lblTotal->text(), total);
    d.dialogs.answerConfirm(true);
    QTest::mouseClick(panel(1)->imgKartArti, Qt::LeftButton);
    ASSERT_EQ(d.kart().recordCount(), 4);
    EXPECT_EQ(d.line(0, u"MIKTAR"_s).toInt(), 3);
    EXPECT_EQ(d.ticket->lblTotal->text(), data::formatFloat(u"#,##0.00", 3 * 2500 + 2000));
    // Children's cards are grey.
    auto background = [&](int row) {
        return d.ticket->ctrlGridKart->panelOfRow(row)->grab().toImage().pixelColor(3, 1);
    };
    EXPECT_NE(background(1), background(2));

    QTest::mouseClick(d.ticket->btnOdemeAl, Qt::LeftButton);
    EXPECT_EQ(d.dialogs.lastMessage(), u"Lütfen kişi bilgilerini eksiksiz doldurun!"_s);
    EXPECT_EQ(d.host.page, 1);
    QTest::mouseClick(d.ticket->btnSatis, Qt::LeftButton);
    EXPECT_EQ(d.host.page, 0);
}

}  // namespace
}  // namespace tavro::testing
