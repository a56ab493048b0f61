#include "OnePointImage.h"

#include "CardCanvas.h"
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
        updatePlacement();
        update();
    }
    setVisible(visible);
}

void OnePointImage::updatePlacement() {
    m_box = QRect(mmplacement::toParentPixels(nullptr, m_rect.topLeft()),
                  mmplacement::toPixelSize(m_rect.size()).expandedTo(QSize(1, 1)));
    const auto* card = qobject_cast<const CardCanvas*>(parentWidget());
    setGeometry(card ? card->toScreen(m_box) : m_box);
}

void OnePointImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    const auto paintBox = [this](QPainter& p) {
        p.drawImage(QRect(QPoint(), m_box.size()), m_picture);
    };
    if (const auto* card = qobject_cast<const CardCanvas*>(parentWidget()))
        card->paintTurned(painter, m_box.size(), paintBox);
    else
        paintBox(painter);
}
