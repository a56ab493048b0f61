#pragma once

#include <QSize>
#include <QSizeF>

// Millimetres on the card and pixels on the screen, at the screen's resolution. The
// widget-free half of the placement helpers: the design document sizes its canvas with
// these, the canvas's widgets add their own origin (MmPlacement.h).
namespace mmplacement {

double pixelsPerMm();
// Whole pixels for millimetres, nearest and covering; zoom enlarges the screen's scale
// (the canvas's view zoom), 1 being the card at its real size.
int toPixels(double mm, double zoom = 1);
QSize toPixelSize(const QSizeF& mm, double zoom = 1);

} // namespace mmplacement
