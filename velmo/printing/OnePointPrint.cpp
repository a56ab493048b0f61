#include "OnePointPrint.h"

#include <QPainter>

#include <cmath>

void OnePointPrint::prepare(const QImage& whole, const PrintLayout::PictureCut& cut,
                            double deviceDpi) {
    const QRect kept = cut.sourcePixels.toAlignedRect().adjusted(-1, -1, 1, 1) & whole.rect();
    const double targetWidthMm = cut.targetMm.width();
    if (m_wholeKey == whole.cacheKey() && m_kept == kept && m_targetWidthMm == targetWidthMm &&
        m_deviceDpi == deviceDpi)
        return;
    m_wholeKey = whole.cacheKey();
    m_kept = kept;
    m_targetWidthMm = targetWidthMm;
    m_deviceDpi = deviceDpi;
    if (kept.isEmpty() || cut.sourcePixels.width() <= 0 || cut.sourcePixels.height() <= 0) {
        m_prepared = {};
        return;
    }
    QImage picture = kept == whole.rect() ? whole : whole.copy(kept);
    // The print engines embed 32-bit pictures only and would copy any other form
    // themselves; a large picture kept at 3 bytes a pixel is converted here, and only the
    // part that shows.
    if (picture.format() == QImage::Format_RGB888)
        picture = std::move(picture).convertToFormat(QImage::Format_RGB32);
    m_prepared = hardedgepicture::prepare(picture, cut.sourcePixels.translated(-kept.topLeft()),
                                          targetWidthMm, deviceDpi);
}

void OnePointPrint::draw(QPainter& painter, const QRectF& target) const {
    const QImage& picture = m_prepared.picture;
    const QRectF& source = m_prepared.source;
    if (picture.isNull() || source.width() <= 0 || source.height() <= 0)
        return;
    // Cutting a copy of the picture per card would put a new image into a PDF for every
    // card; drawing the one picture under a clip keeps one image object for all of them.
    // Millimetres and back leave a trace of rounding on a picture that is wholly shown,
    // which needs no clip.
    const QRectF whole(picture.rect());
    constexpr double slack = 0.01;
    const bool wholeShown = std::abs(source.left()) < slack && std::abs(source.top()) < slack &&
                            std::abs(source.right() - whole.right()) < slack &&
                            std::abs(source.bottom() - whole.bottom()) < slack;
    if (wholeShown && !m_prepared.hardEdges) {
        painter.drawImage(target, picture);
        return;
    }
    painter.save();
    if (m_prepared.hardEdges) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::LosslessImageRendering);
    }
    if (wholeShown) {
        painter.drawImage(target, picture);
    } else {
        const double sx = target.width() / source.width();
        const double sy = target.height() / source.height();
        const QRectF placed(target.x() - source.x() * sx, target.y() - source.y() * sy,
                            picture.width() * sx, picture.height() * sy);
        painter.setClipRect(target, Qt::IntersectClip);
        painter.drawImage(placed, picture);
    }
    painter.restore();
}
