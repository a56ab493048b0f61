#include "CardCanvas.h"

#include "ItemLabel.h"
#include "MmPlacement.h"
#include "OnePointImage.h"

#include <QPainter>
#include <qdrawutil.h>

namespace {
const QColor guideColour(192, 192, 192);
}

CardCanvas::CardCanvas(QWidget* parent)
    : QWidget(parent) {
    setContentsMargins(borderPixels, borderPixels, borderPixels, borderPixels);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CardCanvas::setOuterSizeMm(double width, double height) {
    setCardOuterPixels(QSize(mmplacement::toPixels(width), mmplacement::toPixels(height)));
}

void CardCanvas::setCardOuterPixels(const QSize& outer) {
    m_cardOuter = outer;
    resize(m_portrait ? outer.transposed() : outer);
}

void CardCanvas::setPortrait(bool portrait) {
    if (portrait == m_portrait)
        return;
    m_portrait = portrait;
    if (m_cardOuter.isValid())
        resize(m_portrait ? m_cardOuter.transposed() : m_cardOuter);
    else
        resize(size().transposed());
    // The surface is kept; only where it and the children go turns.
    for (QObject* child : children()) {
        if (auto* label = qobject_cast<ItemLabel*>(child))
            label->updatePlacement();
        else if (auto* image = qobject_cast<OnePointImage*>(child))
            image->updatePlacement();
    }
    update();
}

double CardCanvas::outerWidthMm() const {
    return width() / mmplacement::pixelsPerMm();
}

double CardCanvas::outerHeightMm() const {
    return height() / mmplacement::pixelsPerMm();
}

double CardCanvas::innerWidthMm() const {
    return cardInnerPixels().width() / mmplacement::pixelsPerMm();
}

double CardCanvas::innerHeightMm() const {
    return cardInnerPixels().height() / mmplacement::pixelsPerMm();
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
    return {origin.x() + cardHeight - (r.y() + r.height()), origin.y() + r.x(), r.height(),
            r.width()};
}

QPointF CardCanvas::toCardMm(const QPointF& canvasPixels) const {
    const QPointF q = canvasPixels - contentsRect().topLeft();
    const QPointF card = m_portrait ? QPointF(q.y(), cardInnerPixels().height() - q.x()) : q;
    return card / mmplacement::pixelsPerMm();
}

QRectF CardCanvas::seenMm(const QRectF& r) const {
    if (!m_portrait)
        return r;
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

void CardCanvas::showCard(const QColor& colour, const QImage& surface) {
    m_cardColour = colour;
    m_surface = surface;
    update();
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
    if (!m_surface.isNull())
        painter.drawImage(inner.topLeft(), m_surface, QRect(QPoint(), inner.size()));

    QPen pen(guideColour, 1, Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.save();
    painter.setClipRect(inner);
    painter.translate(inner.topLeft());
    const double ppm = mmplacement::pixelsPerMm();
    for (const QLineF& line : guideLines()) {
        // Whole pixels keep the dotted line crisp.
        const QPointF a(std::round(line.x1() * ppm), std::round(line.y1() * ppm));
        const QPointF b(std::round(line.x2() * ppm), std::round(line.y2() * ppm));
        painter.drawLine(a, b);
    }
    painter.restore();
}
