#include "kit/report/widgets/placement.h"

#include <algorithm>
#include <cmath>

namespace tavro::report {

namespace {

double snapUp(double v, double grid) { return std::ceil(v / grid - 1e-6) * grid; }
double snapNear(double v, double grid) { return std::round(v / grid) * grid; }

}  // namespace

Placement Placement::find(const std::vector<QRectF>& objects, const QSizeF& band,
                          const QSizeF& size, std::optional<QPointF> wanted, double grid) {
    // A line has no height; it still takes its row, and so do the lines already there.
    const QSizeF s(qMax(size.width(), 1.0), qMax(size.height(), 1.0));
    std::vector<QRectF> taken;
    taken.reserve(objects.size());
    for (const QRectF& r : objects)
        taken.emplace_back(r.topLeft(), QSizeF(qMax(r.width(), 1.0), qMax(r.height(), 1.0)));
    if (wanted) {
        double x = snapNear(wanted->x(), grid), y = snapNear(wanted->y(), grid);
        x = qMax(0.0, qMin(x, band.width() - s.width()));
        y = qMax(0.0, qMin(y, band.height() - s.height()));
        return {QPointF(x, y), qMax(band.height(), y + size.height())};
    }
    // Corners worth trying: the band's own and those just right of and below each object.
    std::vector<double> xs{0}, ys{0};
    for (const QRectF& r : taken) {
        xs.push_back(snapUp(r.right(), grid));
        ys.push_back(snapUp(r.bottom(), grid));
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    auto free = [&](const QRectF& c) {
        return std::none_of(taken.begin(), taken.end(),
                            [&](const QRectF& r) { return r.intersects(c); });
    };
    for (double y : ys) {
        if (y + s.height() > band.height() + 1e-6) break;
        for (double x : xs) {
            if (x + s.width() > band.width() + 1e-6) break;
            if (free(QRectF(QPointF(x, y), s))) return {QPointF(x, y), band.height()};
        }
    }
    // No room: below everything, the band grown to hold it.
    const double below = ys.back();
    return {QPointF(0, below), below + size.height()};
}

}  // namespace tavro::report
