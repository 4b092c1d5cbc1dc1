#pragma once
// Where the designer puts a new object in a band: where the user clicked, or the first free
// place from the band's top-left corner, never over the objects already there.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace tavro::report {

struct Placement {
    QPointF at;         // the object's top-left corner within the band
    double bandHeight;  // the band's height, grown when the object would not fit in it

    // `objects`: the rectangles of the band's objects, within the band. `wanted`: where the user
    // clicked (the corner is snapped to `grid` and moved so that the object stays inside the
    // band); without it the first free place, rows from the top, each from the left.
    static Placement find(const std::vector<QRectF>& objects, const QSizeF& band,
                          const QSizeF& size, std::optional<QPointF> wanted, double grid);
};

}  // namespace tavro::report
