/*
 * An icon engine that renders its face through commandfaces::render and keeps the last render in
 * one cached pixmap. paint, pixmap and scaledPixmap all go through faceFor, which renders again
 * only when the size or ratio changes.
 */
#include "CommandFaceEngine.h"

#include "CommandFaces.h"

#include <QPainter>

CommandFaceEngine::CommandFaceEngine(int index)
    : m_index(index) {}

const QPixmap& CommandFaceEngine::faceFor(const QSize& size, qreal ratio) {
    // One pixmap only: a size or ratio that changes back and forth renders afresh on each change.
    if (m_face.isNull() || m_face.deviceIndependentSize().toSize() != size ||
        !qFuzzyCompare(m_face.devicePixelRatio(), ratio))
        m_face = commandfaces::render(m_index, size, ratio);
    return m_face;
}

void CommandFaceEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    // A painter with no device is taken as ratio 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect.topLeft(), faceFor(rect.size(), ratio));
}

QPixmap CommandFaceEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    return faceFor(size, 1.0);
}

QPixmap CommandFaceEngine::scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) {
    // size is in device pixels.
    return faceFor(size / scale, scale);
}

QIconEngine* CommandFaceEngine::clone() const {
    // The clone starts with an empty cache.
    return new CommandFaceEngine(m_index);
}
