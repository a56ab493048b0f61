#pragma once

#include <QColor>
#include <QImage>

// What becomes of a picture's transparency when it is drawn on one of the program's
// surfaces, and the quarter turn of the one-point image.
namespace picturetransforms {

// The picture composited over a background colour: an opaque RGB32 picture of the same
// size, or the picture itself when it is RGB888 (opaque already, and kept at 3 bytes a
// pixel). The one-point image is shown this way over the window colour. Pass a picture
// that is not needed afterwards with std::move: it is then flattened in place.
QImage flattened(QImage picture, const QColor& background);

// The picture turned 90 degrees clockwise: pixel (x, y) of a W x H picture goes to
// (H - 1 - y, x). Transparent parts turn black, since the turn is made on a black
// surface. An RGB888 picture stays RGB888.
QImage rotatedClockwise(const QImage& picture);

} // namespace picturetransforms
