#include "kit/report/widgets/designcanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "kit/report/barcode.h"
#include "kit/report/style.h"

using namespace Qt::StringLiterals;

namespace tavro::report {

namespace {

constexpr double kGrid = DesignCanvas::kGrid;

bool isBand(const TemplateNode& n) {
    return n.tag.startsWith(u"Tfrx") &&
           (n.tag.endsWith(u"Data") || n.tag.endsWith(u"Header") || n.tag.endsWith(u"Footer") ||
            n.tag == u"TfrxReportTitle" || n.tag == u"TfrxReportSummary" || n.tag == u"TfrxChild" ||
            n.tag == u"TfrxOverlay");
}

QString snap(double v) { return QString::number(std::round(v / kGrid) * kGrid, 'f', 2); }

}  // namespace

DesignCanvas::DesignCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(u"dcPage"_s);
    setAccessibleName(u"Tasarım sayfası"_s);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

void DesignCanvas::setPage(TemplateNode* page) {
    m_page = page;
    resize(sizeHint());
    update();
}

void DesignCanvas::setSelected(const QString& name) {
    m_selected = name;
    update();
}

void DesignCanvas::setZoom(double z) {
    m_zoom = qBound(0.25, z, 6.0);
    resize(sizeHint());
    update();
}

QSize DesignCanvas::sizeHint() const {
    if (!m_page) return {200, 200};
    double h = mmToUnits(m_page->number(u"PaperHeight", 297));
    for (const TemplateNode& b : m_page->children)
        if (isBand(b)) h = qMax(h, marginTop() + b.number(u"Top") + b.number(u"Height") + 20);
    return {int(mmToUnits(m_page->number(u"PaperWidth", 210)) * m_zoom) + 2, int(h * m_zoom) + 2};
}

double DesignCanvas::marginLeft() const {
    return mmToUnits(m_page ? m_page->number(u"LeftMargin", 10) : 0);
}
double DesignCanvas::marginTop() const {
    return mmToUnits(m_page ? m_page->number(u"TopMargin", 10) : 0);
}

QRectF DesignCanvas::bandRect(const TemplateNode& b) const {
    const double width = mmToUnits(m_page->number(u"PaperWidth", 210)) - marginLeft() -
                         mmToUnits(m_page->number(u"RightMargin", 10));
    return {marginLeft(), marginTop() + b.number(u"Top"), width, b.number(u"Height")};
}

QRectF DesignCanvas::objectRect(const TemplateNode& band, const TemplateNode& o) const {
    const QRectF b = bandRect(band);
    return {b.left() + o.number(u"Left"), b.top() + o.number(u"Top"), o.number(u"Width"),
            o.number(u"Height")};
}

QString DesignCanvas::nameAt(const QPointF& u) const {
    if (!m_page) return {};
    // Objects first, the last drawn on top.
    for (auto b = m_page->children.rbegin(); b != m_page->children.rend(); ++b) {
        if (!isBand(*b)) continue;
        for (auto o = b->children.rbegin(); o != b->children.rend(); ++o)
            if (o->has(u"Left") && objectRect(*b, *o).adjusted(-2, -2, 2, 2).contains(u))
                return o->name();
    }
    for (const TemplateNode& b : m_page->children)
        if (isBand(b) && bandRect(b).contains(u)) return b.name();
    return {};
}

TemplateNode* DesignCanvas::bandAt(const QPointF& u) const {
    if (!m_page) return nullptr;
    for (TemplateNode& b : m_page->children)
        if (isBand(b) && bandRect(b).contains(u)) return &b;
    return nullptr;
}

void DesignCanvas::setPlacing(bool on) {
    m_placing = on;
    m_dragging = m_resizing = m_moved = false;
    if (on) {
        setCursor(Qt::CrossCursor);
        setFocus();
    } else {
        unsetCursor();
    }
}

TemplateNode* DesignCanvas::selectedNode() const {
    return m_page && !m_selected.isEmpty() ? m_page->findByName(m_selected) : nullptr;
}

TemplateNode* DesignCanvas::bandOf(const QString& name) const {
    return m_page ? m_page->parentOf(name) : nullptr;
}

void DesignCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    if (!m_page) return;
    p.scale(m_zoom, m_zoom);
    const QSizeF paper(mmToUnits(m_page->number(u"PaperWidth", 210)), sizeHint().height() / m_zoom);
    p.fillRect(QRectF(QPointF(0, 0), paper), Qt::white);
    QFont small;
    small.setPixelSize(9);
    for (const TemplateNode& b : m_page->children) {
        if (!isBand(b)) continue;
        const QRectF br = bandRect(b);
        p.fillRect(br, QColor(245, 248, 255));
        p.setPen(QPen(QColor(120, 140, 200), 0, Qt::DashLine));
        p.drawRect(br);
        p.setFont(small);
        p.setPen(QColor(90, 110, 170));
        p.drawText(br.adjusted(2, 0, 0, 0), Qt::AlignRight | Qt::AlignBottom,
                   b.name() + u": "_s + b.tag.mid(4));
        if (b.name() == m_selected) {
            p.setPen(QPen(QColor(0, 90, 255), 0));
            p.drawRect(br);
        }
        for (const TemplateNode& o : b.children) {
            if (!o.has(u"Left")) continue;
            const QRectF r = objectRect(b, o);
            if (o.tag.startsWith(u"TfrxBarCode") || o.tag.startsWith(u"TfrxBarcode")) {
                QString err;
                BarcodeRequest req;
                req.type = o.attr(u"BarType",
                                  o.tag == u"TfrxBarcode2DView" ? u"bcCodeQR"_s : u"bcCode128"_s);
                req.data = req.type.contains(u"EAN") ? u"869012345678"_s : u"12345678"_s;
                req.showText = false;
                if (auto shape = makeBarcode(req, &err)) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(Qt::black);
                    const double sx = r.width() / shape->width, sy = r.height() / shape->height;
                    const double s = shape->twoD ? qMin(sx, sy) : sx;
                    for (const QRectF& bar : shape->bars)
                        p.drawRect(QRectF(r.left() + bar.x() * s,
                                          r.top() + bar.y() * (shape->twoD ? s : sy),
                                          bar.width() * s, bar.height() * (shape->twoD ? s : sy)));
                }
            } else if (o.tag == u"TfrxLineView") {
                p.setPen(QPen(Qt::black, 1));
                p.drawLine(r.topLeft(), r.bottomRight());
            } else {
                const QColor fill = parseColor(o.attr(u"Color"), QColor());
                if (fill.isValid()) p.fillRect(r, fill);
                QColor color = Qt::black;
                p.setFont(parseFont(o, defaultFont(), &color));
                p.setPen(color);
                QString text = o.attr(u"Text", o.attr(u"Memo.UTF8W"));
                if (text.isEmpty() && o.has(u"DataField"))
                    text = u"["_s + o.attr(u"DataField") + u"]"_s;
                if (o.tag == u"TfrxPictureView") text = u"Resim"_s;
                p.drawText(r.adjusted(2, 1, -2, -1), Qt::TextWordWrap,
                           text.isEmpty() ? o.tag.mid(4) : text);
            }
            p.setPen(QPen(QColor(180, 180, 180), 0, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            if (o.name() == m_selected) {
                p.setPen(QPen(QColor(0, 90, 255), 0));
                p.drawRect(r);
                p.fillRect(QRectF(r.bottomRight() - QPointF(3, 3), QSizeF(6, 6)),
                           QColor(0, 90, 255));
            }
        }
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
    const QPointF u = e->position() / m_zoom;
    if (m_placing) {
        // Off the bands the tool stays in hand.
        if (e->button() == Qt::LeftButton && bandAt(u) && place) place(u);
        return;
    }
    m_selected = nameAt(u);
    if (selectionChanged) selectionChanged(m_selected);
    m_dragging = false;
    if (TemplateNode* n = selectedNode(); n && n->has(u"Left")) {
        TemplateNode* band = bandOf(m_selected);
        if (band) {
            m_startRect = objectRect(*band, *n);
            m_resizing = QLineF(u, m_startRect.bottomRight()).length() < 6;
            m_dragging = true;
            m_moved = false;
            m_dragStart = u;
        }
    }
    update();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) return;
    TemplateNode* n = selectedNode();
    TemplateNode* band = bandOf(m_selected);
    if (!n || !band) return;
    const QPointF d = e->position() / m_zoom - m_dragStart;
    if (!m_moved) {
        if (d.manhattanLength() < 2) return;
        if (aboutToChange) aboutToChange();
        m_moved = true;
    }
    const QRectF b = bandRect(*band);
    if (m_resizing) {
        n->setAttr(u"Width"_s, snap(qMax(kGrid, m_startRect.width() + d.x())));
        n->setAttr(u"Height"_s, snap(qMax(kGrid, m_startRect.height() + d.y())));
    } else {
        n->setAttr(u"Left"_s, snap(qMax(0.0, m_startRect.left() + d.x() - b.left())));
        n->setAttr(u"Top"_s, snap(qMax(0.0, m_startRect.top() + d.y() - b.top())));
    }
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    if (m_dragging && m_moved && changed) changed();
    m_dragging = m_resizing = m_moved = false;
}

void DesignCanvas::moveSelected(double dx, double dy, bool resize) {
    TemplateNode* n = selectedNode();
    if (!n || !n->has(u"Left")) return;
    if (aboutToChange) aboutToChange();
    if (resize) {
        n->setAttr(u"Width"_s, snap(qMax(kGrid, n->number(u"Width") + dx)));
        n->setAttr(u"Height"_s, snap(qMax(kGrid, n->number(u"Height") + dy)));
    } else {
        n->setAttr(u"Left"_s, snap(qMax(0.0, n->number(u"Left") + dx)));
        n->setAttr(u"Top"_s, snap(qMax(0.0, n->number(u"Top") + dy)));
    }
    if (changed) changed();
    update();
}

void DesignCanvas::keyPressEvent(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (m_placing) {
        if (e->key() == Qt::Key_Escape) {
            if (placingCancelled) placingCancelled();
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (place) place(std::nullopt);
            return;
        }
    }
    switch (e->key()) {
        case Qt::Key_Left:
            moveSelected(-kGrid, 0, shift);
            break;
        case Qt::Key_Right:
            moveSelected(kGrid, 0, shift);
            break;
        case Qt::Key_Up:
            moveSelected(0, -kGrid, shift);
            break;
        case Qt::Key_Down:
            moveSelected(0, kGrid, shift);
            break;
        default:
            QWidget::keyPressEvent(e);
    }
}

}  // namespace tavro::report
