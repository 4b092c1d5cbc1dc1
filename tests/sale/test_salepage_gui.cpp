// The sale page as the cashier works it: mouse clicks on tiles and buttons, the keyboard, the
// locks while a basket exists, the navigation's refusals and the reason dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "kit/widgets/datebox.h"
#include "kit/widgets/datewheel.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/panelgrid.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "sale/saletables.h"
#include "tests/support/salefixture.h"

namespace tavro::testing {
namespace {

// Lets the event loop wait once, as an idle booth does.
void idle() {
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

void clickTile(SaleDesk& d, int product) {
    widgets::TileControl* tc = d.page->tcTasksState;
    const int index = tc->indexOfTag(product);
    ASSERT_GE(index, 0) << product;
    QTest::mouseClick(tc->viewport(), Qt::LeftButton, {}, tc->tileRect(index, true).center());
}

class SalePageGui : public ::testing::Test {
  protected:
    void SetUp() override {
        d = std::make_unique<SaleDesk>();
        d->host.window.resize(1024, 720);
        d->page->resize(1024, 720);
        d->host.window.show();
        d->page->show();
        d->host.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d->host.window));
    }
    std::unique_ptr<SaleDesk> d;
};

TEST_F(SalePageGui, ABasketOfThreeLinesBuiltByClicks) {
    clickTile(*d, 4920);
    QTest::mouseClick(d->page->btnYetiskin, Qt::LeftButton);
    QTest::mouseClick(d->page->btnYetiskin, Qt::LeftButton);
    QTest::mouseClick(d->page->btnCocuk, Qt::LeftButton);
    clickTile(*d, 4921);
    EXPECT_EQ(d->ctx.FSeciliUrunId, 4921);
    // The keyboard does the same: the person buttons' mnemonics.
    QTest::keyClick(d->page.get(), Qt::Key_B, Qt::AltModifier);
    // A mnemonic clicks the button the way a press looks: a moment later.
    for (int i = 0; i < 100 && d->sepet().recordCount() < 3; ++i) QTest::qWait(10);
    EXPECT_TRUE(d->dialogs.messages.isEmpty()) << d->dialogs.messages.join(u'\n').toStdString();
    ASSERT_EQ(d->sepet().recordCount(), 3);
    EXPECT_EQ(d->line(0, QStringLiteral("MIKTAR")).toInt(), 2);
    EXPECT_EQ(d->line(2, QStringLiteral("ACIKLAMA")).toString(),
              QStringLiteral("Akşam Giriş Bileti (Bebek)"));
    EXPECT_DOUBLE_EQ(d->ctx.FSepetToplam, 2000);
    EXPECT_TRUE(d->page->cGrdSatis->isVisible());
    EXPECT_NE(d->page->cGrdSatis->panelOfRow(2), nullptr);

    // The line buttons of the grid: plus on the first line, delete the baby's line.
    QTest::mouseClick(d->page->cGrdSatis->itemOfRow(0, QStringLiteral("Image2")), Qt::LeftButton);
    EXPECT_EQ(d->line(0, QStringLiteral("MIKTAR")).toInt(), 3);
    d->dialogs.answerConfirm(true);
    QTest::mouseClick(d->page->cGrdSatis->itemOfRow(2, QStringLiteral("Image3")), Qt::LeftButton);
    EXPECT_EQ(d->dialogs.shown.last(), QStringLiteral("Silmek istediğinizden emin misiniz?"));
    EXPECT_EQ(d->sepet().recordCount(), 2);
    EXPECT_DOUBLE_EQ(d->ctx.FSepetToplam, 2750);
}

TEST_F(SalePageGui, TheKeyboardMovesOverTheTilesAndEnterChoosesOne) {
    widgets::TileControl* tc = d->page->tcTasksState;
    tc->setFocus();
    tc->setFocusedIndex(0);
    QTest::keyClick(tc, Qt::Key_Right);
    QTest::keyClick(tc, Qt::Key_Return);
    EXPECT_EQ(d->ctx.FSeciliUrunId, tc->tile(1).tag);
    EXPECT_EQ(tc->checkedIndex(), 1);
}

TEST_F(SalePageGui, AgencyAndDatesAreLockedWhileABasketExists) {
    auto locked = [&] {
        return std::vector<bool>{d->page->cbAcente->isEnabled(), d->page->dtTarih->isEnabled(),
                                 d->page->dtPicker->isEnabled(), d->page->btnBiletle->isEnabled(),
                                 d->page->lblTotal2->isEnabled()};
    };
    EXPECT_EQ(locked(), (std::vector<bool>{true, true, true, false, false}));
    clickTile(*d, 4920);
    QTest::mouseClick(d->page->btnYetiskin, Qt::LeftButton);
    EXPECT_EQ(locked(), (std::vector<bool>{false, false, false, true, true}));
    d->dialogs.answerConfirm(true);
    QTest::mouseClick(d->page->btnTemizle, Qt::LeftButton);
    EXPECT_EQ(locked(), (std::vector<bool>{true, true, true, false, false}));

    // A committed sale is frozen as soon as the booth is idle.
    QTest::mouseClick(d->page->btnYetiskin, Qt::LeftButton);
    d->ctx.FRezOlusturudu = true;
    idle();
    EXPECT_FALSE(d->page->btnYetiskin->isEnabled());
    EXPECT_FALSE(d->page->cbBiletTipi->isEnabled());
    d->page->cGrdSatis->clickItem(0, QStringLiteral("Image2"));
    EXPECT_EQ(d->line(0, QStringLiteral("MIKTAR")).toInt(), 1);
    EXPECT_TRUE(d->dialogs.lastMessage().startsWith(
        QStringLiteral("Rezervasyon oluşturulan satış değiştirilemez.")));
}

TEST_F(SalePageGui, NavigationGoesToTicketingAndRefusesPaymentWithoutTheReason) {
    clickTile(*d, 4920);
    QTest::mouseClick(d->page->btnYetiskin, Qt::LeftButton);
    QTest::mouseClick(d->page->btnBiletle, Qt::LeftButton);
    EXPECT_EQ(d->host.page, 1);
    // The reason dialog closed without a reason: the sale goes on, the payment waits for it.
    d->page->cbBiletTipi->setKeyValue(2);
    d->modals.on(QStringLiteral("FBiletBilgi"), [](QDialog& dlg) { dlg.reject(); });
    QTest::mouseClick(d->page->btnYetiskin, Qt::LeftButton);
    EXPECT_EQ(d->modals.shown.last(), QStringLiteral("FBiletBilgi"));
    EXPECT_EQ(d->sepet().recordCount(), 2);
    EXPECT_FALSE(d->page->goToPage(2));
    EXPECT_TRUE(d->dialogs.lastMessage().startsWith(
        QStringLiteral("Bilet tipi için sebep ve izin veren yetkili girilmelidir")));
    EXPECT_EQ(d->host.page, 1);
    EXPECT_TRUE(d->page->goToPage(0));
    EXPECT_EQ(d->host.page, 0);
}

TEST_F(SalePageGui, TheReasonDialogStaysOpenUntilBothFieldsAreFilled) {
    d->page->cbBiletTipi->setKeyValue(2);  // "Personel,Misafir,Protokol"
    QStringList offered;
    bool stayedOpen = false;
    d->modals.on(QStringLiteral("FBiletBilgi"), [&](QDialog& dlg) {
        auto* reason = dlg.findChild<QComboBox*>(QStringLiteral("cxDBComboBox1"));
        auto* authority = dlg.findChild<QLineEdit*>(QStringLiteral("cxDBTextEdit1"));
        auto* next = dlg.findChild<QPushButton*>(QStringLiteral("cxButton1"));
        reason->showPopup();
        for (int i = 0; i < reason->count(); ++i) offered << reason->itemText(i);
        reason->hidePopup();
        QTest::mouseClick(next, Qt::LeftButton);
        reason->setCurrentIndex(1);
        QTest::mouseClick(next, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
        authority->setText(QStringLiteral("Ayşe 'O\"Neil' -- ]]"));
        QTest::mouseClick(next, Qt::LeftButton);
    });
    clickTile(*d, 4920);
    QTest::mouseClick(d->page->btnYetiskin, Qt::LeftButton);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Personel"), QStringLiteral("Misafir"),
                                    QStringLiteral("Protokol")}));
    EXPECT_EQ(d->dialogs.messages, QStringList(2, QStringLiteral("Lütfen alanları doldurunuz!")));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(d->line(0, QStringLiteral("BILETTIPISECENEK")).toString(), QStringLiteral("Misafir"));
    EXPECT_EQ(d->line(0, QStringLiteral("BILETTIPIYETKILI")).toString(),
              QStringLiteral("Ayşe 'O\"Neil' -- ]]"));
    EXPECT_EQ(d->line(0, QStringLiteral("BILETTIPI")).toString(), QStringLiteral("Ücretsiz"));
    EXPECT_TRUE(d->page->goToPage(2));
}

}  // namespace
}  // namespace tavro::testing
