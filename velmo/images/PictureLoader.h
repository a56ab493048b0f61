#pragma once

#include <QImage>
#include <QString>

// The program's picture loader. The format comes from the content, since working copies
// have no extension. Anything from outside is treated as hostile: a file that is not a
// complete picture of an accepted format, or that would need an unreasonable amount of
// memory, gives a null image and nothing else.
namespace pictureloader {

// Which formats a caller takes. The card's own loader reads BMP, JPEG, GIF and icon
// files only; a PNG reaches it converted to BMP (pngconversion), and one that arrives
// unconverted (a PNG typed into the background box's dialog) does not load.
enum class Accept { SystemFormats, SystemFormatsAndPng, PngOnly };

// Pictures above this many pixels are refused like unreadable ones.
inline constexpr qint64 maxPixels = 100'000'000;

// The picture in the file at path, or a null image when there is none to be had.
QImage load(const QString& path, Accept accept = Accept::SystemFormats);

// The same for a file's content already in memory.
QImage decode(const QByteArray& bytes, Accept accept = Accept::SystemFormats);

} // namespace pictureloader
