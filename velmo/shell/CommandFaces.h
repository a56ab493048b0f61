#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The faces of the command-bar buttons, drawn as vector art at the device pixel ratio
// they are shown at, so they stay crisp on any screen. Title-band buttons are light
// line art with a caption on the dark band; style-bar buttons are dark glyphs on a
// button face.
namespace commandfaces {

// The face of CommandOption(index), drawn at the size and ratio it is painted at.
QIcon face(int index);

// The face drawn for a logical size at a device pixel ratio.
QPixmap render(int index, const QSize& size, qreal ratio);

} // namespace commandfaces
