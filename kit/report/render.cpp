#include "kit/report/render.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace tavro::report {

namespace {

void drawFrame(QPainter& p, const QRectF& r, const FrameStyle& f) {
    if (!f.sides || !f.color.isValid()) return;
    QPen pen(f.color, f.width, f.style);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (f.sides & 1) p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.sides & 2) p.drawLine(r.topRight(), r.bottomRight());
    if (f.sides & 4) p.drawLine(r.topLeft(), r.topRight());
    if (f.sides & 8) p.drawLine(r.bottomLeft(), r.bottomRight());
}

Qt::Alignment alignment(const DrawItem& it) {
    Qt::Alignment a;
    switch (it.hAlign) {
        case HAlign::Right:
            a |= Qt::AlignRight;
            break;
        case HAlign::Center:
            a |= Qt::AlignHCenter;
            break;
        case HAlign::Block:
            a |= Qt::AlignJustify;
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
    return a;
}

void drawText(QPainter& p, const DrawItem& it) {
    if (it.fill.isValid()) p.fillRect(it.rect, it.fill);
    if (!it.text.isEmpty()) {
        p.setFont(it.font);
        p.setPen(it.color);
        int flags = int(alignment(it)) | (it.wordWrap ? Qt::TextWordWrap : 0);
        if (it.hAlign == HAlign::Block)
            flags = (flags & ~Qt::AlignJustify) | Qt::AlignLeft | Qt::TextJustificationForced;
        if (!it.rotation) {
            // Text that fits draws as it is; only overflowing text needs the (costly) clip.
            const QRectF inner = it.rect.adjusted(it.gapX, it.gapY, -it.gapX, -it.gapY);
            const QRectF need = p.boundingRect(inner, flags, it.text);
            if (inner.contains(need.adjusted(0.5, 0.5, -0.5, -0.5))) {
                p.drawText(inner, flags, it.text);
            } else {
                p.save();
                p.setClipRect(it.rect, Qt::IntersectClip);
                p.drawText(inner, flags, it.text);
                p.restore();
            }
        } else {
            p.save();
            QRectF box = it.rect;
            // Rotate about the centre; a quarter turn swaps the box's sides.
            p.translate(box.center());
            p.rotate(-it.rotation);
            if (it.rotation == 90 || it.rotation == 270)
                box = QRectF(0, 0, box.height(), box.width());
            box.moveCenter(QPointF(0, 0));
            p.setClipRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
            p.drawText(box.adjusted(it.gapX, it.gapY, -it.gapX, -it.gapY), flags, it.text);
            p.restore();
        }
    }
    drawFrame(p, it.rect, it.frame);
}

void drawBars(QPainter& p, const DrawItem& it) {
    const BarShape& b = *it.barcode;
    if (b.width <= 0 || b.height <= 0) return;
    p.save();
    QRectF box = it.rect;
    if (it.rotation) {
        p.translate(box.center());
        p.rotate(it.rotation);
        if (it.rotation == 90 || it.rotation == 270) box = QRectF(0, 0, box.height(), box.width());
        box.moveCenter(QPointF(0, 0));
    }
    if (it.fill.isValid()) p.fillRect(box, it.fill);
    double textHeight = 0;
    if (!b.text.isEmpty()) textHeight = QFontMetricsF(it.font).height();
    QRectF area(box.left(), box.top(), box.width(), qMax(1.0, box.height() - textHeight));
    double sx = area.width() / b.width, sy = area.height() / b.height;
    if (b.twoD) sx = sy = qMin(sx, sy);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& r : b.bars)
        p.drawRect(QRectF(area.left() + r.x() * sx, area.top() + r.y() * sy, r.width() * sx,
                          r.height() * sy));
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
        p.setFont(it.font);
        p.setPen(it.color.isValid() ? it.color : QColor(Qt::black));
        p.drawText(QRectF(box.left(), area.bottom(), box.width(), textHeight),
                   Qt::AlignHCenter | Qt::AlignTop, b.text);
    }
    p.restore();
    drawFrame(p, it.rect, it.frame);
}

void drawPicture(QPainter& p, const DrawItem& it) {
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

void drawShape(QPainter& p, const DrawItem& it) {
    QPen pen(it.frame.color.isValid() ? it.frame.color : QColor(Qt::black), it.frame.width,
             it.frame.style);
    p.setPen(it.frame.color.isValid() ? pen : QPen(Qt::NoPen));
    p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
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

void drawCheck(QPainter& p, const DrawItem& it) {
    if (it.fill.isValid()) p.fillRect(it.rect, it.fill);
    drawFrame(p, it.rect, it.frame);
    if (!it.checked) return;
    const QRectF r = it.rect.adjusted(it.rect.width() * 0.2, it.rect.height() * 0.2,
                                      -it.rect.width() * 0.2, -it.rect.height() * 0.2);
    p.setPen(QPen(it.color, qMax(1.0, r.width() / 6)));
    if (it.crossStyle) {
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    } else {
        p.drawPolyline(QPolygonF{QPointF(r.left(), r.center().y()),
                                 QPointF(r.left() + r.width() * 0.4, r.bottom()), r.topRight()});
    }
}

void drawMarked(QPainter& p, const DrawItem& it) {
    // What this engine cannot draw keeps its place, visibly.
    p.save();
    p.setPen(QPen(QColor(200, 0, 0), 1, Qt::DashLine));
    p.setBrush(QBrush(QColor(200, 0, 0, 40), Qt::BDiagPattern));
    p.drawRect(it.rect);
    QFont f;
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(QColor(160, 0, 0));
    p.drawText(it.rect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               it.text);
    p.restore();
}

}  // namespace

void paintPage(QPainter& p, const PageModel& page, double scale) {
    p.save();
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
                p.setPen(QPen(it.frame.color.isValid() ? it.frame.color : QColor(Qt::black),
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
}

QImage renderPage(const PageModel& page, double dpi) {
    const QSizeF units = page.sizeUnits();
    const double scale = dpi / 96.0;
    QImage img(qMax(1, int(units.width() * scale + 0.5)),
               qMax(1, int(units.height() * scale + 0.5)), QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    QPainter p(&img);
    paintPage(p, page, scale);
    return img;
}

}  // namespace tavro::report
