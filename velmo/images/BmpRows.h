#pragma once

#include <QIODevice>
#include <QImage>

#include <optional>

// A reader for large plain 24-bit and 32-bit BMP files that gives 3 bytes a pixel. Qt's
// BMP reader can only give 32-bit pixels for such a file and cannot read it in bands; for
// a picture of 100 megapixels that is 95 MiB more than 3 bytes a pixel, and with a 32-bit
// file's bytes held beside it, more than a start may cost. Only these forms are read here
// (24 bits is the form of the program's own working copies; 32 bits without alpha, whose
// fourth byte Qt ignores too); every other file is left to Qt.
namespace bmprows {

// What the headers of a plain 24-bit or 32-bit BMP say about its pixels.
struct Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    qint64 dataOffset = 0;
    int bitsPerPixel = 24; // 24, or 32 with the fourth byte unused
    qint64 stride = 0;     // bytes a row takes in the file, padded to 4
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
};

// The bytes of the headers layout() needs at most.
inline constexpr int headBytes = 14 + 124;

// The layout when head starts a BMP this reader takes: an info header of 40, 108 or 124
// bytes, one plane, 24 bits or 32 bits without an alpha mask, no compression, pixel data
// after the headers. Anything else (including sides Qt would refuse) gives nothing.
std::optional<Layout> layout(const QByteArray& head);

// Whether a file of fileSize bytes holds every row; the last may lack its padding.
bool complete(const Layout& layout, qint64 fileSize);

// The picture, read from the device at the layout's data offset, as Format_RGB888; a
// null image when the memory cannot be had or the device ends early.
QImage read(QIODevice& device, const Layout& layout);

} // namespace bmprows
