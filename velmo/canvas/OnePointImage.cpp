#include "OnePointImage.h"

#include "MmPlacement.h"

#include <QPainter>

OnePointImage::OnePointImage(QWidget* canvas)
    : QWidget(canvas) {
    hide();
}

void OnePointImage::present(const QImage& picture, const QRectF& rectMm, bool visible) {
    if (picture.cacheKey() != m_picture.cacheKey()) {
        m_picture = picture;
        update();
    }
    if (rectMm != m_rect) {
        m_rect = rectMm;
        setGeometry(QRect(mmplacement::toParentPixels(parentWidget(), m_rect.topLeft()),
                          mmplacement::toPixelSize(m_rect.size()).expandedTo(QSize(1, 1))));
        update();
    }
    setVisible(visible);
}

void OnePointImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
}
