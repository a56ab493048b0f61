#include "MmPlacement.h"

#include "Screen.h"

#include <QWidget>

#include <cmath>

namespace mmplacement {

double pixelsPerMm() {
    return screen::dotsPerInch() / 25.4;
}

int toPixels(double mm) {
    const double px = mm * pixelsPerMm();
    if (!std::isfinite(px))
        return 0;
    return int(std::lround(std::clamp(px, -1e7, 1e7)));
}

QPoint toParentPixels(const QWidget* parent, const QPointF& mm) {
    const QPoint origin = parent ? parent->contentsRect().topLeft() : QPoint();
    return origin + QPoint(toPixels(mm.x()), toPixels(mm.y()));
}

QSize toPixelSize(const QSizeF& mm) {
    const double ppm = pixelsPerMm();
    return {int(std::ceil(std::clamp(mm.width() * ppm, 0.0, 1e6))),
            int(std::ceil(std::clamp(mm.height() * ppm, 0.0, 1e6)))};
}

QPointF toMm(const QWidget* parent, const QPoint& parentPixels) {
    const QPoint origin = parent ? parent->contentsRect().topLeft() : QPoint();
    const QPoint p = parentPixels - origin;
    return {p.x() / pixelsPerMm(), p.y() / pixelsPerMm()};
}

} // namespace mmplacement
