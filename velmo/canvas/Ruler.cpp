/*
 * Draws a millimetre ruler beside the card canvas. drawScale sets the length and scale, then
 * renders ticks and numbers into m_scale at the device pixel ratio. paintEvent draws that pixmap
 * inside the border and ANDs the marker over it. setMarker only stores and repaints, so moving the
 * marker never redraws the ticks.
 */
#include "Ruler.h"

#include "CardCanvas.h"
#include "CardRules.h"
#include "MmScale.h"
#include "NumberRules.h"
#include "Screen.h"

#include <QPainter>

namespace {
const QColor rulerBackground(224, 224, 224);
const QColor rulerInk(128, 128, 128);
const QColor markerColour(255, 128, 128);
// 255 twips across.
constexpr double thicknessTwips = 255;
} // namespace

// Millimetre 0 moves inward by the difference of the two borders. For example, with a canvas
// border of 2 it sits 1 pixel past the ruler's inner edge.
const int Ruler::zeroOffset = CardCanvas::borderPixels - Ruler::borderPixels;

Ruler::Ruler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_pixelsPerMm(mmplacement::pixelsPerMm()) {
    setContentsMargins(borderPixels, borderPixels, borderPixels, borderPixels);
    // Only the thickness across is fixed here, from the twip constant at the screen's dots per
    // inch. The length comes later from drawScale.
    const int thickness =
        int(std::lround(numbers::designTwipsToPixels(thicknessTwips, screen::dotsPerInch())));
    if (orientation == Qt::Horizontal)
        setFixedHeight(thickness);
    else
        setFixedWidth(thickness);
}

void Ruler::drawScale(int length, double pixelsPerMm) {
    m_pixelsPerMm = pixelsPerMm;
    // The length is at least one pixel, so renderScale never builds an empty pixmap.
    if (m_orientation == Qt::Horizontal)
        setFixedWidth(std::max(length, 1));
    else
        setFixedHeight(std::max(length, 1));
    renderScale();
    update();
}

void Ruler::renderScale() {
    const QRect inner = contentsRect();
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and tagged with the ratio, so the painter below works
    // in logical pixels.
    m_scale = QPixmap(inner.size().expandedTo(QSize(1, 1)) * ratio);
    m_scale.setDevicePixelRatio(ratio);
    m_scale.fill(rulerBackground);
    QPainter painter(&m_scale);
    // One device pixel wide at any ratio, as at 1.
    QPen ink(rulerInk, 0);
    painter.setPen(ink);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(6.75);
    painter.setFont(font);
    const double ppm = m_pixelsPerMm;
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double across = horizontal ? inner.height() : inner.width();
    const QFontMetrics metrics(font);
    // Ticks are generated over the ruler's whole outer length in millimetres, not only the inner
    // part.
    const double actualOuter = (horizontal ? width() : height()) / ppm;
    for (const cardrules::RulerTick& tick : cardrules::rulerTicks(actualOuter)) {
        // Each tick is rounded to a whole pixel and then shifted by zeroOffset. For example, 10 mm
        // at 3.78 pixels per millimetre lands at 38 plus the offset.
        const double along = std::round(tick.position * ppm) + zeroOffset;
        // Full ticks run across the whole ruler, and the others only over its last quarter.
        const double from = tick.full ? 0 : across * 3 / 4;
        if (horizontal)
            painter.drawLine(QPointF(along, from), QPointF(along, across));
        else
            painter.drawLine(QPointF(from, along), QPointF(across, along));
        if (tick.labelled) {
            // The label is the position divided by 10, so a tick at 20 reads 2.
            const QString number = QString::number(tick.position / 10);
            // The number starts half a millimetre past its tick, rounded the same way as the tick.
            const double offset = std::round((tick.position + 0.5) * ppm) + zeroOffset;
            if (horizontal)
                painter.drawText(QPointF(offset, metrics.ascent()), number);
            else
                painter.drawText(QPointF(0, offset + metrics.ascent()), number);
        }
    }
}

void Ruler::setMarker(double startMm, double lengthMm) {
    if (startMm == m_markerStart && lengthMm == m_markerLength)
        return;
    m_markerStart = startMm;
    m_markerLength = lengthMm;
    update();
}

void Ruler::paintEvent(QPaintEvent*) {
    // Moved to a screen of another resolution: drawn afresh rather than scaled.
    if (!qFuzzyCompare(m_scale.devicePixelRatio(), devicePixelRatioF()))
        renderScale();
    QPainter painter(this);
    const QRect inner = contentsRect();
    // Only the border is left in the shadow colour, since the pixmap covers the inside.
    painter.fillRect(rect(), palette().shadow());
    painter.drawPixmap(inner.topLeft(), m_scale);

    const double ppm = m_pixelsPerMm;
    // The marker start is rounded and offset exactly like the ticks, so its edges line up with
    // them.
    const int start = int(std::lround(m_markerStart * ppm)) + zeroOffset;
    const int length = int(std::lround(m_markerLength * ppm));
    const QRect marker = m_orientation == Qt::Horizontal
                             ? QRect(inner.left() + start, inner.top(), length, inner.height())
                             : QRect(inner.left(), inner.top() + start, inner.width(), length);
    // The clip keeps a marker that runs past the scale off the border.
    painter.setClipRect(inner);
    // Bitwise AND lets the ticks show through. Grey ink (128,128,128) AND (255,128,128) stays
    // (128,128,128), and the background (224,224,224) becomes (224,128,128).
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.fillRect(marker, markerColour);
}
