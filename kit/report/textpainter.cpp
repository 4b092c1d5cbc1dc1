#include "kit/report/textpainter.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <vector>

namespace tavro::report {

namespace {

constexpr int kOwnFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop |
                          Qt::AlignBottom | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

struct TextPainter::Laid {
    std::unique_ptr<QTextLayout> layout;  // null: drawn by QPainter::drawText
    std::vector<double> lineX;            // each line's offset from the left
    double top = 0;                       // offset of the first line from the top
    QRectF bounds;                        // what the lines cover, from the rectangle's corner
};

size_t TextPainter::KeyHash::operator()(const Key& k) const {
    return qHashMulti(0, k.text, k.flags, k.width, k.height);
}

TextPainter::TextPainter() = default;
TextPainter::~TextPainter() = default;

// The line breaking and placing of QPainter::drawText, done once: lines of the rectangle's width
// (or unbroken without word wrap) a leading apart on whole units, no lines laid below the
// rectangle, then the block and each line aligned.
std::unique_ptr<TextPainter::Laid> TextPainter::layOut(QPainter& p, const Key& k) const {
    auto laid = std::make_unique<Laid>();
    // Right-to-left writing and the length variants of a text ("\x9c") are left to Qt.
    const Qt::LayoutDirection direction = p.layoutDirection();
    if ((k.flags & ~kOwnFlags) || direction == Qt::RightToLeft || k.text.isRightToLeft() ||
        k.text.contains(QChar(0x9c)))
        return laid;
    QString text = k.text;
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\t')
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    p.setFont(k.font);
    const QFont font = p.font();  // as the painter resolves it for its device
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const QFontMetricsF fm(font);
    const double leading = fm.leading();
    const double lineWidth = (k.flags & Qt::TextWordWrap) ? qMax(0.0, k.width) : 16777216.0;
    double height = -leading, width = 0;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = qMax(width, line.naturalTextWidth());
        if (height >= k.height) break;
    }
    layout->endLayout();

    if (k.flags & Qt::AlignBottom)
        laid->top = k.height - height;
    else if (k.flags & Qt::AlignVCenter)
        laid->top = (k.height - height) / 2;
    double left = 0;
    if (k.flags & Qt::AlignRight)
        left = k.width - width;
    else if (k.flags & Qt::AlignHCenter)
        left = (k.width - width) / 2;
    laid->bounds = QRectF(left, laid->top, width, height);
    laid->lineX.reserve(size_t(layout->lineCount()));
    for (int i = 0; i < layout->lineCount(); ++i) {
        const double advance = layout->lineAt(i).horizontalAdvance();
        double x = 0;
        if (k.flags & Qt::AlignRight)
            x = k.width - advance;
        else if (k.flags & Qt::AlignHCenter)
            x = (k.width - advance) / 2;
        laid->lineX.push_back(x);
    }
    laid->layout = std::move(layout);
    return laid;
}

void TextPainter::paint(QPainter& p, const QRectF& r, const Laid& laid) const {
    const bool clip = !r.contains(laid.bounds.translated(r.topLeft()));
    if (clip) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    for (int i = 0; i < laid.layout->lineCount(); ++i)
        laid.layout->lineAt(i).draw(&p, QPointF(r.x() + laid.lineX[size_t(i)], r.y() + laid.top));
    if (clip) p.restore();
}

void TextPainter::draw(QPainter& p, const QRectF& r, int flags, const QString& text,
                       const QFont& font) {
    if (text.isEmpty()) return;
    // Layouts hold fonts resolved for one device.
    const QPaintDevice* device = p.device();
    const double dpi = device ? device->logicalDpiY() : 0;
    if (device != m_device || dpi != m_dpi) {
        m_cache.clear();
        m_seen.clear();
        m_device = device;
        m_dpi = dpi;
    }
    Key key{text, font, r.width(), r.height(), flags};
    const auto found = m_cache.find(key);
    if (found != m_cache.end()) {
        if (found->second->layout)
            paint(p, r, *found->second);
        else {
            p.setFont(font);
            p.drawText(r, flags, text);
        }
        return;
    }
    std::unique_ptr<Laid> laid = layOut(p, key);
    if (laid->layout) {
        paint(p, r, *laid);
    } else {
        p.setFont(font);
        p.drawText(r, flags, text);
    }
    const size_t h = KeyHash()(key);
    if (!m_seen.insert(h).second) {
        if (m_cache.size() >= kMaxCached) m_cache.clear();
        m_cache.emplace(std::move(key), std::move(laid));
    } else if (m_seen.size() > 16 * kMaxCached) {
        m_seen.clear();
    }
}

}  // namespace tavro::report
