#include "kit/report/pagerenderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace tavro::report {

namespace {

int textFlags(const DrawItem& it) {
    int a = 0;
    switch (it.hAlign) {
        case HAlign::Right:
            a |= Qt::AlignRight;
            break;
        case HAlign::Center:
            a |= Qt::AlignHCenter;
            break;
        case HAlign::Block:
            // Every line justified, the last one too, as the classic engine does.
            a |= Qt::AlignLeft | Qt::TextJustificationForced;
            break;
        default:
            a |= Qt::AlignLeft;
            break;
    }
    switch (it.vAlign) {
        case VAlign::Bottom:
            a |= Qt::AlignBottom;
            break;
        case VAlign::Center:
            a |= Qt::AlignVCenter;
            break;
        default:
            a |= Qt::AlignTop;
            break;
    }
    return a | (it.wordWrap ? Qt::TextWordWrap : 0);
}

// The box of a turned object in the turned painter's coordinates: centred on the origin, its
// sides swapped by a quarter turn.
QRectF turnBox(QPainter& p, const QRectF& r, double angle) {
    p.translate(r.center());
    p.rotate(angle);
    QRectF box = r;
    const int quarter = int(std::lround(std::abs(angle))) % 360;
    if (quarter == 90 || quarter == 270) box = QRectF(0, 0, r.height(), r.width());
    box.moveCenter(QPointF(0, 0));
    return box;
}

}  // namespace

void PageRenderer::setPen(QPainter& p, const QPen& pen) {
    if (m_state.pen && *m_state.pen == pen) return;
    p.setPen(pen);
    m_state.pen = pen;
}

void PageRenderer::setBrush(QPainter& p, const QBrush& brush) {
    if (m_state.brush && *m_state.brush == brush) return;
    p.setBrush(brush);
    m_state.brush = brush;
}

void PageRenderer::drawFrame(QPainter& p, const QRectF& r, const FrameStyle& f) {
    if (!f.sides || !f.color.isValid()) return;
    QPen pen(f.color, f.width, f.style);
    pen.setCapStyle(Qt::SquareCap);
    setPen(p, pen);
    QLineF lines[4];
    int n = 0;
    if (f.sides & 1) lines[n++] = QLineF(r.topLeft(), r.bottomLeft());
    if (f.sides & 2) lines[n++] = QLineF(r.topRight(), r.bottomRight());
    if (f.sides & 4) lines[n++] = QLineF(r.topLeft(), r.topRight());
    if (f.sides & 8) lines[n++] = QLineF(r.bottomLeft(), r.bottomRight());
    p.drawLines(lines, n);  // one path
}

void PageRenderer::drawText(QPainter& p, const DrawItem& it) {
    if (it.fill.isValid()) p.fillRect(it.rect, it.fill);
    if (!it.text.isEmpty()) {
        setPen(p, QPen(it.color.isValid() ? it.color : QColor(Qt::black)));
        const int flags = textFlags(it);
        if (it.rotation)
            drawTurnedText(p, it, flags);
        else
            m_text.draw(p, it.rect.adjusted(it.gapX, it.gapY, -it.gapX, -it.gapY), flags, it.text,
                        it.font);
    }
    drawFrame(p, it.rect, it.frame);
}

void PageRenderer::drawTurnedText(QPainter& p, const DrawItem& it, int flags) {
    const State kept = m_state;
    p.save();
    const QRectF box = turnBox(p, it.rect, -it.rotation);
    p.setClipRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
    m_text.draw(p, box.adjusted(it.gapX, it.gapY, -it.gapX, -it.gapY), flags, it.text, it.font);
    p.restore();
    m_state = kept;
}

void PageRenderer::drawBars(QPainter& p, const DrawItem& it) {
    const BarShape& b = *it.barcode;
    if (b.width <= 0 || b.height <= 0) return;
    const State kept = m_state;
    QRectF box = it.rect;
    if (it.rotation) {
        p.save();
        box = turnBox(p, it.rect, it.rotation);
    }
    if (it.fill.isValid()) p.fillRect(box, it.fill);
    const double textHeight = b.text.isEmpty() ? 0 : QFontMetricsF(it.font).height();
    const QRectF area(box.left(), box.top(), box.width(), qMax(1.0, box.height() - textHeight));
    double sx = area.width() / b.width, sy = area.height() / b.height;
    if (b.twoD) sx = sy = qMin(sx, sy);
    setPen(p, QPen(Qt::NoPen));
    setBrush(p, QBrush(Qt::black));
    // The whole symbol as one batch of rectangles: one fill, still vectors.
    m_rects.clear();
    m_rects.reserve(b.bars.size());
    for (const QRectF& r : b.bars)
        m_rects.emplace_back(area.left() + r.x() * sx, area.top() + r.y() * sy, r.width() * sx,
                             r.height() * sy);
    if (!m_rects.empty()) p.drawRects(m_rects.data(), int(m_rects.size()));
    for (const auto& h : b.hexagons) {
        const QPointF c(area.left() + h.centre.x() * sx, area.top() + h.centre.y() * sy);
        const double rr = h.diameter * sx / 2;
        QPolygonF hex;
        for (int k = 0; k < 6; ++k) {
            const double a = M_PI / 3 * k + M_PI / 6;
            hex << c + QPointF(rr * std::cos(a), rr * std::sin(a));
        }
        p.drawPolygon(hex);
    }
    if (!b.text.isEmpty()) {
        setPen(p, QPen(it.color.isValid() ? it.color : QColor(Qt::black)));
        m_text.draw(p, QRectF(box.left(), area.bottom(), box.width(), textHeight),
                    Qt::AlignHCenter | Qt::AlignTop, b.text, it.font);
    }
    if (it.rotation) {
        p.restore();
        m_state = kept;
    }
    drawFrame(p, it.rect, it.frame);
}

void PageRenderer::drawPicture(QPainter& p, const DrawItem& it) {
    if (it.fill.isValid()) p.fillRect(it.rect, it.fill);
    if (it.image && !it.image->isNull()) {
        QRectF target = it.rect;
        const QSizeF img = it.image->size();
        if (!it.stretch) {
            target.setSize(img.scaled(it.rect.size(), Qt::KeepAspectRatio).boundedTo(img));
        } else if (it.keepAspect) {
            target.setSize(img.scaled(it.rect.size(), Qt::KeepAspectRatio));
        }
        if (it.center) target.moveCenter(it.rect.center());
        p.drawImage(target, *it.image);
    }
    drawFrame(p, it.rect, it.frame);
}

void PageRenderer::drawShape(QPainter& p, const DrawItem& it) {
    setPen(p, it.frame.color.isValid() ? QPen(it.frame.color, it.frame.width, it.frame.style)
                                       : QPen(Qt::NoPen));
    setBrush(p, it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
    const QRectF& r = it.rect;
    switch (it.kind) {
        case DrawItem::Rect:
            p.drawRect(r);
            break;
        case DrawItem::RoundRect: {
            const double rad = qMin(r.width(), r.height()) / 6;
            p.drawRoundedRect(r, rad, rad);
            break;
        }
        case DrawItem::Ellipse:
            p.drawEllipse(r);
            break;
        case DrawItem::Triangle:
            p.drawPolygon(
                QPolygonF{QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()});
            break;
        case DrawItem::Diamond:
            p.drawPolygon(
                QPolygonF{QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                          QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())});
            break;
        default:
            break;
    }
}

void PageRenderer::drawCheck(QPainter& p, const DrawItem& it) {
    if (it.fill.isValid()) p.fillRect(it.rect, it.fill);
    drawFrame(p, it.rect, it.frame);
    if (!it.checked) return;
    const QRectF r = it.rect.adjusted(it.rect.width() * 0.2, it.rect.height() * 0.2,
                                      -it.rect.width() * 0.2, -it.rect.height() * 0.2);
    setPen(p, QPen(it.color, qMax(1.0, r.width() / 6)));
    if (it.crossStyle) {
        const QLineF cross[2] = {QLineF(r.topLeft(), r.bottomRight()),
                                 QLineF(r.topRight(), r.bottomLeft())};
        p.drawLines(cross, 2);
    } else {
        p.drawPolyline(QPolygonF{QPointF(r.left(), r.center().y()),
                                 QPointF(r.left() + r.width() * 0.4, r.bottom()), r.topRight()});
    }
}

void PageRenderer::drawMarked(QPainter& p, const DrawItem& it) {
    // What this engine cannot draw keeps its place, visibly.
    const State kept = m_state;
    p.save();
    p.setPen(QPen(QColor(200, 0, 0), 1, Qt::DashLine));
    p.setBrush(QBrush(QColor(200, 0, 0, 40), Qt::BDiagPattern));
    p.drawRect(it.rect);
    QFont f;
    f.setPixelSize(10);
    p.setPen(QColor(160, 0, 0));
    m_text.draw(p, it.rect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                it.text, f);
    p.restore();
    m_state = kept;
}

void PageRenderer::paint(QPainter& p, const PageModel& page, double scale) {
    p.save();
    m_state = {};
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const DrawItem& it : page.items) {
        switch (it.kind) {
            case DrawItem::Text:
                drawText(p, it);
                break;
            case DrawItem::Bars:
                drawBars(p, it);
                break;
            case DrawItem::Picture:
                drawPicture(p, it);
                break;
            case DrawItem::Line:
                setPen(p, QPen(it.frame.color.isValid() ? it.frame.color : QColor(Qt::black),
                               it.frame.width, it.frame.style));
                p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
                break;
            case DrawItem::Check:
                drawCheck(p, it);
                break;
            case DrawItem::Gradient: {
                QLinearGradient g(it.rect.topLeft(),
                                  it.vertical ? it.rect.bottomLeft() : it.rect.topRight());
                g.setColorAt(0, it.fill);
                g.setColorAt(1, it.endColor);
                p.fillRect(it.rect, g);
                break;
            }
            case DrawItem::Marked:
                drawMarked(p, it);
                break;
            default:
                drawShape(p, it);
                break;
        }
    }
    p.restore();
    m_state = {};
}

}  // namespace tavro::report
