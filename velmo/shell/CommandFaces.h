#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The faces of the command-bar buttons, drawn from their SVG drawings at the device pixel
// ratio they are shown at, so they stay crisp on any screen. Title-band buttons are light
// line art with a caption on the dark band; style-bar buttons are dark glyphs on a
// button face.
namespace commandfaces {

// The face of CommandOption(index), drawn at the size and ratio it is painted at.
QIcon face(int index);

// The resource file of the drawing of CommandOption(index), a 100 x 100 box in the colours
// of its band or bar that a designer may change; empty for faces that are words only.
QString drawing(int index);

// The face drawn for a logical size at a device pixel ratio.
QPixmap render(int index, const QSize& size, qreal ratio);

// The program's icon (a card and a pen), for its windows.
QIcon programIcon();

} // namespace commandfaces
