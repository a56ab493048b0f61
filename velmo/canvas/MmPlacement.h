#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class QWidget;

// Controls on the card canvas keep their places in millimetres from the canvas's inner
// top-left corner (its contents rectangle); these turn them into pixels and back.
namespace mmplacement {

double pixelsPerMm();
int toPixels(double mm);
QPoint toParentPixels(const QWidget* parent, const QPointF& mm);
QSize toPixelSize(const QSizeF& mm);
QPointF toMm(const QWidget* parent, const QPoint& parentPixels);

} // namespace mmplacement
