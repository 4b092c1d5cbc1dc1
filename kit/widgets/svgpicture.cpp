#include "kit/widgets/svgpicture.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace tavro::widgets {

QPixmap svgPixmap(const QString& path, const QSize& size, qreal pixelRatio) {
    if (pixelRatio <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        pixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || size.isEmpty()) return {};
    QPixmap pm(size * pixelRatio);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
    }
    pm.setDevicePixelRatio(pixelRatio);
    return pm;
}

QIcon svgIcon(const QString& path) {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64}) {
        const QPixmap pm = svgPixmap(path, QSize(side, side), 1.0);
        if (!pm.isNull()) icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace tavro::widgets
