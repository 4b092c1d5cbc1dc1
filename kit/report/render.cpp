#include "kit/report/render.h"

#include <QPainter>

#include "kit/report/pagerenderer.h"

namespace tavro::report {

void paintPage(QPainter& p, const PageModel& page, double scale) {
    PageRenderer().paint(p, page, scale);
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
