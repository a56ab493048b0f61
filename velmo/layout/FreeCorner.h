#pragma once

#include "CardRules.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a picture made for the card (a QR code) goes so that it covers none of the card's
// text: a corner, the print shops' safety margin (cardrules::safetyMarginMm) in from the
// edge. Corners are tried as the user sees the card: bottom-right, bottom-left, top-right,
// top-left; in the portrait view the card is seen a quarter turn clockwise. When every
// corner covers some text, the corner that covers least.
namespace freecorner {

// The top-left of the picture in card millimetres; taken holds the rectangles of the
// card's texts.
QPointF place(const QSizeF& picture, const QSizeF& card, const QList<QRectF>& taken,
              bool portraitView);

} // namespace freecorner
