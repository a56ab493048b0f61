/*
 * The background runs in one of two modes, chosen afresh by usesMaster() at each step. In plain
 * mode, m_surface is painted directly at canvas size. With a master, pastes go into m_master and
 * m_surface is always rederived through surfaceFromMaster(). restart() runs on every colour,
 * picture or fit change; it rebuilds from colour and picture and clears m_pasted, while
 * setCanvasSize() carries pastes across. Until a non-empty canvas size is set the surface is null
 * and paste() does nothing.
 */
#include "BackgroundSurface.h"

#include "PictureFiles.h"
#include "PictureTransforms.h"
#include "Screen.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

BackgroundSurface::BackgroundSurface() = default;

// Example: at 0.25 mm a pixel, 91 mm gives 364 pixels.
QSize BackgroundSurface::canvasPixels(const QSizeF& millimetres) {
    const double mm = screen::mmPerPixel();
    return QSize(int(std::lround(millimetres.width() / mm)),
                 int(std::lround(millimetres.height() / mm)));
}

namespace {

// Master pixels per screen pixel at masterDotsPerInch.
double finestScale() {
    // Never below 1, so a master is never coarser than the screen; at 96 screen dpi it is 6.25.
    return std::max(1.0, BackgroundSurface::masterDotsPerInch / screen::dotsPerInch());
}

} // namespace

QSize BackgroundSurface::largestMaster() const {
    const QSizeF canvas = m_proportions.isEmpty() ? QSizeF(m_size) : m_proportions;
    if (canvas.isEmpty())
        return {};
    const double k = finestScale();
    return QSize(std::max(1, int(std::lround(canvas.width() * k))),
                 std::max(1, int(std::lround(canvas.height() * k))));
}

void BackgroundSurface::setCanvasSize(const QSize& pixels, const QSizeF& cardProportions) {
    const QSize size = pixels.expandedTo(QSize(0, 0));
    const QSizeF proportions = cardProportions.isEmpty() ? QSizeF(size) : cardProportions;
    // An unchanged size and shape keeps everything, pastes included.
    if (size == m_size && proportions == m_proportions)
        return;
    m_proportions = proportions;
    if (usesMaster()) {
        // What was pasted lives in the master, which covers the new size as the picture did;
        // the picture itself stays as loaded, for a restart or an unfitted surface.
        const QImage source = m_pasted ? m_master : m_picture;
        // Set first, because freshMaster() and surfaceFromMaster() read m_size.
        m_size = size;
        m_master = freshMaster(source);
        m_surface = surfaceFromMaster();
        return;
    }
    QImage surface = freshSurface(size);
    // Source mode copies the old pixels as they are. Without pastes, the fresh surface already
    // shows the colour and the picture, so nothing is copied.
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

void BackgroundSurface::setFitted(bool fitted) {
    if (fitted == m_fitted)
        return;
    m_fitted = fitted;
    restart();
}

void BackgroundSurface::paste(const QImage& picture, const QRectF& rectMm, bool keepTransparency) {
    // A null surface means an empty canvas, or a master that could not be built.
    if (picture.isNull() || m_surface.isNull())
        return;
    if (usesMaster()) {
        pasteIntoMaster(picture, rectMm);
        return;
    }
    // Each edge measure is rounded on its own, so a picture at scale 1 keeps its exact
    // pixel size wherever it lies.
    const double mm = screen::mmPerPixel();
    // Example: at 0.25 mm a pixel, a left of 10.1 mm and a width of 25 mm give 40 and 100.
    const QRect target(int(std::lround(rectMm.left() / mm)), int(std::lround(rectMm.top() / mm)),
                       int(std::lround(rectMm.width() / mm)),
                       int(std::lround(rectMm.height() / mm)));
    if (target.isEmpty())
        return;
    QPainter painter(&m_surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (keepTransparency && picture.hasAlphaChannel()) {
        painter.drawImage(target, picture);
    } else {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(target, picturetransforms::flattened(picture, Qt::black));
    }
    painter.end();
    // Marks the surface as holding pastes, which setCanvasSize() then keeps and
    // hasDrawingSurface() reports.
    m_pasted = true;
}

void BackgroundSurface::pasteIntoMaster(const QImage& picture, const QRectF& rectMm) {
    const double mm = screen::mmPerPixel();
    // Converts canvas pixels to master pixels. A 1092-wide master on a 364-wide canvas gives 3, so
    // a 10 mm paste at 0.25 mm a pixel spans 120 master pixels. m_size is not empty here, since
    // paste() found a surface.
    const double sx = double(m_master.width()) / m_size.width();
    const double sy = double(m_master.height()) / m_size.height();
    const QRectF target(rectMm.left() / mm * sx, rectMm.top() / mm * sy, rectMm.width() / mm * sx,
                        rectMm.height() / mm * sy);
    if (target.isEmpty())
        return;
    QPainter painter(&m_master);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, picture);
    painter.end();
    m_surface = surfaceFromMaster();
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
    if (usesMaster()) {
        m_master = freshMaster(m_picture);
        m_surface = surfaceFromMaster();
        return;
    }
    m_master = QImage();
    m_surface = freshSurface(m_size);
}

QImage BackgroundSurface::freshMaster(const QImage& source) const {
    // The card's shape as it prints, at about the canvas's size: a card-sized picture is
    // then its own master, pixel for pixel.
    const QSizeF canvas = m_proportions.isEmpty() ? QSizeF(m_size) : m_proportions;
    // When usesMaster() is true but no master is built, the surface is null too and pastes are
    // ignored.
    if (canvas.isEmpty() || m_size.isEmpty() || source.isNull())
        return {};
    // The picture's pixels per card pixel where it just covers the card; a picture
    // smaller than the card is enlarged to the canvas's resolution, a larger one is taken
    // down to the finest print.
    const QSizeF picture(source.size());
    // Example: a 2000 x 1200 picture on a 364 x 220 canvas gives min(5.49, 5.45) = 5.45. That lies
    // between 1 and a finest scale of 6.25, so the master is 1985 x 1200.
    const double k =
        std::clamp(std::min(picture.width() / canvas.width(), picture.height() / canvas.height()),
                   1.0, finestScale());
    const QSize size(std::max(1, int(std::lround(canvas.width() * k))),
                     std::max(1, int(std::lround(canvas.height() * k))));
    QImage master(size, QImage::Format_RGB32);
    master.fill(m_colour);
    QPainter painter(&master);
    // The larger ratio makes the picture cover both sides. In the example f is max(0.9925, 1) = 1,
    // so the copy branch runs.
    const double f = std::max(size.width() / picture.width(), size.height() / picture.height());
    if (std::abs(f - 1) < 1e-3) {
        // At the picture's own resolution: its pixels are copied, not resampled.
        painter.drawImage(QPoint(int(std::lround((size.width() - picture.width()) / 2)),
                                 int(std::lround((size.height() - picture.height()) / 2))),
                          source);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QSizeF drawn = picture * f;
        painter.drawImage(QRectF(QPointF((size.width() - drawn.width()) / 2,
                                         (size.height() - drawn.height()) / 2),
                                 drawn),
                          source);
    }
    painter.end();
    return master;
}

QImage BackgroundSurface::surfaceFromMaster() const {
    if (m_master.isNull() || m_size.isEmpty())
        return {};
    // Stretched regardless of aspect, because the master's proportions can differ from the
    // canvas's inner size.
    return m_master.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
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
