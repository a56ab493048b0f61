#include "PictureTransforms.h"

#include <QPainter>
#include <QTransform>

namespace picturetransforms {

QImage flattened(const QImage& picture, const QColor& background) {
    if (picture.isNull())
        return {};
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage result(picture.size(), QImage::Format_RGB32);
    result.fill(background);
    QPainter painter(&result);
    painter.drawImage(0, 0, picture);
    painter.end();
    return result;
}

QImage rotatedClockwise(const QImage& picture) {
    const QImage flat = flattened(picture, Qt::black);
    if (flat.isNull())
        return {};
    return flat.transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_RGB32);
}

} // namespace picturetransforms
