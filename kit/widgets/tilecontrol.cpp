#include "kit/widgets/tilecontrol.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

namespace tavro::widgets {

namespace {
constexpr int kTitleHeight = 34;
constexpr int kCaptionHeight = 26;
constexpr int kMargin = 8;
}  // namespace

TileControl::TileControl(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_Hover);
    QFont big = font();
    big.setPointSize(font().pointSize() + 12);
    big.setBold(true);
    m_fonts = {font(), big, font(), font()};
    m_colors = {palette().color(QPalette::Text), palette().color(QPalette::Text),
                QColor(0x60, 0x60, 0x60), QColor(0x60, 0x60, 0x60)};
    m_tileColor = palette().color(QPalette::Base);
}

void TileControl::setTitle(const QString& title) {
    m_title = title;
    if (accessibleName().isEmpty()) setAccessibleName(title);
    changed();
}

void TileControl::setTileSize(const QSize& size) {
    m_tileSize = size;
    changed();
}

void TileControl::setSpacing(int px) {
    m_spacing = px;
    changed();
}

void TileControl::setTextFont(int line, const QFont& f) {
    if (line < 0 || line > 3) return;
    m_fonts[size_t(line)] = f;
    viewport()->update();
}

void TileControl::setTextColor(int line, const QColor& c) {
    if (line < 0 || line > 3) return;
    m_colors[size_t(line)] = c;
    viewport()->update();
}

void TileControl::setTileColor(const QColor& c) {
    m_tileColor = c;
    viewport()->update();
}

int TileControl::addGroup(const QString& name, const QString& caption) {
    m_groups.push_back({name, caption});
    changed();
    return int(m_groups.size()) - 1;
}

int TileControl::groupIndex(const QString& name) const {
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i].name == name) return int(i);
    return -1;
}

void TileControl::clearTiles(int group) {
    if (group < 0) {
        m_tiles.clear();
    } else {
        std::erase_if(m_tiles, [group](const Tile& t) { return t.group == group; });
    }
    m_byTag.clear();
    for (int i = 0; i < count(); ++i)
        if (!m_byTag.contains(m_tiles[size_t(i)].tag)) m_byTag.insert(m_tiles[size_t(i)].tag, i);
    m_focus = m_tiles.empty() ? -1 : std::min(m_focus, count() - 1);
    m_pressed = -1;
    changed();
}

int TileControl::addTile(const Tile& tile) {
    // Tiles stay in group order: a tile goes after the last one of its group.
    size_t at = m_tiles.size();
    while (at > 0 && m_tiles[at - 1].group > tile.group) --at;
    m_tiles.insert(m_tiles.begin() + std::ptrdiff_t(at), tile);
    if (at + 1 == m_tiles.size()) {
        if (!m_byTag.contains(tile.tag)) m_byTag.insert(tile.tag, int(at));
    } else {
        m_byTag.clear();
        for (int i = count() - 1; i >= 0; --i) m_byTag.insert(m_tiles[size_t(i)].tag, i);
    }
    changed();
    return int(at);
}

void TileControl::setTiles(int group, int n, const std::function<void(int, Tile&)>& fill) {
    // Tiles stay in group order, so the group's tiles lie together.
    auto inGroupOrAfter = [group](const Tile& t) { return t.group >= group; };
    auto after = [group](const Tile& t) { return t.group > group; };
    const size_t from =
        size_t(std::find_if(m_tiles.begin(), m_tiles.end(), inGroupOrAfter) - m_tiles.begin());
    const size_t to =
        size_t(std::find_if(m_tiles.begin() + std::ptrdiff_t(from), m_tiles.end(), after) -
               m_tiles.begin());
    // The focus as clearing the group leaves it.
    const int others = count() - int(to - from);
    m_focus = others == 0 ? -1 : std::min(m_focus, others - 1);
    m_pressed = -1;
    const size_t want = size_t(std::max(0, n));
    const auto at = [this](size_t i) { return m_tiles.begin() + std::ptrdiff_t(i); };
    if (want < to - from)
        m_tiles.erase(at(from + want), at(to));
    else if (want > to - from)
        m_tiles.insert(at(to), want - (to - from), Tile{});
    const QPixmap none;
    for (size_t i = 0; i < want; ++i) {
        Tile& t = m_tiles[from + i];
        t.tag = 0;
        t.group = group;
        for (QString& text : t.texts) text.clear();
        if (!t.picture.isNull()) t.picture = none;
        t.checked = false;
        fill(int(i), t);
        t.group = group;
    }
    m_byTag.clear();
    m_byTag.reserve(count());
    for (int i = count() - 1; i >= 0; --i) m_byTag.insert(m_tiles[size_t(i)].tag, i);
    changed();
}

int TileControl::indexOfTag(int tag) const { return m_byTag.value(tag, -1); }

void TileControl::setTileText(int index, int line, const QString& text) {
    if (index < 0 || index >= count() || line < 0 || line > 3) return;
    QString& slot = m_tiles[size_t(index)].texts[size_t(line)];
    if (slot == text) return;
    slot = text;
    if (!m_layoutDirty && size_t(index) < m_rects.size())
        viewport()->update(m_rects[size_t(index)].translated(0, -verticalScrollBar()->value()));
    if (index == m_focus) updateAccessibleText();
}

void TileControl::setCheckedIndex(int index) {
    for (int i = 0; i < count(); ++i) m_tiles[size_t(i)].checked = i == index;
    viewport()->update();
}

int TileControl::checkedIndex() const {
    for (int i = 0; i < count(); ++i)
        if (m_tiles[size_t(i)].checked) return i;
    return -1;
}

void TileControl::setFocusedIndex(int index) {
    if (index < -1 || index >= count()) return;
    if (index == m_focus) return;
    m_focus = index;
    if (index >= 0) ensureVisible(index);
    viewport()->update();
    updateAccessibleText();
    emit focusedTileChanged(index);
}

QRect TileControl::tileRect(int index, bool scroll) {
    if (index < 0 || index >= count()) return {};
    layoutTiles();
    if (scroll) ensureVisible(index);
    return m_rects[size_t(index)].translated(0, -verticalScrollBar()->value());
}

void TileControl::click(int index) {
    if (index < 0 || index >= count()) return;
    setFocusedIndex(index);
    emit tileClicked(index, m_tiles[size_t(index)].tag);
}

void TileControl::changed() {
    m_layoutDirty = true;
    updateGeometry();
    viewport()->update();
}

int TileControl::columns() const {
    const int w = viewport()->width() - 2 * kMargin + m_spacing;
    return std::max(1, w / (m_tileSize.width() + m_spacing));
}

void TileControl::layoutTiles() const {
    if (!m_layoutDirty) return;
    m_rects.assign(m_tiles.size(), QRect());
    m_captions.clear();
    const int cols = columns();
    int y = kMargin + (m_title.isEmpty() ? 0 : kTitleHeight);
    int group = -1;
    int col = 0;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        const Tile& t = m_tiles[i];
        if (t.group != group) {
            if (col != 0) y += m_tileSize.height() + m_spacing;
            col = 0;
            group = t.group;
            if (group >= 0 && size_t(group) < m_groups.size() &&
                !m_groups[size_t(group)].caption.isEmpty()) {
                m_captions.emplace_back(group, QRect(kMargin, y, 0, kCaptionHeight));
                y += kCaptionHeight;
            }
        }
        m_rects[i] = QRect(kMargin + col * (m_tileSize.width() + m_spacing), y, m_tileSize.width(),
                           m_tileSize.height());
        if (++col == cols) {
            col = 0;
            y += m_tileSize.height() + m_spacing;
        }
    }
    if (col != 0) y += m_tileSize.height() + m_spacing;
    m_contentHeight = y + kMargin;
    m_layoutDirty = false;
    auto* bar = const_cast<TileControl*>(this)->verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(m_tileSize.height() / 2);
    bar->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
}

int TileControl::tileAt(const QPoint& pos) const {
    layoutTiles();
    const QPoint content = pos + QPoint(0, verticalScrollBar()->value());
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(content)) return int(i);
    return -1;
}

void TileControl::ensureVisible(int index) {
    layoutTiles();
    const QRect r = m_rects[size_t(index)];
    QScrollBar* bar = verticalScrollBar();
    if (r.top() - kMargin < bar->value())
        bar->setValue(r.top() - kMargin);
    else if (r.bottom() + kMargin > bar->value() + viewport()->height())
        bar->setValue(r.bottom() + kMargin - viewport()->height());
}

QSize TileControl::sizeHint() const {
    return {4 * (m_tileSize.width() + m_spacing) + 2 * kMargin,
            2 * (m_tileSize.height() + m_spacing) + kTitleHeight + 2 * kMargin};
}

void TileControl::paintEvent(QPaintEvent* event) {
    layoutTiles();
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int dy = verticalScrollBar()->value();
    p.translate(0, -dy);
    const QRect visible = event->rect().translated(0, dy);
    if (!m_title.isEmpty()) {
        QFont f = font();
        f.setBold(true);
        f.setPointSize(font().pointSize() + 2);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(kMargin, kMargin, viewport()->width() - 2 * kMargin, kTitleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, m_title);
    }
    for (const auto& [g, r] : m_captions) {
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(r.left(), r.top(), viewport()->width() - 2 * kMargin, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, m_groups[size_t(g)].caption);
    }
    const bool active = hasFocus();
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        if (!m_rects[i].intersects(visible)) continue;
        paintTile(p, m_tiles[i], m_rects[i], active && int(i) == m_focus);
    }
}

void TileControl::paintTile(QPainter& p, const Tile& t, const QRect& r, bool focused) const {
    const QColor back = focused ? palette().color(QPalette::Highlight) : m_tileColor;
    QPainterPath path;
    path.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
    p.fillPath(path, back);
    QPen border(t.checked ? palette().color(QPalette::Highlight).darker(130)
                          : palette().color(QPalette::Mid));
    border.setWidthF(t.checked ? 4 : 1);
    p.setPen(border);
    p.drawPath(path);

    const QRect inner = r.adjusted(10, 8, -10, -8);
    int textLeft = inner.left();
    if (!t.picture.isNull()) {
        const QSize s = t.picture.deviceIndependentSize().toSize();
        p.drawPixmap(QRect(inner.topLeft(), s), t.picture);
        textLeft += s.width() + 6;
    }
    const int half = inner.height() / 2;
    const QRect top(textLeft, inner.top(), inner.right() - textLeft + 1, half);
    const QRect bottom(inner.left(), inner.top() + half, inner.width(), inner.height() - half);
    const Qt::Alignment aligns[4] = {Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight | Qt::AlignTop,
                                     Qt::AlignLeft | Qt::AlignBottom,
                                     Qt::AlignRight | Qt::AlignBottom};
    const QColor highlightText = palette().color(QPalette::HighlightedText);
    for (int line = 0; line < 4; ++line) {
        const QString& text = t.texts[size_t(line)];
        if (text.isEmpty()) continue;
        p.setFont(m_fonts[size_t(line)]);
        p.setPen(focused ? highlightText : m_colors[size_t(line)]);
        p.drawText(line < 2 ? top : bottom, int(aligns[line]) | Qt::TextWordWrap, text);
    }
}

void TileControl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_layoutDirty = true;
    layoutTiles();
}

bool TileControl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) m_layoutDirty = true;
    return QAbstractScrollArea::viewportEvent(event);
}

void TileControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    m_pressed = tileAt(event->position().toPoint());
    if (m_pressed >= 0) setFocusedIndex(m_pressed);
}

void TileControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    const int at = tileAt(event->position().toPoint());
    if (at >= 0 && at == m_pressed) click(at);
    m_pressed = -1;
}

void TileControl::keyPressEvent(QKeyEvent* event) {
    if (m_tiles.empty()) return QAbstractScrollArea::keyPressEvent(event);
    const int cols = columns();
    const int rows = std::max(1, viewport()->height() / (m_tileSize.height() + m_spacing));
    const int cur = std::max(0, m_focus);
    int next = -2;
    switch (event->key()) {
        case Qt::Key_Right:
            next = cur + 1;
            break;
        case Qt::Key_Left:
            next = cur - 1;
            break;
        case Qt::Key_Down:
            next = cur + cols;
            break;
        case Qt::Key_Up:
            next = cur - cols;
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = count() - 1;
            break;
        case Qt::Key_PageDown:
            next = std::min(count() - 1, cur + cols * rows);
            break;
        case Qt::Key_PageUp:
            next = std::max(0, cur - cols * rows);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            click(cur);
            return;
        default:
            return QAbstractScrollArea::keyPressEvent(event);
    }
    if (next >= 0 && next < count()) setFocusedIndex(next);
}

void TileControl::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (m_focus < 0 && !m_tiles.empty()) {
        const int checked = checkedIndex();
        setFocusedIndex(checked >= 0 ? checked : 0);
    }
    viewport()->update();
}

void TileControl::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TileControl::updateAccessibleText() {
    // Assistive technology reads the focused tile through the control's description.
    QString text;
    if (m_focus >= 0 && m_focus < count()) {
        const Tile& t = m_tiles[size_t(m_focus)];
        QStringList parts;
        for (int line : {2, 0, 1, 3})
            if (!t.texts[size_t(line)].isEmpty()) parts << t.texts[size_t(line)];
        text = parts.join(QStringLiteral(", "));
    }
    if (text == accessibleDescription()) return;
    setAccessibleDescription(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent e(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&e);
    }
}

}  // namespace tavro::widgets
