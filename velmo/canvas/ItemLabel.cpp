/*
 * Shows one text item of a CardDesign as a child widget of the card canvas. It reads the item's
 * text, style, place and layout from the design by index on every call and keeps no copies. The
 * design's itemChanged signal drives updatePlacement and a repaint. Placement rounds the item's
 * millimetre rectangle to landscape-card pixels in m_box, and the canvas maps that box to the
 * screen. Painting and the hit test share paintText, so textAt tests exactly the ink the label
 * draws.
 */
#include "ItemLabel.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "MmPlacement.h"
#include "OnePointImage.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

const QColor selectedBackground(224, 224, 224);

// How near the ink a point on the text may be, and how strong a pixel counts as ink
// (the faint edge of antialiasing does not).
constexpr double textReachMm = 0.5;
// On the 0 to 255 alpha scale of the Alpha8 image in textAt, a pixel below 96 is ignored even when
// it lies near the point.
constexpr int inkAlpha = 96;

} // namespace

ItemLabel::ItemLabel(const CardDesign& design, int index, QWidget* canvas)
    : QWidget(canvas)
    , m_design(design)
    , m_index(index) {
    // The label paints nothing by default, so the picture and card beneath show through it. Only
    // the opaque branch of paintEvent fills anything.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // The design emits itemChanged for any item, so each label filters by its own index. A change
    // to one item re-places and repaints only that item's label.
    connect(&design, &CardDesign::itemChanged, this, [this](int changed) {
        if (changed != m_index)
            return;
        updatePlacement();
        update();
    });
    // The label is placed once here, because no itemChanged signal arrives for the state the
    // design already holds.
    updatePlacement();
}

const QString& ItemLabel::text() const {
    return m_design.itemText(m_index);
}

const ItemStyle& ItemLabel::style() const {
    return m_design.itemStyle(m_index);
}

float ItemLabel::left() const {
    return m_design.itemLeft(m_index);
}

float ItemLabel::top() const {
    return m_design.itemTop(m_index);
}

double ItemLabel::widthMm() const {
    return m_design.itemSizeMm(m_index).width();
}

double ItemLabel::heightMm() const {
    return m_design.itemSizeMm(m_index).height();
}

const ItemRenderer::Layout& ItemLabel::layout() const {
    return m_design.itemLayout(m_index);
}

void ItemLabel::setOpaque(bool opaque) {
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    update();
}

void ItemLabel::setPictureBeneath(const OnePointImage* picture) {
    m_pictureBeneath = picture;
}

const CardCanvas* ItemLabel::canvas() const {
    // This is null when the parent is not a CardCanvas. Callers then fall back to zoom 1, the
    // unmapped box and the base pixels per millimetre.
    return qobject_cast<const CardCanvas*>(parentWidget());
}

void ItemLabel::updatePlacement() {
    const CardCanvas* card = canvas();
    // Whole pixels of the landscape card first, so the portrait view turns the same box.
    m_box = mmplacement::cardBox(QRectF(QPointF(left(), top()), m_design.itemSizeMm(m_index)),
                                 card ? card->zoom() : 1);
    // m_box stays in landscape-card pixels and only the geometry is converted, so painting and the
    // hit test work in card coordinates.
    setGeometry(card ? card->toScreen(m_box) : m_box);
}

double ItemLabel::pixelsPerMm() const {
    const CardCanvas* card = canvas();
    return card ? card->pixelsPerMm() : mmplacement::pixelsPerMm();
}

bool ItemLabel::textAt(const QPointF& screenPos) const {
    const CardCanvas* card = canvas();
    // The canvas converts the point into the same frame as m_box, in which paintText draws.
    const QPointF pos = card ? card->childToCard(screenPos, m_box.size()) : screenPos;
    const QRect rect(QPoint(), m_box.size());
    // The reach is at least one pixel so that a low zoom still tests some area. For example, 4
    // pixels per millimetre gives a reach of 2, about a 4-pixel square around the point.
    const double reach = std::max(1.0, textReachMm * pixelsPerMm());
    const QRect area =
        QRectF(pos - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)).toAlignedRect() & rect;
    if (area.isEmpty())
        return false;
    // The text is drawn again around the point only, as the label draws it.
    QImage ink(area.size(), QImage::Format_Alpha8);
    // The image starts fully transparent, so only the painted glyphs carry alpha.
    ink.fill(0);
    {
        QPainter painter(&ink);
        // The area's corner becomes the image origin. paintText draws in label coordinates, and
        // only the glyphs inside the area land in the image.
        painter.translate(-area.topLeft());
        paintText(painter);
    }
    for (int y = 0; y < ink.height(); ++y) {
        const uchar* line = ink.constScanLine(y);
        for (int x = 0; x < ink.width(); ++x) {
            if (line[x] < inkAlpha)
                continue;
            // The test uses the pixel centre, so the circle, not the square, decides. For example,
            // with a reach of 2 and the point at (10,10), pixel (11,11) has its centre 2.12 away
            // and is not counted.
            const QPointF centre = QPointF(area.topLeft() + QPoint(x, y)) + QPointF(0.5, 0.5);
            if (std::hypot(centre.x() - pos.x(), centre.y() - pos.y()) <= reach)
                return true;
        }
    }
    return false;
}

void ItemLabel::paintText(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The layout is in millimetres: at any zoom the glyphs are rasterised at the size
    // they take on screen, not enlarged from 100 %.
    const double ppm = pixelsPerMm();
    painter.scale(ppm, ppm);
    // The origin is the label's own top-left, because the item's place is already in the widget
    // geometry.
    ItemRenderer::paint(painter, QPointF(0, 0), layout());
}

void ItemLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto paintBox = [this](QPainter& p) {
        if (m_opaque) {
            // The opaque fill covers the label's box minus the picture's box, both in landscape
            // pixels, so only the text is drawn over the picture. A hidden or missing picture
            // subtracts nothing.
            QRegion background(QRect(QPoint(), m_box.size()));
            if (m_pictureBeneath && !m_pictureBeneath->isHidden())
                background -= m_pictureBeneath->cardPixelRect().translated(-m_box.topLeft());
            for (const QRect& part : background)
                p.fillRect(part, selectedBackground);
        }
        // The text is drawn in both states, after any fill.
        paintText(p);
    };
    // With a canvas parent, painting goes through paintTurned so the portrait view turns the same
    // box. Without one, the box is painted straight.
    if (const CardCanvas* card = canvas())
        card->paintTurned(painter, m_box.size(), paintBox);
    else
        paintBox(painter);
}

void ItemLabel::mousePressEvent(QMouseEvent* event) {
    // Only left presses emit clicked, but every press still reaches the base handler.
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked(m_index);
    QWidget::mousePressEvent(event);
}
