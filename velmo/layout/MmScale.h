#pragma once

#include <QSize>
#include <QSizeF>

// Millimetres on the card and pixels on the screen, at the screen's resolution. The
// widget-free half of the placement helpers: the design document sizes its canvas with
// these, the canvas's widgets add their own origin (MmPlacement.h).
namespace mmplacement {

double pixelsPerMm();
int toPixels(double mm);
QSize toPixelSize(const QSizeF& mm);

} // namespace mmplacement
