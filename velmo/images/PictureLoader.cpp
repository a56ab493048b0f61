#include "PictureLoader.h"

#include "PictureIntegrity.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace pictureloader {

namespace {

// A 32-bit picture of maxPixels, in the megabytes QImageReader counts, rounded up.
constexpr int allocationLimitMb = int((maxPixels * 4 + (1 << 20) - 1) >> 20);

// Room for the largest uncompressed BMP we accept and its headers; bigger files are
// refused before they are read into memory.
constexpr qint64 maxFileBytes = maxPixels * 4 + (64 << 20);

bool formatAccepted(const QByteArray& format, Accept accept) {
    const bool png = format == "png";
    if (accept == Accept::PngOnly)
        return png;
    if (png)
        return accept == Accept::SystemFormatsAndPng;
    return format == "bmp" || format == "jpeg" || format == "gif" || format == "ico";
}

bool sizeAcceptable(const QSize& size) {
    return !size.isEmpty() && qint64(size.width()) * size.height() <= maxPixels;
}

} // namespace

QImage load(const QString& path, Accept accept) {
    // Only a regular file: opening a FIFO or a device would block or never end.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() <= 0 || info.size() > maxFileBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.isEmpty() || bytes.size() > maxFileBytes)
        return {};
    return decode(bytes, accept);
}

QImage decode(const QByteArray& bytes, Accept accept) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(allocationLimitMb);

    const QByteArray format = reader.format();
    if (!formatAccepted(format, accept))
        return {};
    // The header's size decides before any pixel memory is taken.
    if (const QSize announced = reader.size(); announced.isValid() && !sizeAcceptable(announced))
        return {};
    if (!pictureintegrity::isComplete(format, bytes))
        return {};
    QImage image = reader.read();
    if (image.isNull() || !sizeAcceptable(image.size()))
        return {};
    return image;
}

} // namespace pictureloader
