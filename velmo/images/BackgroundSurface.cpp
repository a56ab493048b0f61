#include "BackgroundSurface.h"

#include "PictureFiles.h"
#include "PictureTransforms.h"
#include "Screen.h"

#include <QPainter>

#include <cmath>

BackgroundSurface::BackgroundSurface() = default;

QSize BackgroundSurface::canvasPixels(const QSizeF& millimetres) {
    const double mm = screen::mmPerPixel();
    return QSize(int(std::lround(millimetres.width() / mm)),
                 int(std::lround(millimetres.height() / mm)));
}

void BackgroundSurface::setCanvasSize(const QSize& pixels) {
    const QSize size = pixels.expandedTo(QSize(0, 0));
    if (size == m_size)
        return;
    QImage surface = freshSurface(size);
    if (m_pasted && !surface.isNull() && !m_surface.isNull()) {
        QPainter painter(&surface);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_surface);
    }
    m_size = size;
    m_surface = std::move(surface);
}

QSize BackgroundSurface::canvasSize() const {
    return m_size;
}

void BackgroundSurface::setColour(const QColor& colour) {
    m_colour = colour;
    restart();
}

QColor BackgroundSurface::colour() const {
    return m_colour;
}

void BackgroundSurface::setPicture(const QImage& picture) {
    m_picture = picture;
    restart();
}

void BackgroundSurface::clearPicture() {
    m_picture = QImage();
    restart();
}

bool BackgroundSurface::hasPicture() const {
    return !m_picture.isNull();
}

const QImage& BackgroundSurface::picture() const {
    return m_picture;
}

void BackgroundSurface::paste(const QImage& picture, const QRectF& rectMm) {
    if (picture.isNull() || m_surface.isNull())
        return;
    // Each edge measure is rounded on its own, so a picture at scale 1 keeps its exact
    // pixel size wherever it lies.
    const double mm = screen::mmPerPixel();
    const QRect target(int(std::lround(rectMm.left() / mm)), int(std::lround(rectMm.top() / mm)),
                       int(std::lround(rectMm.width() / mm)),
                       int(std::lround(rectMm.height() / mm)));
    if (target.isEmpty())
        return;
    QPainter painter(&m_surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, picturetransforms::flattened(picture, Qt::black));
    painter.end();
    m_pasted = true;
}

bool BackgroundSurface::hasDrawingSurface() const {
    return hasPicture() || m_pasted;
}

const QImage& BackgroundSurface::image() const {
    return m_surface;
}

bool BackgroundSurface::saveBmp(const QString& path) const {
    return picturefiles::saveBmp(m_surface, path);
}

void BackgroundSurface::restart() {
    m_pasted = false;
    m_surface = freshSurface(m_size);
}

QImage BackgroundSurface::freshSurface(const QSize& size) const {
    if (size.isEmpty())
        return {};
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(m_colour);
    if (!m_picture.isNull()) {
        QPainter painter(&surface);
        painter.drawImage(0, 0, m_picture);
    }
    return surface;
}
