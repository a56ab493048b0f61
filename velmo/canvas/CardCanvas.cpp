/*
 * Sizes, maps and paints the card on screen from the landscape card's outer pixels at 100 %, the
 * zoom and the view. setCardOuterPixels, setZoom and setPortrait each recompute the widget size
 * through applySize; zoom and portrait changes then re-place the item and image children, and size
 * and zoom changes rescale the background. toScreen and childToScreen take landscape card pixels
 * at the zoom to the screen, while toCardMm and childToCard turn them back, dividing the zoom out
 * before converting to millimetres. paintEvent draws the card through paintTurned, which in
 * portrait paints it level into an image and turns that image a quarter turn; paintCard lays down
 * colour, background and guides.
 */
#include "CardCanvas.h"

#include "ItemLabel.h"
#include "MmPlacement.h"
#include "OnePointImage.h"

#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace {
const QColor guideColour(192, 192, 192);
}

CardCanvas::CardCanvas(QWidget* parent)
    : QWidget(parent) {
    // The margins make contentsRect the card's inner area, which every map and paint below
    // measures from; the border never scales.
    setContentsMargins(borderPixels, borderPixels, borderPixels, borderPixels);
    // Qt does not clear the widget before painting, so paintEvent has to cover every pixel, the
    // border included.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CardCanvas::setOuterSizeMm(double width, double height) {
    setCardOuterPixels(QSize(mmplacement::toPixels(width), mmplacement::toPixels(height)));
}

void CardCanvas::setCardOuterPixels(const QSize& outer) {
    m_cardOuter = outer;
    applySize();
    scaleBackground();
}

void CardCanvas::setPortrait(bool portrait) {
    if (portrait == m_portrait)
        return;
    m_portrait = portrait;
    // With no card size set yet there is nothing to rebuild from, so the current widget size is
    // simply turned.
    if (m_cardOuter.isValid())
        applySize();
    else
        resize(size().transposed());
    // The surface is kept; only where it and the children go turns.
    placeChildren();
    update();
}

void CardCanvas::setZoom(double zoom) {
    // The negated test also turns away NaN. Children are placed after applySize so that they fit
    // the card at its new size.
    if (zoom == m_zoom || !(zoom > 0))
        return;
    m_zoom = zoom;
    applySize();
    scaleBackground();
    placeChildren();
    update();
}

double CardCanvas::pixelsPerMm() const {
    return mmplacement::pixelsPerMm() * m_zoom;
}

void CardCanvas::applySize() {
    if (!m_cardOuter.isValid())
        return;
    // The card area scales, the border does not.
    const int border = 2 * borderPixels;
    // Example: an outer size of 340 x 208 at 150 % gives an inner area of 504 x 306 and an outer
    // size of 508 x 310.
    const QSize inner(int(std::lround(std::max(0, m_cardOuter.width() - border) * m_zoom)),
                      int(std::lround(std::max(0, m_cardOuter.height() - border) * m_zoom)));
    const QSize outer = inner + QSize(border, border);
    resize(m_portrait ? outer.transposed() : outer);
}

void CardCanvas::placeChildren() {
    for (QObject* child : children()) {
        if (auto* label = qobject_cast<ItemLabel*>(child))
            label->updatePlacement();
        else if (auto* image = qobject_cast<OnePointImage*>(child))
            image->updatePlacement();
    }
}

QSizeF CardCanvas::unzoomedOuterPixels() const {
    // With no card size set, the widget's own size with the zoom divided out is used.
    if (!m_cardOuter.isValid())
        return QSizeF(size()) / m_zoom;
    return QSizeF(m_portrait ? m_cardOuter.transposed() : m_cardOuter);
}

double CardCanvas::outerWidthMm() const {
    return unzoomedOuterPixels().width() / mmplacement::pixelsPerMm();
}

double CardCanvas::outerHeightMm() const {
    return unzoomedOuterPixels().height() / mmplacement::pixelsPerMm();
}

double CardCanvas::innerWidthMm() const {
    return unzoomedInnerPixels().width() / mmplacement::pixelsPerMm();
}

double CardCanvas::innerHeightMm() const {
    return unzoomedInnerPixels().height() / mmplacement::pixelsPerMm();
}

QSizeF CardCanvas::unzoomedInnerPixels() const {
    // Landscape, as cardInnerPixels.
    const QSizeF outer = unzoomedOuterPixels();
    // The outer size is as seen, so in portrait it is turned back to landscape before the border
    // is taken off; expandedTo keeps a tiny card from giving negative sizes.
    const QSizeF inner =
        (m_portrait ? outer.transposed() : outer) - QSizeF(2 * borderPixels, 2 * borderPixels);
    return inner.expandedTo(QSizeF(0, 0));
}

QSize CardCanvas::cardInnerPixels() const {
    const QSize inner = contentsRect().size();
    return m_portrait ? inner.transposed() : inner;
}

QRect CardCanvas::toScreen(const QRect& r) const {
    const QPoint origin = contentsRect().topLeft();
    if (!m_portrait)
        return r.translated(origin);
    const int cardHeight = cardInnerPixels().height();
    // Example in portrait: card height 200 and r = (10, 20, 30, 40) land at x = origin + 140, y =
    // origin + 10, 40 wide and 30 high.
    return {origin.x() + cardHeight - (r.y() + r.height()), origin.y() + r.x(), r.height(),
            r.width()};
}

QPointF CardCanvas::toCardMm(const QPointF& canvasPixels) const {
    const QPointF q = canvasPixels - contentsRect().topLeft();
    // This inverts toScreen. Example, landscape at 200 %: 75.6 pixels from the inner edge is 75.6
    // / 2 / (96 / 25.4), about 10 mm.
    const QPointF card = m_portrait ? QPointF(q.y(), cardInnerPixels().height() - q.x()) : q;
    // The zoom first: a point the zoom maps exactly gives the millimetres of 100 %.
    return card / m_zoom / mmplacement::pixelsPerMm();
}

QRectF CardCanvas::seenMm(const QRectF& r) const {
    if (!m_portrait)
        return r;
    // The same turn as toScreen, done in millimetres against the landscape card's inner height.
    return {innerHeightMm() - (r.top() + r.height()), r.left(), r.height(), r.width()};
}

QPointF CardCanvas::childToScreen(const QPointF& boxPoint, const QSize& boxPixels) const {
    return m_portrait ? QPointF(boxPixels.height() - boxPoint.y(), boxPoint.x()) : boxPoint;
}

QPointF CardCanvas::childToCard(const QPointF& childPoint, const QSize& boxPixels) const {
    return m_portrait ? QPointF(childPoint.y(), boxPixels.height() - childPoint.x()) : childPoint;
}

void CardCanvas::paintTurned(QPainter& painter, const QSize& boxPixels,
                             const std::function<void(QPainter&)>& paintBox) const {
    if (!m_portrait) {
        paintBox(painter);
        return;
    }
    // Drawn level and then turned whole pixels: the same pixels as the landscape view,
    // where text drawn turned would be rasterised afresh.
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The box is sized in device pixels so that the turned image keeps the painter's resolution; a
    // w x h box comes out h x w.
    QImage box(boxPixels * ratio, QImage::Format_ARGB32_Premultiplied);
    box.setDevicePixelRatio(ratio);
    box.fill(Qt::transparent);
    {
        QPainter boxPainter(&box);
        paintBox(boxPainter);
    }
    QImage turned = box.transformed(QTransform().rotate(90));
    turned.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0, 0), turned);
}

void CardCanvas::showCard(const QColor& colour, const QImage& surface, const QImage& master) {
    m_cardColour = colour;
    m_surface = surface;
    m_master = master;
    scaleBackground();
    update();
}

void CardCanvas::scaleBackground() {
    // The master wins whenever it is set, but only for zoomed views; at 100 % the surface is shown
    // exactly as given.
    const QImage& source = m_master.isNull() ? m_surface : m_master;
    if (m_zoom == 1 || source.isNull()) {
        m_shownSurface = m_surface;
        return;
    }
    // The surface is the card's inner size at 100 %: zoomed, it is the zoomed card's.
    const QSize target(int(std::lround(m_surface.width() * m_zoom)),
                       int(std::lround(m_surface.height() * m_zoom)));
    m_shownSurface = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CardCanvas::setGuides(const QRectF& rect) {
    if (rect == m_guides)
        return;
    m_guides = rect;
    update();
}

std::array<QLineF, 4> CardCanvas::guideLines() const {
    const double w = innerWidthMm();
    const double h = innerHeightMm();
    const QRectF& g = m_guides;
    return {
        QLineF(0, g.top(), w, g.top()), QLineF(0, g.top() + g.height(), w, g.top() + g.height()),
        QLineF(g.left(), 0, g.left(), h), QLineF(g.left() + g.width(), 0, g.left() + g.width(), h)};
}

void CardCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.save();
    painter.translate(inner.topLeft());
    paintTurned(painter, cardInnerPixels(),
                [this](QPainter& p) { paintCard(p, QRect(QPoint(), cardInnerPixels())); });
    painter.restore();

    // The paint is opaque, so every border pixel must be drawn: a style frame of one
    // pixel would leave the inner ring showing whatever lay over the canvas before.
    qDrawWinPanel(&painter, rect(), palette(), true);
}

void CardCanvas::paintCard(QPainter& painter, const QRect& inner) const {
    painter.fillRect(inner, m_cardColour);
    if (!m_shownSurface.isNull())
        painter.drawImage(inner.topLeft(), m_shownSurface, QRect(QPoint(), inner.size()));

    QPen pen(guideColour, 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.save();
    painter.setClipRect(inner);
    painter.translate(inner.topLeft());
    const double ppm = pixelsPerMm();
    for (const QLineF& line : guideLines()) {
        // Whole pixels keep the dotted line crisp.
        const QPointF a(std::round(line.x1() * ppm), std::round(line.y1() * ppm));
        const QPointF b(std::round(line.x2() * ppm), std::round(line.y2() * ppm));
        painter.drawLine(a, b);
    }
    painter.restore();
}
