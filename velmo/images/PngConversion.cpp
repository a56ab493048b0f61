/*
 * Turns a PNG file into an opaque picture whose size is the one its header gives. convertPng opens
 * the file, takes the size from the first 24 bytes through headerSize, and rejects an empty or
 * over-large size before decoding. When the decoded picture matches that size, it is flattened
 * over the surface grey, and optionally handed back with its transparency first. Otherwise it is
 * painted at the origin of a grey surface of the header's size.
 */
#include "PngConversion.h"

#include "PictureLoader.h"
#include "PictureTransforms.h"
#include "SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace pngconversion {

namespace {

constexpr char signature[] = {char(137), 'P', 'N', 'G', '\r', '\n', char(26), '\n'};
constexpr int headBytes = 24;

} // namespace

std::optional<QSize> headerSize(const QByteArray& head) {
    if (head.size() < headBytes || !head.startsWith(QByteArrayView(signature, sizeof signature)))
        return std::nullopt;
    const auto byte = [&](int i) { return int(static_cast<unsigned char>(head.at(i))); };
    // Width and height are 32-bit big-endian at bytes 16 and 20, and only their low two bytes are
    // read: a width of 70000 (bytes 00 01 11 70) reads as 0x1170 = 4464.
    return QSize(byte(18) * 256 + byte(19), byte(22) * 256 + byte(23));
}

bool hasTransparency(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return false;
    const QImage argb = picture.format() == QImage::Format_ARGB32 ||
                                picture.format() == QImage::Format_ARGB32_Premultiplied
                            ? picture
                            : picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

std::optional<QImage> convertPng(const QString& path, QImage* transparent) {
    if (transparent)
        *transparent = QImage();
    QFile file;
    if (safefiles::openRegular(file, path) != safefiles::ReadOpen::Opened)
        return std::nullopt;
    const std::optional<QSize> size = headerSize(file.read(headBytes));
    // The product is taken in 64 bits because 65535 × 65535 overflows an int.
    if (!size || size->isEmpty() ||
        qint64(size->width()) * size->height() > pictureloader::maxPixels)
        return std::nullopt;

    QImage decoded = pictureloader::load(file, pictureloader::Accept::PngOnly);
    if (decoded.isNull())
        return std::nullopt;
    if (decoded.size() == *size) {
        // The copy is made before decoded is moved into flattened, so the caller keeps the
        // unflattened pixels.
        if (transparent && hasTransparency(decoded))
            *transparent = decoded;
        return picturetransforms::flattened(std::move(decoded), surfaceColour());
    }

    // Only when a side reached 65536 pixels or more does the header's size differ.
    QImage surface(*size, QImage::Format_RGB32);
    surface.fill(surfaceColour());
    QPainter painter(&surface);
    // Transparent pixels leave the grey showing, and anything beyond the surface's edges is
    // clipped.
    painter.drawImage(0, 0, decoded);
    painter.end();
    return surface;
}

} // namespace pngconversion
