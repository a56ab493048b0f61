/*
 * Converts card millimetres to screen pixels at the screen's dots per inch over 25.4 mm; lengths
 * round to nearest, sizes round up to cover, each clamped before conversion to int.
 */
#include "MmScale.h"

#include "Screen.h"

#include <algorithm>
#include <cmath>

namespace mmplacement {

double pixelsPerMm() {
    return screen::dotsPerInch() / 25.4;
}

int toPixels(double mm, double zoom) {
    const double px = mm * pixelsPerMm() * zoom;
    if (!std::isfinite(px))
        return 0;
    return int(std::lround(std::clamp(px, -1e7, 1e7)));
}

QSize toPixelSize(const QSizeF& mm, double zoom) {
    const double ppm = pixelsPerMm() * zoom;
    return {int(std::ceil(std::clamp(mm.width() * ppm, 0.0, 1e6))),
            int(std::ceil(std::clamp(mm.height() * ppm, 0.0, 1e6)))};
}

} // namespace mmplacement
