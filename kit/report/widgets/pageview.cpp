#include "kit/report/widgets/pageview.h"

#include <QPainter>

namespace tavro::report {

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pvPage"));
    setAccessibleName(QStringLiteral("Sayfa"));
}

void PageView::setPage(const PageModel* page) {
    m_page = page;
    m_mark = {};
    resize(sizeHint());
    update();
}

void PageView::setZoom(double z) {
    m_zoom = qBound(0.1, z, 8.0);
    resize(sizeHint());
    update();
}

void PageView::setMark(const QRectF& r) {
    m_mark = r;
    update();
}

QSize PageView::sizeHint() const {
    if (!m_page) return {100, 100};
    const QSizeF s = m_page->sizeUnits() * m_zoom;
    return {int(s.width()) + 2, int(s.height()) + 2};
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_page) return;
    const QSizeF s = m_page->sizeUnits() * m_zoom;
    p.fillRect(QRectF(QPointF(0, 0), s), Qt::white);
    p.setPen(Qt::gray);
    p.drawRect(QRectF(QPointF(0, 0), s));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    m_renderer.paint(p, *m_page, m_zoom);
    if (!m_mark.isNull()) {
        p.setPen(QPen(QColor(255, 140, 0), 2));
        p.setBrush(QColor(255, 200, 0, 60));
        p.drawRect(QRectF(m_mark.topLeft() * m_zoom, m_mark.size() * m_zoom));
    }
}

}  // namespace tavro::report
