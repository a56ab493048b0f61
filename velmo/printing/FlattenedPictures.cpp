#include "FlattenedPictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;

} // namespace

const QImage& FlattenedPictures::background(const QImage& surface, const QColor& cardColour) {
    if (!surface.hasAlphaChannel())
        return surface;
    if (m_background.isNull() || m_surfaceKey != surface.cacheKey() ||
        m_surfaceColour != cardColour.rgba()) {
        m_surfaceKey = surface.cacheKey();
        m_surfaceColour = cardColour.rgba();
        m_background = QImage(surface.size(), QImage::Format_RGB32);
        m_background.fill(cardColour);
        QPainter painter(&m_background);
        painter.drawImage(0, 0, surface);
    }
    return m_background;
}

const QImage& FlattenedPictures::onePoint(const QImage& picture, const PrintLayout::PictureCut& cut,
                                          const QColor& cardColour, const QImage& surface,
                                          const QRectF& ownMm) {
    const QRectF& target = cut.targetMm;
    if (!m_onePoint.isNull() && m_pictureKey == picture.cacheKey() &&
        m_underKey == surface.cacheKey() && m_underColour == cardColour.rgba() &&
        m_source == cut.sourcePixels && m_target == target)
        return m_onePoint;
    m_pictureKey = picture.cacheKey();
    m_underKey = surface.cacheKey();
    m_underColour = cardColour.rgba();
    m_source = cut.sourcePixels;
    m_target = target;
    m_onePoint = QImage();
    if (target.width() <= 0 || target.height() <= 0 || cut.sourcePixels.width() <= 0)
        return m_onePoint;

    // The picture's own pixels per inch where it lies, so that flattening neither blurs nor
    // swells it; no coarser than the background under it needs to print well.
    const double own = cut.sourcePixels.width() / (target.width() / mmPerInch);
    double dpi = std::clamp(own, minDpi, maxDpi);
    const double area = (target.width() / mmPerInch) * (target.height() / mmPerInch);
    if (area * dpi * dpi > double(maxPixels))
        dpi = std::sqrt(double(maxPixels) / area);
    const QSize size(std::max(1, int(std::ceil(target.width() / mmPerInch * dpi))),
                     std::max(1, int(std::ceil(target.height() / mmPerInch * dpi))));
    m_onePoint = QImage(size, QImage::Format_RGB32);
    if (m_onePoint.isNull())
        return m_onePoint;
    m_onePoint.fill(cardColour);
    QPainter painter(&m_onePoint);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Card millimetres, the target's corner at the image's.
    painter.scale(size.width() / target.width(), size.height() / target.height());
    painter.translate(-target.topLeft());
    if (!surface.isNull())
        painter.drawImage(ownMm, background(surface, cardColour));
    m_print.prepare(picture, cut, dpi);
    m_print.draw(painter, target);
    return m_onePoint;
}
