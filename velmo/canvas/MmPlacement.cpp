/*
 * Converts between millimetre places and widget pixels measured from a parent's contents
 * rectangle. It also rounds a child's millimetre box to whole card pixels at a given zoom.
 */
#include "MmPlacement.h"

#include <QWidget>

namespace mmplacement {

QPoint toParentPixels(const QWidget* parent, const QPointF& mm) {
    // With no parent, the origin is 0,0.
    const QPoint origin = parent ? parent->contentsRect().topLeft() : QPoint();
    return origin + QPoint(toPixels(mm.x()), toPixels(mm.y()));
}

QPointF toMm(const QWidget* parent, const QPoint& parentPixels) {
    const QPoint origin = parent ? parent->contentsRect().topLeft() : QPoint();
    const QPoint p = parentPixels - origin;
    return {p.x() / pixelsPerMm(), p.y() / pixelsPerMm()};
}

QRect cardBox(const QRectF& mm, double zoom) {
    return {QPoint(toPixels(mm.left(), zoom), toPixels(mm.top(), zoom)),
            toPixelSize(mm.size(), zoom).expandedTo(QSize(1, 1))};
}

} // namespace mmplacement
