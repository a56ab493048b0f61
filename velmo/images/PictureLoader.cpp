#include "PictureLoader.h"

#include "BmpRows.h"
#include "PictureIntegrity.h"
#include "SafeFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <optional>

namespace pictureloader {

namespace {

qint64 rowReaderPixels = defaultRowReaderPixels;

// A 32-bit picture of maxPixels, in the megabytes QImageReader counts, rounded up.
constexpr int allocationLimitMb = int((maxPixels * 4 + (1 << 20) - 1) >> 20);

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

void prepare(QImageReader& reader) {
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    reader.setAllocationLimit(allocationLimitMb);
}

// The format, the size the header announces and the completeness of the file, before
// any pixel memory is taken.
bool acceptable(QIODevice& device, const QByteArray& bytes, Accept accept) {
    QImageReader reader(&device);
    prepare(reader);
    const QByteArray format = reader.format();
    if (!formatAccepted(format, accept))
        return false;
    if (const QSize announced = reader.size(); announced.isValid() && !sizeAcceptable(announced))
        return false;
    return pictureintegrity::isComplete(format, bytes);
}

QByteArray formatOf(QIODevice& device) {
    QImageReader reader(&device);
    prepare(reader);
    return reader.format();
}

QImage read(QIODevice& device) {
    QImageReader reader(&device);
    prepare(reader);
    QImage image = reader.read();
    if (image.isNull() || !sizeAcceptable(image.size()))
        return {};
    return image;
}

// A large plain 24-bit or 32-bit BMP, read by bmprows; nothing when the file is not one, so that
// Qt's reader takes it. Refused like any other picture: too many pixels or cut short.
std::optional<QImage> readLargeBmp(QIODevice& device, qint64 size, Accept accept) {
    if (accept == Accept::PngOnly)
        return std::nullopt;
    const std::optional<bmprows::Layout> layout = bmprows::layout(device.peek(bmprows::headBytes));
    if (!layout)
        return std::nullopt;
    const qint64 pixels = qint64(layout->width) * layout->height;
    if (pixels <= rowReaderPixels)
        return std::nullopt;
    if (pixels > maxPixels || !bmprows::complete(*layout, size))
        return QImage();
    return bmprows::read(device, *layout);
}

} // namespace

void setRowReaderPixels(qint64 pixels) {
    rowReaderPixels = pixels;
}

QImage load(const QString& path, Accept accept, Pixels pixels) {
    // Only a regular file: opening a FIFO or a device would block or never end.
    QFile file;
    if (safefiles::openRegular(file, path) != safefiles::ReadOpen::Opened)
        return {};
    return load(file, accept, pixels);
}

bool headAcceptable(QFile& file, Accept accept) {
    if (!file.isOpen() || !sizeWithinLimit(file.size()) || !file.seek(0))
        return false;
    QImageReader reader(&file);
    prepare(reader);
    const bool accepted = formatAccepted(reader.format(), accept) && sizeAcceptable(reader.size());
    return file.seek(0) && accepted;
}

QImage load(QFile& file, Accept accept, Pixels pixels) {
    if (!file.isOpen() || !sizeWithinLimit(file.size()) || !file.seek(0))
        return {};
    if (pixels == Pixels::Compact) {
        if (std::optional<QImage> large = readLargeBmp(file, file.size(), accept))
            return *std::move(large);
    }
    // A PNG's decoder finds a cut-off file itself and there is nothing to check in its
    // bytes, so it is read once, by the decoder: a copy of a photo's file in memory costs
    // several hundredths of a second here.
    if (formatOf(file) == "png") {
        if (!file.seek(0) || !acceptable(file, QByteArray(), accept) || !file.seek(0))
            return {};
        return read(file);
    }
    qint64 checkedSize = 0;
    {
        // The checks need the whole file; its bytes are gone before the pixels are made,
        // so a large picture costs its pixels or its file, whichever is larger, not both.
        const QByteArray bytes = file.read(maxFileBytes + 1);
        if (bytes.isEmpty() || bytes.size() > maxFileBytes)
            return {};
        QBuffer buffer;
        buffer.setData(bytes);
        if (!buffer.open(QIODevice::ReadOnly) || !acceptable(buffer, bytes, accept))
            return {};
        checkedSize = bytes.size();
    }
    // The same open file, read again from its start; one that changed size meanwhile is
    // not the file that was checked.
    if (!file.seek(0) || file.size() != checkedSize)
        return {};
    return read(file);
}

QImage decode(const QByteArray& bytes, Accept accept) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    if (std::optional<QImage> large = readLargeBmp(buffer, bytes.size(), accept))
        return *std::move(large);
    if (!acceptable(buffer, bytes, accept))
        return {};
    buffer.seek(0);
    return read(buffer);
}

} // namespace pictureloader
