#pragma once

#include <QIODevice>
#include <QImage>

#include <optional>

// A reader for large plain 24-bit BMP files that keeps their 3 bytes a pixel. Qt's BMP
// reader can only give 32-bit pixels for such a file, a third more memory than the file
// holds, and cannot read it in bands; for a picture of 100 megapixels that difference
// alone is 95 MiB. Only this one form is read here (the form of the program's own
// working copies); every other file is left to Qt.
namespace bmprows {

// What the headers of a plain 24-bit BMP say about its pixels.
struct Layout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    qint64 dataOffset = 0;
    qint64 stride = 0; // bytes a row takes in the file, padded to 4
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
};

// The bytes of the headers layout() needs at most.
inline constexpr int headBytes = 14 + 124;

// The layout when head starts a BMP this reader takes: an info header of 40, 108 or 124
// bytes, one plane, 24 bits, no compression, pixel data after the headers. Anything
// else (including sides Qt would refuse) gives nothing.
std::optional<Layout> layout(const QByteArray& head);

// Whether a file of fileSize bytes holds every row; the last may lack its padding.
bool complete(const Layout& layout, qint64 fileSize);

// The picture, read from the device at the layout's data offset, as Format_RGB888; a
// null image when the memory cannot be had or the device ends early.
QImage read(QIODevice& device, const Layout& layout);

} // namespace bmprows
