#pragma once

#include <QIcon>
#include <QSize>

// The faces of the command-bar buttons, drawn as vector art at 1x and 2x so they stay
// crisp on any screen. Title-band buttons are light line art with a caption on the dark
// band; style-bar buttons are dark glyphs on a button face.
namespace commandfaces {

// The face of CommandOption(index) for a button of this size in pixels.
QIcon face(int index, const QSize& size);

} // namespace commandfaces
