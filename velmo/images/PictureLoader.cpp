#include "PictureLoader.h"

#include "BmpRows.h"
#include "PictureIntegrity.h"
#include "PngRows.h"
#include "SafeFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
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

QImage read(QIODevice& device, const QSize& cover) {
    // Qt keeps 16 bits a channel, at 8 bytes a pixel, and holds them whole even to scale.
    if (const std::optional<pngrows::Header> png = pngrows::header(device.peek(pngrows::headBytes));
        png && png->bitDepth == 16) {
        if (!sizeAcceptable(png->size))
            return {};
        return pngrows::read(device, coveringSize(png->size, cover), maxPixels);
    }
    QImageReader reader(&device);
    prepare(reader);
    if (const QSize size = reader.size(); size.isValid()) {
        if (!sizeAcceptable(size))
            return {};
        // Qt reads a PNG a row at a time to a scaled size, and a JPEG at a fraction of it.
        if (const QSize scaled = coveringSize(size, cover); scaled != size)
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull() || !sizeAcceptable(image.size()))
        return {};
    return image;
}

QImage scaledToCover(QImage image, const QSize& cover) {
    const QSize size = coveringSize(image.size(), cover);
    if (image.isNull() || size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

QSize coveringSize(const QSize& picture, const QSize& cover) {
    if (cover.isEmpty() || picture.isEmpty() || picture.width() <= cover.width() ||
        picture.height() <= cover.height())
        return picture;
    const double f = std::max(double(cover.width()) / picture.width(),
                              double(cover.height()) / picture.height());
    // Rounded up, so that the scaled picture still covers; never past the picture's size.
    const auto side = [f](int length, int least) {
        return std::clamp(int(std::ceil(length * f - 1e-6)), least, length);
    };
    return QSize(side(picture.width(), cover.width()), side(picture.height(), cover.height()));
}

QImage load(const QString& path, Accept accept, Pixels pixels, const QSize& cover) {
    // Only a regular file: opening a FIFO or a device would block or never end.
    QFile file;
    if (safefiles::openRegular(file, path) != safefiles::ReadOpen::Opened)
        return {};
    return load(file, accept, pixels, cover);
}

bool headAcceptable(QFile& file, Accept accept) {
    if (!file.isOpen() || !sizeWithinLimit(file.size()) || !file.seek(0))
        return false;
    QImageReader reader(&file);
    prepare(reader);
    const bool accepted = formatAccepted(reader.format(), accept) && sizeAcceptable(reader.size());
    return file.seek(0) && accepted;
}

QImage load(QFile& file, Accept accept, Pixels pixels, const QSize& cover) {
    if (!file.isOpen() || !sizeWithinLimit(file.size()) || !file.seek(0))
        return {};
    if (pixels == Pixels::Compact) {
        if (std::optional<QImage> large = readLargeBmp(file, file.size(), accept))
            return scaledToCover(*std::move(large), cover);
    }
    // A PNG's decoder finds a cut-off file itself and there is nothing to check in its
    // bytes, so it is read once, by the decoder: a copy of a photo's file in memory costs
    // several hundredths of a second here.
    if (formatOf(file) == "png") {
        if (!file.seek(0) || !acceptable(file, QByteArray(), accept) || !file.seek(0))
            return {};
        return read(file, cover);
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
    return scaledToCover(read(file, cover), cover);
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
    return read(buffer, QSize());
}

} // namespace pictureloader
