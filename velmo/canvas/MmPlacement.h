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

} // namespace mmplacement
