#include "OnePointImage.h"

#include "MmPlacement.h"

#include <QPainter>

OnePointImage::OnePointImage(QWidget* canvas)
    : QWidget(canvas) {
    hide();
}

void OnePointImage::setPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

void OnePointImage::setLeft(float left) {
    setPlace(left, m_top);
}

void OnePointImage::setTop(float top) {
    setPlace(m_left, top);
}

void OnePointImage::setPlace(float left, float top) {
    m_left = left;
    m_top = top;
    updatePlacement();
}

void OnePointImage::setSizeMm(float width, float height) {
    m_width = width;
    m_height = height;
    updatePlacement();
}

void OnePointImage::updatePlacement() {
    setGeometry(QRect(mmplacement::toParentPixels(parentWidget(), QPointF(m_left, m_top)),
                      mmplacement::toPixelSize(QSizeF(m_width, m_height)).expandedTo(QSize(1, 1))));
    update();
}

void OnePointImage::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_picture);
}
