// The amount box: what typing accepts, how the value shows, when it tells a change and a settled
// value, its keypad and its buttons.
#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "kit/widgets/currencyedit.h"
#include "tests/support/salefixture.h"

namespace tavro::testing {
namespace {

class Amount : public ::testing::Test {
  protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        edit = new widgets::CurrencyEdit(&window);
        other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        edit->setKeypad(true);
        edit->addButton(QStringLiteral("Kalan tutarı yaz"));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    GuiApplication app;
    QWidget window;
    widgets::CurrencyEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(Amount, TypingTakesDigitsAndOneSeparatorWithTwoDecimals) {
    struct Case {
        const char* typed;
        double value;
    };
    const std::vector<Case> cases = {
        {"1234,5", 1234.5},
        {"1.5", 1.5},
        {"-5", 5},
        {"12a3", 123},
        {"1,234", 1.23},
        {"1,2,3", 1.23},
        {"abc", 0},
        {"", 0},
        {",5", 0.5},
        {"1e5", 15},
        {"9999999999999", 999999999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_DOUBLE_EQ(edit->value(), c.value);
        other->setFocus();
        EXPECT_DOUBLE_EQ(edit->value(), c.value);
    }
}

TEST_F(Amount, ShowsThePatternOutsideAndThePlainNumberInside) {
    struct Case {
        double value;
        const char* shown;
    };
    const std::vector<Case> cases = {{1234567.891, "1.234.567,89 "},
                                     {-50, "-50,00 "},
                                     {0, "0,00 "},
                                     {-0.001, "0,00 "},
                                     {0.005, "0,01 "}};
    other->setFocus();
    for (const Case& c : cases) {
        edit->setValue(c.value);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.value;
    }
    edit->setValue(1234.5);
    edit->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,5"));
    edit->setValue(0);
    EXPECT_EQ(edit->text(), QString());  // typing starts afresh
    // An amount that is no number counts as nothing.
    edit->setValue(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(edit->value(), 0);
    edit->setValue(std::nan(""));
    EXPECT_DOUBLE_EQ(edit->value(), 0);
}

TEST_F(Amount, ChangesAsTypedAndSettlesOnEnterOrLeaving) {
    QSignalSpy changed(edit, &widgets::CurrencyEdit::valueChanged);
    QSignalSpy settled(edit, &widgets::CurrencyEdit::editValueChanged);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("25"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(settled.count(), 0);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(settled.count(), 1);
    EXPECT_DOUBLE_EQ(settled.last().at(0).toDouble(), 25);
    other->setFocus();  // nothing new to settle
    EXPECT_EQ(settled.count(), 1);

    edit->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(edit, QStringLiteral("7"));  // replaces the amount, which entering selects
    EXPECT_DOUBLE_EQ(edit->value(), 7);
    QTest::keyClick(edit, Qt::Key_Escape);  // back to what was settled
    EXPECT_DOUBLE_EQ(edit->value(), 25);
    QTest::keyClicks(edit, QStringLiteral("0"));
    other->setFocus();
    EXPECT_EQ(settled.count(), 2);
    EXPECT_DOUBLE_EQ(edit->value(), 250);

    // Code settles at once, and the same value tells nothing.
    changed.clear();
    settled.clear();
    edit->setValue(40);
    edit->setValue(40);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(settled.count(), 1);
}

TEST_F(Amount, TheKeypadTypesAndTheOtherButtonsAreTold) {
    ASSERT_EQ(edit->buttonCount(), 2);
    edit->setButtonWidth(40);
    EXPECT_EQ(edit->button(0)->width(), 40);
    EXPECT_EQ(edit->button(1)->width(), 40);
    QSignalSpy settled(edit, &widgets::CurrencyEdit::editValueChanged);
    QSignalSpy clicked(edit, &widgets::CurrencyEdit::buttonClicked);
    edit->clickButton(0);
    ASSERT_TRUE(edit->keypad()->isVisible());
    for (const char* k : {"1", "2", "3", "⌫", ",", "5", "0", "0", "Tamam"})
        edit->pressKey(QString::fromUtf8(k));
    EXPECT_FALSE(edit->keypad()->isVisible());
    EXPECT_DOUBLE_EQ(edit->value(), 12.5);
    ASSERT_EQ(settled.count(), 1);
    edit->pressKey(QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(edit->value(), 0);
    edit->clickButton(1);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.last().at(0).toInt(), 1);
    // A disabled box takes no key and tells no button.
    edit->setEnabled(false);
    edit->pressKey(QStringLiteral("9"));
    edit->clickButton(1);
    EXPECT_DOUBLE_EQ(edit->value(), 0);
    EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
}  // namespace tavro::testing
