// The panel grid over a memory table: the panels shown, the current row, scrolling, and what the
// buttons and pictures of a panel do.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "kit/data/datasource.h"
#include "kit/data/memtable.h"
#include "kit/widgets/panelgrid.h"
#include "tests/support/salefixture.h"

namespace tavro::testing {
namespace {

using widgets::PanelGrid;

class Panels : public ::testing::Test {
  protected:
    void SetUp() override {
        t.addFieldDef(QStringLiteral("AD"), data::FieldType::ftString, 20);
        t.addFieldDef(QStringLiteral("TIP"), data::FieldType::ftInteger);
        t.addFieldDef(QStringLiteral("NOT"), data::FieldType::ftString, 20);
        t.open();
        for (int i = 0; i < 8; ++i)
            t.appendRecord({QStringLiteral("Satır %1").arg(i), i % 2,
                            i == 5 ? QStringLiteral("var") : QString()});
        t.first();
        PanelGrid::Item name;
        name.name = QStringLiteral("AD");
        name.field = QStringLiteral("AD");
        name.stretch = 1;
        PanelGrid::Item type;
        type.kind = PanelGrid::ItemKind::Picture;
        type.name = QStringLiteral("TIP");
        type.field = QStringLiteral("TIP");
        type.pictures = {QPixmap(8, 8), QPixmap(8, 8)};
        type.pictureNames = {QStringLiteral("Tek"), QStringLiteral("Çift")};
        PanelGrid::Item note;
        note.kind = PanelGrid::ItemKind::Button;
        note.name = QStringLiteral("Not");
        note.hint = QStringLiteral("Notu göster");
        note.showWhen = QStringLiteral("NOT");
        grid.addItem(name);
        grid.addItem(type);
        grid.addItem(note);
        grid.setVisibleRows(3);
        grid.setDataSource(&source);
        grid.show();
    }
    QString textOf(int row) {
        auto* l = qobject_cast<QLabel*>(grid.itemOfRow(row, QStringLiteral("AD")));
        return l ? l->text() : QString();
    }
    GuiApplication app;
    data::MemTable t;
    data::DataSource source{&t};
    PanelGrid grid;
};

TEST_F(Panels, APanelPerRowFollowsTheCursor) {
    EXPECT_EQ(textOf(0), QStringLiteral("Satır 0"));
    EXPECT_EQ(textOf(2), QStringLiteral("Satır 2"));
    EXPECT_EQ(grid.panelOfRow(3), nullptr);
    // The cursor moved elsewhere: the grid scrolls to it.
    t.setRecNo(7);
    EXPECT_EQ(grid.firstRow(), 4);
    EXPECT_EQ(textOf(6), QStringLiteral("Satır 6"));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(t.recNo(), 8);
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_EQ(grid.firstRow(), 0);
    // An edit of the current row shows at once.
    t.edit();
    t.fieldByName(u"AD")->setAsString(QStringLiteral("Yeni"));
    EXPECT_EQ(textOf(0), QStringLiteral("Yeni"));
    t.post();
    t.deleteRecord();
    EXPECT_EQ(textOf(0), QStringLiteral("Satır 1"));
}

TEST_F(Panels, ButtonsReportTheirRowAfterMovingTheCursorThere) {
    QSignalSpy clicked(&grid, &PanelGrid::itemClicked);
    grid.scrollToRow(5);
    auto* note = qobject_cast<QToolButton*>(grid.itemOfRow(5, QStringLiteral("Not")));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(&grid));
    EXPECT_EQ(note->accessibleName(), QStringLiteral("Notu göster"));
    // Rows without a note have no note button.
    EXPECT_FALSE(grid.itemOfRow(4, QStringLiteral("Not"))->isVisibleTo(&grid));
    QTest::mouseClick(note, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("Not"));
    EXPECT_EQ(clicked[0][1].toInt(), 5);
    EXPECT_EQ(t.recNo(), 6);
    // Pictures come by value, with their names for assistive technology.
    EXPECT_EQ(grid.itemOfRow(5, QStringLiteral("TIP"))->accessibleName(), QStringLiteral("Çift"));
    EXPECT_EQ(grid.itemOfRow(4, QStringLiteral("TIP"))->accessibleName(), QStringLiteral("Tek"));
}

TEST_F(Panels, AnEmptyOrClosedTableShowsNoPanel) {
    t.close();
    EXPECT_EQ(grid.panelOfRow(0), nullptr);
    t.open();
    EXPECT_EQ(grid.panelOfRow(0), nullptr);
}

// Content of the caller's own: an editor bound to the row's name.
class NameContent : public widgets::PanelContent {
  public:
    explicit NameContent(QWidget* parent)
        : widgets::PanelContent(parent), edit(new QLineEdit(this)) {
        edit->setObjectName(QStringLiteral("AD"));
    }
    void bindRow(const data::DataSet& ds, int row) override {
        edit->setText(ds.valueAt(row, ds.fieldByName(u"AD")).toString());
        ++binds;
    }
    void clearRow() override { edit->clear(); }
    QLineEdit* edit;
    int binds = 0;
};

TEST(PanelContents, BoundToTheirRowsAndFocusMovesTheCursor) {
    GuiApplication app;
    data::MemTable t;
    t.addFieldDef(QStringLiteral("AD"), data::FieldType::ftString, 20);
    t.addFieldDef(QStringLiteral("TIP"), data::FieldType::ftInteger);
    t.open();
    for (int i = 0; i < 5; ++i) t.appendRecord({QStringLiteral("Misafir %1").arg(i), i % 2});
    t.first();
    data::DataSource source(&t);
    PanelGrid grid;
    grid.setVisibleRows(3);
    grid.setPanelFactory([](QWidget* p) { return new NameContent(p); });
    grid.setPanelColor([](const data::DataSet& ds, int row) {
        return ds.valueAt(row, ds.fieldByName(u"TIP")).toInt() == 1 ? QColor(Qt::lightGray)
                                                                    : QColor();
    });
    grid.setDataSource(&source);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    auto* second = static_cast<NameContent*>(grid.contentOfRow(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->row(), 1);
    EXPECT_EQ(second->edit->text(), QStringLiteral("Misafir 1"));
    EXPECT_EQ(grid.contentOfRow(3), nullptr);  // not shown

    // Focusing an editor inside a panel moves the cursor to its row.
    grid.activateWindow();
    second->edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(t.recNo(), 2);
    // A changed row is shown again in its panel; scrolling rebinds the slots.
    t.edit();
    t.fieldByName(u"AD")->setAsString(QStringLiteral("Ayşe"));
    t.post();
    EXPECT_EQ(second->edit->text(), QStringLiteral("Ayşe"));
    grid.scrollToRow(4);
    auto* last = static_cast<NameContent*>(grid.contentOfRow(4));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->edit->text(), QStringLiteral("Misafir 4"));
    // A row's own colour: the odd rows are grey, the even ones keep the base colour.
    auto background = [&](int row) {
        return grid.panelOfRow(row)->grab().toImage().pixelColor(3, 1);
    };
    EXPECT_EQ(background(3), QColor(Qt::lightGray));
    EXPECT_EQ(background(4), grid.palette().color(QPalette::Base));
    // An emptied table leaves every slot without a row.
    t.emptyTable();
    EXPECT_EQ(grid.contentOfRow(0), nullptr);
    EXPECT_EQ(last->row(), -1);
    EXPECT_TRUE(last->edit->text().isEmpty());
}

}  // namespace
}  // namespace tavro::testing
