#include "HardEdgePicture.h"

#include <algorithm>
#include <cmath>

namespace hardedgepicture {

bool isBlackAndWhite(const QImage& picture) {
    if (picture.isNull())
        return false;
    const bool alpha = picture.hasAlphaChannel();
    const QImage rgb =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // A see-through pixel shows the card: the grey enlargement would paint it.
            if (alpha && qAlpha(line[x]) != 255)
                return false;
            const QRgb c = line[x] & 0xFFFFFF;
            if (c != 0 && c != 0xFFFFFF)
                return false;
        }
    }
    return true;
}

int enlargement(double sourcePixels, double devicePixels, const QSize& pictureSize) {
    if (!(sourcePixels > 0) || !(devicePixels > sourcePixels) || pictureSize.isEmpty())
        return 1;
    const double wanted = std::ceil(devicePixels / sourcePixels);
    const double area = double(pictureSize.width()) * pictureSize.height();
    const double most = std::max(1.0, std::floor(std::sqrt(double(maxPixels) / area)));
    return int(std::min(wanted, most));
}

QImage enlarged(const QImage& picture, int factor) {
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (factor <= 1 || grey.isNull())
        return grey;
    // Nearest neighbour at a whole factor repeats each pixel exactly.
    return grey.scaled(grey.width() * factor, grey.height() * factor, Qt::IgnoreAspectRatio,
                       Qt::FastTransformation);
}

Prepared prepare(const QImage& picture, const QRectF& source, double targetWidthMm,
                 double deviceDpi) {
    if (!isBlackAndWhite(picture))
        return {picture, source, false};
    const double devicePixels = targetWidthMm * deviceDpi / 25.4;
    const int factor = enlargement(source.width(), devicePixels, picture.size());
    return {enlarged(picture, factor), QRectF(source.topLeft() * factor, source.size() * factor),
            true};
}

} // namespace hardedgepicture
