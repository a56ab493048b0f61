#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QFile;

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

// Room for the largest uncompressed BMP accepted and its headers: a larger file is refused
// before it is read, hashed or copied.
inline constexpr qint64 maxFileBytes = maxPixels * 4 + (64 << 20);

// Whether a file of this many bytes may be a picture the loader takes.
inline bool sizeWithinLimit(qint64 bytes) {
    return bytes > 0 && bytes <= maxFileBytes;
}

// Plain 24-bit and 32-bit BMP files of more pixels than this are read with 3 bytes a pixel
// (Format_RGB888) instead of Qt's 4; smaller ones, and every other file, keep Qt's reader.
inline constexpr qint64 defaultRowReaderPixels = 16'000'000;

// Whether a large plain BMP may be kept at 3 bytes a pixel. A picture handed whole to a
// print engine, which embeds 32-bit pixels only, is read with 32 at once: Qt cannot
// widen a picture in place, so a conversion would hold both forms.
enum class Pixels { Compact, ThirtyTwoBit };

// Lets a test send moderate pictures through the 3-byte reader.
void setRowReaderPixels(qint64 pixels);

// The size a picture is read at when it need only cover the size cover: the smallest
// that covers it in the picture's own proportions, or the picture's size when that is no
// larger (or cover is empty).
QSize coveringSize(const QSize& picture, const QSize& cover);

// The picture in the file at path, or a null image when there is none to be had. Only a
// regular file is opened (safefiles::openRegular). A picture larger than needed to cover
// cover is read at its coveringSize, a PNG without ever holding its full size. Every
// picture comes at 8 bits a channel: a PNG of 16 is read a row at a time (pngrows).
QImage load(const QString& path, Accept accept = Accept::SystemFormats,
            Pixels pixels = Pixels::Compact, const QSize& cover = QSize());

// The same for a file already open for reading, from its start.
QImage load(QFile& file, Accept accept = Accept::SystemFormats, Pixels pixels = Pixels::Compact,
            const QSize& cover = QSize());

// Whether an open file passes the checks that need no decoding: its size, its format and
// the size its header announces (a format whose header gives none fails). The file is left
// at its start.
bool headAcceptable(QFile& file, Accept accept);

// The same for a file's content already in memory.
QImage decode(const QByteArray& bytes, Accept accept = Accept::SystemFormats);

} // namespace pictureloader
