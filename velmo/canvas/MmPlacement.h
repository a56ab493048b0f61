#pragma once

#include "MmScale.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

class QWidget;

// Controls on the card canvas keep their places in millimetres from the canvas's inner
// top-left corner (its contents rectangle); these turn them into pixels and back.
namespace mmplacement {

QPoint toParentPixels(const QWidget* parent, const QPointF& mm);
QPointF toMm(const QWidget* parent, const QPoint& parentPixels);

// A child's box on the landscape card in whole pixels at the canvas's zoom: the corner
// to the nearest pixel, the size covering, at least one pixel.
QRect cardBox(const QRectF& mm, double zoom);

} // namespace mmplacement
