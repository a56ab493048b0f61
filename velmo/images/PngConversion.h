#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

// Turns a PNG file into an opaque picture the card's loader can take (saved as BMP by
// the caller). The surface takes the size written in the file's header, of which only
// the low 16 bits of each side are read; the decoded picture is drawn at its own pixel
// size at the surface's origin, over the surface's grey where it is transparent.
namespace pngconversion {

// The grey that shows wherever the PNG leaves the surface transparent or undrawn.
inline QColor surfaceColour() {
    return QColor(224, 224, 224);
}

// The surface size from a PNG file's first 24 bytes; nothing when the signature is not
// PNG's or the header is cut short.
std::optional<QSize> headerSize(const QByteArray& head);

// The converted picture, or nothing when the file is not a PNG, cannot be decoded, or
// either the header's size or the picture's own is empty or too large. transparent, when
// given, receives the decoded picture with its transparency when some of it is
// transparent and it fills the header's size, else a null picture.
std::optional<QImage> convertPng(const QString& path, QImage* transparent = nullptr);

// Whether any pixel of the picture is less than opaque.
bool hasTransparency(const QImage& picture);

} // namespace pngconversion
