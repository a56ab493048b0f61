#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

class QIODevice;

// Reads PNG files of 16 bits a channel at 8 bits a channel, a row at a time, for which Qt
// holds the whole picture at 8 bytes a pixel (and a scaled read too, before scaling). The
// picture can be made smaller as it is read, by averaging, so that the full size is held
// only for an interlaced file, and then at 4 bytes a pixel.
namespace pngrows {

// The signature and the header chunk.
inline constexpr int headBytes = 33;

struct Header {
    QSize size;
    int bitDepth = 0;
    bool interlaced = false;
};

// What the file's first bytes say; nothing when they are no PNG's.
std::optional<Header> header(const QByteArray& head);

// The picture in the device (at its PNG signature) at 8 bits a channel, averaged down to
// size when that is smaller: Format_ARGB32 when the file has transparency, Format_RGB32
// else. A null image when the file is damaged or cut short, or has more than maxPixels.
QImage read(QIODevice& device, const QSize& size, qint64 maxPixels);

} // namespace pngrows
