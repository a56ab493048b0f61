#include "PictureTransforms.h"

#include <QTransform>

namespace picturetransforms {

QImage flattened(QImage picture, const QColor& background) {
    if (picture.isNull())
        return {};
    // A large BMP is loaded with 3 bytes a pixel; a 32-bit copy of it would cost more
    // than the picture itself. Painting takes either form alike.
    if (picture.format() == QImage::Format_RGB888)
        return picture;
    if (!picture.hasAlphaChannel())
        return std::move(picture).convertToFormat(QImage::Format_RGB32);

    // One pass in place instead of a painter on a second 12-megapixel surface: a
    // picture straight from a decoder is not shared, so nothing is copied.
    const bool straight = picture.format() == QImage::Format_ARGB32;
    QImage result = std::move(picture).convertToFormat(
        straight ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied);
    const QRgb back = background.rgb() | 0xFF000000u;
    const uint backChannels[3] = {uint(qRed(back)), uint(qGreen(back)), uint(qBlue(back))};
    const auto div255 = [](uint v) { return (v + 128 + ((v + 128) >> 8)) >> 8; };
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            const uint a = qAlpha(p);
            if (a == 255)
                continue;
            if (a == 0) {
                line[x] = back;
                continue;
            }
            const uint channels[3] = {uint(qRed(p)), uint(qGreen(p)), uint(qBlue(p))};
            uint out[3];
            for (int i = 0; i < 3; ++i) {
                const uint source = straight ? div255(channels[i] * a) : channels[i];
                out[i] = source + div255(backChannels[i] * (255 - a));
            }
            line[x] = qRgb(int(out[0]), int(out[1]), int(out[2]));
        }
    }
    result.reinterpretAsFormat(QImage::Format_RGB32);
    return result;
}

QImage rotatedClockwise(const QImage& picture) {
    const QImage flat = flattened(picture, Qt::black);
    if (flat.isNull())
        return {};
    return flat.transformed(QTransform().rotate(90)).convertToFormat(flat.format());
}

} // namespace picturetransforms
