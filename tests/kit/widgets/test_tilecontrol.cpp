// The tile control: order by group, tags, keyboard moves, clicks and the painting of the focus.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "kit/widgets/tilecontrol.h"
#include "tests/support/salefixture.h"

namespace tavro::testing {
namespace {

using widgets::Tile;
using widgets::TileControl;

class Tiles : public ::testing::Test {
  protected:
    void SetUp() override {
        tc.setTitle(QStringLiteral("ÜRÜNLER"));
        tc.setTileSize(QSize(100, 80));
        // Three tiles a row: 3 * (100 + 8) + 16 for the margins.
        tc.resize(3 * 108 + 16 + 20, 400);
        a = tc.addGroup(QStringLiteral("a"));
        b = tc.addGroup(QStringLiteral("b"), QStringLiteral("İkinci"));
        for (int tag : {10, 11, 12, 13}) add(a, tag);
        add(b, 20);
        add(a, 14);  // lands after the other tiles of its group
        tc.show();
    }
    void add(int group, int tag) {
        Tile t;
        t.group = group;
        t.tag = tag;
        t.texts[1] = QStringLiteral("0");
        t.texts[2] = QStringLiteral("Ürün %1").arg(tag);
        tc.addTile(t);
    }
    QList<int> tags() const {
        QList<int> out;
        for (int i = 0; i < tc.count(); ++i) out << tc.tile(i).tag;
        return out;
    }
    GuiApplication app;
    TileControl tc;
    int a = 0, b = 0;
};

TEST_F(Tiles, TilesKeepTheirGroupsOrderAndGroupsClearAlone) {
    EXPECT_EQ(tags(), (QList<int>{10, 11, 12, 13, 14, 20}));
    EXPECT_EQ(tc.indexOfTag(20), 5);
    EXPECT_EQ(tc.indexOfTag(99), -1);
    // The second group starts a row of its own, under its caption.
    EXPECT_GT(tc.tileRect(5).top(), tc.tileRect(3).bottom());
    tc.clearTiles(a);
    EXPECT_EQ(tags(), QList<int>{20});
    EXPECT_EQ(tc.indexOfTag(20), 0);
}

TEST_F(Tiles, ArrowsMoveTheFocusAndEnterClicks) {
    QSignalSpy clicked(&tc, &TileControl::tileClicked);
    tc.setFocus();
    tc.setFocusedIndex(0);
    struct Move {
        Qt::Key key;
        int to;
    };
    for (const Move& m : {Move{Qt::Key_Right, 1}, Move{Qt::Key_Down, 4}, Move{Qt::Key_Down, 4},
                          Move{Qt::Key_Left, 3}, Move{Qt::Key_Up, 0}, Move{Qt::Key_End, 5},
                          Move{Qt::Key_Home, 0}}) {
        QTest::keyClick(&tc, m.key);
        EXPECT_EQ(tc.focusedIndex(), m.to) << m.key;
    }
    QTest::keyClick(&tc, Qt::Key_Right);
    QTest::keyClick(&tc, Qt::Key_Return);
    QTest::mouseClick(tc.viewport(), Qt::LeftButton, {}, tc.tileRect(5, true).center());
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked[0][1].toInt(), 11);
    EXPECT_EQ(clicked[1][1].toInt(), 20);
    EXPECT_EQ(tc.focusedIndex(), 5);
    EXPECT_EQ(tc.accessibleName(), QStringLiteral("ÜRÜNLER"));
    EXPECT_TRUE(tc.accessibleDescription().startsWith(QStringLiteral("Ürün 20")));
}

TEST_F(Tiles, TheFocusedTileIsPaintedInTheHighlightColour) {
    tc.setFocus();
    tc.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tc));
    tc.setFocusedIndex(1);
    tc.setTileText(1, 1, QStringLiteral("7"));
    const QImage image = tc.viewport()->grab().toImage();
    const QColor highlight = tc.palette().color(QPalette::Highlight);
    // Just inside the bottom right corner of each tile, away from its texts.
    auto inside = [&](int i) {
        const QRect r = tc.tileRect(i);
        return image.pixelColor(r.right() - 12, r.bottom() - 4);
    };
    EXPECT_EQ(inside(1), highlight);
    EXPECT_NE(inside(0), highlight);
    EXPECT_EQ(tc.tile(1).texts[1], QStringLiteral("7"));
}

}  // namespace
}  // namespace tavro::testing
