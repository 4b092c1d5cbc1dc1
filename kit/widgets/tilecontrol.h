#pragma once
// TileControl: a board of touch-sized tiles under a title, in groups. A tile carries a tag, four
// texts (top left, top right, bottom left, bottom right), a picture at its top left and a checked
// mark. The control paints the tiles itself (hundreds of tiles cost no widgets), keeps one tile
// focused and works from the keyboard: arrows, Home/End and PageUp/PageDown move the focus,
// Enter or Space clicks the focused tile.
//
// A focused tile is painted in the highlight colour with the highlight text colour on all four
// texts; the others in the tile colour with each text line's own colour.
#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace tavro::widgets {

struct Tile {
    int tag = 0;
    int group = 0;
    std::array<QString, 4> texts;  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
    QPixmap picture;
    bool checked = false;
};

class TileControl : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TileControl(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    const QString& title() const { return m_title; }
    // Size of a regular tile, and the gap between tiles.
    void setTileSize(const QSize& size);
    QSize tileSize() const { return m_tileSize; }
    void setSpacing(int px);

    // Appearance of text line `line` (0..3) on every tile.
    void setTextFont(int line, const QFont& font);
    void setTextColor(int line, const QColor& color);
    void setTileColor(const QColor& color);

    // Groups, in order; a group's caption (when not empty) heads its tiles. Returns its index.
    int addGroup(const QString& name, const QString& caption = {});
    int groupIndex(const QString& name) const;
    // Removes every tile of `group` (all tiles when -1).
    void clearTiles(int group = -1);
    // Adds a tile at the end of `tile.group`; returns its index.
    int addTile(const Tile& tile);
    // Replaces the tiles of `group` by `n` tiles, fill(i, tile) writing the i-th into a blank
    // tile of the group. Ends as clearTiles(group) and n addTile calls would, but lays the board
    // out once and reuses the group's tiles in place.
    void setTiles(int group, int n, const std::function<void(int, Tile&)>& fill);

    int count() const { return int(m_tiles.size()); }
    const Tile& tile(int index) const { return m_tiles.at(size_t(index)); }
    // Index of the first tile with `tag`, or -1.
    int indexOfTag(int tag) const;
    void setTileText(int index, int line, const QString& text);
    // Checks the tile at `index` and unchecks every other one (-1 unchecks all).
    void setCheckedIndex(int index);
    int checkedIndex() const;

    int focusedIndex() const { return m_focus; }
    void setFocusedIndex(int index);
    // Where tile `index` lies in the viewport (scrolled there first when `scroll`).
    QRect tileRect(int index, bool scroll = false);
    // Clicks tile `index` as a user would: focuses it and emits tileClicked.
    void click(int index);

  signals:
    void tileClicked(int index, int tag);
    void focusedTileChanged(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QSize sizeHint() const override;

  private:
    struct Group {
        QString name;
        QString caption;
    };
    void layoutTiles() const;
    int columns() const;
    int tileAt(const QPoint& viewportPos) const;
    void paintTile(QPainter& p, const Tile& t, const QRect& r, bool focused) const;
    void ensureVisible(int index);
    void changed();
    void updateAccessibleText();

    QString m_title;
    QSize m_tileSize{150, 110};
    int m_spacing = 8;
    std::array<QFont, 4> m_fonts;
    std::array<QColor, 4> m_colors;
    QColor m_tileColor;
    std::vector<Group> m_groups;
    std::vector<Tile> m_tiles;
    QHash<int, int> m_byTag;  // tag -> first index
    int m_focus = -1;
    int m_pressed = -1;
    mutable std::vector<QRect> m_rects;  // content coordinates
    mutable std::vector<std::pair<int, QRect>> m_captions;
    mutable int m_contentHeight = 0;
    mutable bool m_layoutDirty = true;
};

}  // namespace tavro::widgets
