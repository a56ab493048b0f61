/*
 * Shows the design's one-point picture as a canvas child widget. present() takes the picture, a
 * millimetre rectangle and visibility, and repaints only what changed. It re-places the widget
 * through mmplacement::cardBox and the canvas, and paints through the canvas's paintTurned.
 */
#include "OnePointImage.h"

#include "CardCanvas.h"
#include "MmPlacement.h"

#include <QPainter>

OnePointImage::OnePointImage(QWidget* canvas)
    : QWidget(canvas) {
    // The widget stays hidden until present() asks for it.
    hide();
}

void OnePointImage::present(const QImage& picture, const QRectF& rectMm, bool visible) {
    // cacheKey compares image identity, not pixels. A shared copy of the shown image skips the
    // repaint, while a new image with equal pixels still repaints.
    if (picture.cacheKey() != m_picture.cacheKey()) {
        m_picture = picture;
        update();
    }
    if (rectMm != m_rect) {
        m_rect = rectMm;
        updatePlacement();
        update();
    }
    // Visibility is applied on every call, even when the picture and rectangle are unchanged.
    setVisible(visible);
}

void OnePointImage::updatePlacement() {
    const auto* card = qobject_cast<const CardCanvas*>(parentWidget());
    m_box = mmplacement::cardBox(m_rect, card ? card->zoom() : 1);
    setGeometry(card ? card->toScreen(m_box) : m_box);
}

void OnePointImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    const auto* card = qobject_cast<const CardCanvas*>(parentWidget());
    // Zoomed, the picture is scaled smoothly from its own pixels; at 100 % it is
    // stretched as it always was.
    const bool smooth = card && card->zoom() != 1;
    const auto paintBox = [this, smooth](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.drawImage(QRect(QPoint(), m_box.size()), m_picture);
    };
    if (card)
        card->paintTurned(painter, m_box.size(), paintBox);
    else
        paintBox(painter);
}
