// The booth as a cashier meets it: typing into the real login window, modal loop and all, and
// arriving at the sale page.
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "tests/support/boothfixture.h"

namespace tavro::testing {
namespace {

// Types into the login window once it is the active modal window; gives up after a while so
// that a window that never comes cannot hang the test.
void typeLoginWhenShown(const QString& email, const QString& password, int attempts = 200) {
    QTimer::singleShot(10, [=] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || dlg->objectName() != QLatin1String("FGiris")) {
            if (attempts > 0) typeLoginWhenShown(email, password, attempts - 1);
            return;
        }
        auto* user = dlg->findChild<QLineEdit*>(QStringLiteral("txtKullanici"));
        auto* pass = dlg->findChild<QLineEdit*>(QStringLiteral("txtParola"));
        auto* login = dlg->findChild<QPushButton*>(QStringLiteral("btnGiris"));
        if (!user || !pass || !login) {
            dlg->reject();
            return;
        }
        QTest::keyClicks(user, email);
        QTest::keyClicks(pass, password);
        QTest::mouseClick(login, Qt::LeftButton);
        // A refused login leaves the window open: close it so the test ends.
        if (dlg->isVisible()) dlg->reject();
    });
}

TEST(Gui, CashierLogsInAndReachesTheSalePage) {
    BoothFiles booth;
    widgets::ScriptedDialogs dialogs;  // anything unexpected shows up here instead of blocking
    const auto form = booth.start();
    ASSERT_FALSE(form->terminated());
    const auto cashier = booth.login(1);
    typeLoginWhenShown(cashier.email, cashier.password);
    ASSERT_TRUE(form->FormShow()) << dialogs.messages.join(u'\n').toStdString();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(form->pc->currentWidget(), form->shtSatis);
    EXPECT_TRUE(form->shtSatis->isVisible());
    EXPECT_TRUE(form->lblFirmaIsim->isVisible());
    EXPECT_EQ(form->lblFirmaIsim->text(), QStringLiteral("Morvane Tavro #1"));
    EXPECT_EQ(form->statusText(1), cashier.email);
    EXPECT_EQ(form->ctx.FAdminLevel, 1);
    EXPECT_FALSE(form->windows().FGiris->isVisible());
    form->close();
}

}  // namespace
}  // namespace tavro::testing
