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

TEST_F(Tiles, SettingAGroupsTilesEndsAsClearingAndAddingThem) {
    // Each case replaces group a of the fixture's board (a: 10..14, b: 20) with `tags`, on this
    // board and on one where the same is done by clearTiles and addTile: both must end alike.
    struct Case {
        const char* name;
        int group;
        QList<int> tags;
        int focus;  // focused before the change
    };
    const Case cases[] = {
        {"fewer", 0, {30, 31}, 4},
        {"more", 0, {30, 31, 32, 33, 34, 35, 36, 37}, 2},
        {"none", 0, {}, 5},
        {"a tag twice", 0, {40, 41, 40}, 0},
        {"the last group", 1, {50, 51, 52}, 5},
        {"a group with no tiles yet", 2, {60}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileControl ref;
        ref.setTitle(tc.title());
        ref.setTileSize(tc.tileSize());
        ref.resize(tc.size());
        ref.show();
        ref.addGroup(QStringLiteral("a"));
        ref.addGroup(QStringLiteral("b"), QStringLiteral("İkinci"));
        ref.addGroup(QStringLiteral("c"));
        if (tc.groupIndex(QStringLiteral("c")) < 0) tc.addGroup(QStringLiteral("c"));
        // The old first tile has a picture, a text of its own and the check mark: none of them
        // may pass on to the product that takes its place.
        QPixmap picture(4, 4);
        picture.fill(Qt::red);
        tc.clearTiles();
        for (int tag : {10, 11, 12, 13, 14}) add(a, tag);
        add(b, 20);
        Tile first = tc.tile(0);
        first.picture = picture;
        first.texts[3] = QStringLiteral("eski");
        tc.clearTiles();
        tc.addTile(first);
        for (int tag : {11, 12, 13, 14}) add(a, tag);
        add(b, 20);
        for (int i = 0; i < tc.count(); ++i) ref.addTile(tc.tile(i));
        for (TileControl* board : {&tc, &ref}) {
            board->setCheckedIndex(0);
            board->setFocusedIndex(c.focus);
        }

        auto make = [&](int i) {
            Tile t;
            t.group = c.group;
            t.tag = c.tags[i];
            t.texts[1] = QStringLiteral("0");
            t.texts[2] = QStringLiteral("Yeni %1").arg(c.tags[i]);
            if (i == 1) t.picture = picture;
            return t;
        };
        tc.setTiles(c.group, int(c.tags.size()), [&](int i, Tile& t) {
            const Tile m = make(i);
            t.tag = m.tag;
            t.texts[1] = m.texts[1];
            t.texts[2] = m.texts[2];
            if (!m.picture.isNull()) t.picture = m.picture;
        });
        ref.clearTiles(c.group);
        for (int i = 0; i < c.tags.size(); ++i) ref.addTile(make(i));

        ASSERT_EQ(tc.count(), ref.count());
        for (int i = 0; i < tc.count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tc.tile(i).tag, ref.tile(i).tag);
            EXPECT_EQ(tc.tile(i).group, ref.tile(i).group);
            EXPECT_EQ(tc.tile(i).texts, ref.tile(i).texts);
            EXPECT_EQ(tc.tile(i).picture.isNull(), ref.tile(i).picture.isNull());
            EXPECT_EQ(tc.indexOfTag(tc.tile(i).tag), ref.indexOfTag(tc.tile(i).tag));
            EXPECT_EQ(tc.tileRect(i), ref.tileRect(i));
        }
        EXPECT_EQ(tc.focusedIndex(), ref.focusedIndex());
        EXPECT_EQ(tc.checkedIndex(), ref.checkedIndex());
        if (c.group == a) {
            EXPECT_EQ(tc.checkedIndex(), -1);
        }
    }
}

}  // namespace
}  // namespace tavro::testing
