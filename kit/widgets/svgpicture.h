#pragma once
// Pictures drawn as SVG (in the resources), rendered sharp at the size and pixel ratio asked.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tavro::widgets {

// `path` (":/…svg") rendered into `size` device-independent pixels at `pixelRatio` (the primary
// screen's when 0). A path that is not a readable SVG gives a null pixmap.
QPixmap svgPixmap(const QString& path, const QSize& size, qreal pixelRatio = 0);
// An icon of `path` with pixmaps at the usual sizes.
QIcon svgIcon(const QString& path);

}  // namespace tavro::widgets
