// The sale page inside the main window: the first show opens its tables and lookups, the ports
// reach the small dialogs and the search window, and the page's own buttons.
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/radiogroup.h"
#include "kit/widgets/tilecontrol.h"
#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

class SaleScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        booth.scriptLogin(booth.login(1));
        form = booth.start();
        ASSERT_TRUE(form->FormShow()) << booth.dialogs.messages.join(u'\n').toStdString();
        page = form->shtSatis;
    }
    Booth booth;
    std::unique_ptr<booth::TMainForm> form;
    sale::SalePage* page = nullptr;
};

TEST_F(SaleScreen, TheFirstShowOpensTheCatalogueAndTheLookups) {
    EXPECT_EQ(form->pc->widget(0), page);
    EXPECT_EQ(page->objectName(), QStringLiteral("shtSatis"));
    EXPECT_EQ(page->tcTasksState->count(), 3);
    EXPECT_EQ(form->ctx.FSeciliUrunId, 4925);
    EXPECT_EQ(page->TAcente.recordCount(), 4);
    EXPECT_TRUE(page->TKampanya.active());
    EXPECT_TRUE(page->TBiletTipi.active());
    EXPECT_TRUE(form->ctx.TSepet.active());
    EXPECT_EQ(page->btnInfo->menu(), form->popIslem);
    EXPECT_EQ(form->ctx.navigation, page);
    EXPECT_TRUE(booth.dialogs.messages.isEmpty())
        << booth.dialogs.messages.join(u'\n').toStdString();
}

TEST_F(SaleScreen, PortsReachTheReasonDialogTheSearchAndThePages) {
    // The booth preselects no origin.
    EXPECT_TRUE(page->tsMisafir->value().isNull());
    page->tsMisafir->setValue(0);
    page->cbBiletTipi->setKeyValue(3);  // "Basın", which needs a reason
    booth.modals.on(QStringLiteral("FBiletBilgi"), [](QDialog& d) { d.reject(); });
    page->btnYetiskin->click();
    EXPECT_EQ(booth.modals.shown.last(), QStringLiteral("FBiletBilgi"));
    page->btnBiletle->click();
    EXPECT_EQ(form->pc->currentIndex(), 1);
    EXPECT_FALSE(form->ctx.navigation->goToPage(2));
    EXPECT_EQ(form->pc->currentIndex(), 1);
    EXPECT_TRUE(form->ctx.navigation->goToPage(0));
    EXPECT_EQ(form->pc->currentIndex(), 0);
    page->btnBul->click();
    EXPECT_EQ(booth.modals.shown.last(), QStringLiteral("FKartBul"));
}

TEST_F(SaleScreen, InfoShowsTheAddressAndKapatAsksBeforeItEnds) {
    form->show();
    page->btnInfo->click();
    EXPECT_TRUE(booth.dialogs.lastMessage().startsWith(QStringLiteral("System MAC-ADDRESS : ")));
    page->btnKapat->click();
    EXPECT_EQ(booth.dialogs.shown.last(), QStringLiteral("Programdan Kapatılsın mı??"));
    EXPECT_TRUE(form->isVisible());
    booth.dialogs.answerConfirm(true);
    page->btnKapat->click();
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace tavro::testing
