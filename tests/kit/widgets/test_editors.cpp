// The editors of the booth's windows: lookup combo, date box, date wheel, radio group, image
// combo, button edit and the width of drop-down buttons.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

#include "kit/data/memtable.h"
#include "kit/os/clock.h"
#include "kit/widgets/buttonedit.h"
#include "kit/widgets/buttonwidthstyle.h"
#include "kit/widgets/datebox.h"
#include "kit/widgets/datewheel.h"
#include "kit/widgets/imagecombo.h"
#include "kit/widgets/lookupcombo.h"
#include "kit/widgets/radiogroup.h"
#include "tests/support/salefixture.h"

namespace tavro::testing {
namespace {

class Lookup : public ::testing::Test {
  protected:
    void SetUp() override {
        t.addFieldDef(QStringLiteral("ID"), data::FieldType::ftInteger);
        t.addFieldDef(QStringLiteral("AD"), data::FieldType::ftString, 20);
        t.addFieldDef(QStringLiteral("TIP"), data::FieldType::ftString, 20);
        t.open();
        t.appendRecord({20, QStringLiteral("Güneş"), QStringLiteral("Acente")});
        t.appendRecord({22, QStringLiteral("Liman"), QStringLiteral("Otel")});
        combo.setListSource(&t, QStringLiteral("ID"), {QStringLiteral("AD"), QStringLiteral("TIP")},
                            {QStringLiteral("Adı"), QStringLiteral("Tipi")});
    }
    GuiApplication app;
    data::MemTable t;
    widgets::LookupCombo combo;
};

TEST_F(Lookup, TheKeyChoosesItsRowAndAnUnknownKeyIsKept) {
    QSignalSpy changed(&combo, &widgets::LookupCombo::keyValueChanged);
    combo.setKeyValue(22);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Liman"));
    EXPECT_EQ(combo.listValue(QStringLiteral("TIP")).toString(), QStringLiteral("Otel"));
    combo.setKeyValue(qlonglong(22));  // the same key in another integer type
    EXPECT_EQ(changed.count(), 1);
    combo.setKeyValue(99);
    EXPECT_EQ(combo.keyValue().toInt(), 99);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.listValue(QStringLiteral("AD")).isNull());
    // The cashier picks a row, or clears the choice from the keyboard.
    combo.setCurrentIndex(0);
    emit combo.activated(0);
    EXPECT_EQ(combo.keyValue().toInt(), 20);
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Delete);
    EXPECT_FALSE(combo.hasKey());
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(Lookup, TheListFollowsTheDatasetAndMayOfferAnEmptyRow) {
    combo.setKeyValue(20);
    EXPECT_EQ(combo.count(), 2);
    combo.setAllowEmpty(true);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Güneş"));
    t.close();
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.keyValue().toInt(), 20);
    t.open();
    t.appendRecord({20, QStringLiteral("Güneş Turizm"), QString()});
    EXPECT_EQ(combo.currentText(), QStringLiteral("Güneş Turizm"));
}

TEST(DropDownButton, IsAsWideAsAsked) {
    GuiApplication app;
    widgets::LookupCombo combo;
    combo.resize(300, 40);
    combo.setButtonWidth(40);
    EXPECT_EQ(widgets::dropDownButtonWidth(&combo), 40);
    QStyleOptionComboBox opt;
    opt.initFrom(&combo);
    opt.rect = combo.rect();
    const QRect arrow =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, &combo);
    EXPECT_EQ(arrow.width(), 40);
    EXPECT_EQ(arrow.right(), combo.rect().right());
}

TEST(DateBox, TodayOnwardsAndTheTodayButton) {
    GuiApplication app;
    widgets::DateBox box;
    const QDate today = os::Clock::today();
    box.limitToTodayOnwards();
    box.setDate(today.addDays(-1));
    EXPECT_EQ(box.date(), today);
    box.setDate(today.addDays(9));
    box.chooseToday();
    EXPECT_EQ(box.date(), today);
    EXPECT_EQ(box.todayButton()->text(), QStringLiteral("Bugün"));
}

TEST(DateBox, CalendarMadeOnFirstShowKeepsTheLimitsSetBefore) {
    GuiApplication app;
    widgets::DateBox box;
    const QDate today = os::Clock::today();
    box.setMinimumDate(today.addDays(-3));
    box.setMaximumDate(today.addDays(30));
    box.show();
    QCalendarWidget* calendar = box.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    EXPECT_TRUE(calendar->isAncestorOf(box.todayButton()));
    EXPECT_EQ(calendar->minimumDate(), today.addDays(-3));
    EXPECT_EQ(calendar->maximumDate(), today.addDays(30));
    box.setDate(today.addDays(5));
    box.todayButton()->click();
    EXPECT_EQ(box.date(), today);
    EXPECT_EQ(calendar->selectedDate(), today);
}

TEST(DateWheel, RollsWithinItsLimitsFromMouseAndKeyboard) {
    GuiApplication app;
    widgets::DateWheel wheel;
    wheel.resize(300, 120);
    wheel.setMinimumDate(QDate(2026, 1, 30));
    wheel.setDate(QDate(2026, 1, 31));
    QSignalSpy changed(&wheel, &widgets::DateWheel::dateChanged);
    struct Step {
        widgets::DateWheel::Wheel wheel;
        int steps;
        QDate expected;
    };
    for (const Step& s : {Step{widgets::DateWheel::Day, 1, QDate(2026, 2, 1)},
                          Step{widgets::DateWheel::Day, -5, QDate(2026, 1, 30)},  // the minimum
                          Step{widgets::DateWheel::Month, 1, QDate(2026, 2, 28)},
                          Step{widgets::DateWheel::Year, 2, QDate(2028, 2, 28)}}) {
        wheel.roll(s.wheel, s.steps);
        EXPECT_EQ(wheel.date(), s.expected);
    }
    EXPECT_EQ(changed.count(), 4);
    wheel.setFocus();
    QTest::keyClick(&wheel, Qt::Key_Right);  // to the month
    QTest::keyClick(&wheel, Qt::Key_Down);
    EXPECT_EQ(wheel.date(), QDate(2028, 3, 28));
    EXPECT_EQ(wheel.focusedWheel(), widgets::DateWheel::Month);
    // A tap on the neighbour under the middle rolls it into the middle.
    wheel.show();
    QTest::mouseClick(&wheel, Qt::LeftButton, {}, QPoint(30, 60 + wheel.height() / 4));
    EXPECT_EQ(wheel.date(), QDate(2028, 3, 29));
    wheel.setMaximumDate(QDate(2028, 3, 1));
    EXPECT_EQ(wheel.date(), QDate(2028, 3, 1));
}

TEST(RadioGroup, MayHoldNoValue) {
    GuiApplication app;
    widgets::RadioGroup group(QStringLiteral("Misafir"), 2);
    group.setObjectName(QStringLiteral("tsMisafir"));
    group.addItem(QStringLiteral("Yerli"), 1);
    group.addItem(QStringLiteral("Yabancı"), 0);
    QSignalSpy changed(&group, &widgets::RadioGroup::valueChanged);
    EXPECT_TRUE(group.value().isNull());
    group.setValue(0);
    EXPECT_EQ(group.value(), QVariant(0));
    group.button(0)->click();
    EXPECT_EQ(group.value(), QVariant(1));
    group.setValue(QVariant());
    EXPECT_TRUE(group.value().isNull());
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(changed.last()[0].value<QVariant>().isNull());
    EXPECT_EQ(group.button(1)->objectName(), QStringLiteral("tsMisafir_1"));
    EXPECT_EQ(group.button(1)->accessibleName(), QStringLiteral("Yabancı"));
}

TEST(ImageCombo, ChoosesByValue) {
    GuiApplication app;
    widgets::ImageCombo combo;
    combo.addChoice(QIcon(), QStringLiteral("Turk Telekom"), 75);
    combo.addChoice(QIcon(), QStringLiteral("Servis Seçiniz"), -1);
    EXPECT_TRUE(combo.value().isNull());
    combo.setValue(-1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Servis Seçiniz"));
    combo.setValue(31);
    EXPECT_TRUE(combo.value().isNull());
}

TEST(ButtonEdit, TheButtonIsPressedFromTheKeyboardAndLeavingIsTold) {
    GuiApplication app;
    QWidget window;
    auto* edit = new widgets::ButtonEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy pressed(edit, &widgets::ButtonEdit::buttonClicked);
    QSignalSpy left(edit, &widgets::ButtonEdit::exited);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pressed.count(), 1);
    // The button takes no focus: pressing it is no leaving.
    QTest::mouseClick(edit->button(), Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(left.count(), 0);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(left.count(), 1);
}

}  // namespace
}  // namespace tavro::testing
