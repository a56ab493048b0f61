#include "CardCanvas.h"

#include "MmPlacement.h"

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
    resize(mmplacement::toPixels(width), mmplacement::toPixels(height));
}

double CardCanvas::outerWidthMm() const {
    return width() / mmplacement::pixelsPerMm();
}

double CardCanvas::outerHeightMm() const {
    return height() / mmplacement::pixelsPerMm();
}

double CardCanvas::innerWidthMm() const {
    return contentsRect().width() / mmplacement::pixelsPerMm();
}

double CardCanvas::innerHeightMm() const {
    return contentsRect().height() / mmplacement::pixelsPerMm();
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

    // The paint is opaque, so every border pixel must be drawn: a style frame of one
    // pixel would leave the inner ring showing whatever lay over the canvas before.
    qDrawWinPanel(&painter, rect(), palette(), true);
}
