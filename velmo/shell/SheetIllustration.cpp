#include "SheetIllustration.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>

namespace sheetillustration {

namespace {

// Places in design pixels. The fields of the panel sit over the drawing: the top
// margin above it near x 64..105, the gap across above x 184..225, the card width at
// 88..129 x 32..50, the left margin at its left edge around y 48..66, the card height
// at 48..89 x 88..106 and the gap down at its left edge around y 120..138.
constexpr double sheetEdge = 2;
constexpr double cardLeft = 36;
constexpr double cardTop = 22;
constexpr double cardRight = 178;
constexpr double cardBottom = 108;
constexpr double gapAcross = 16;
constexpr double gapDown = 16;

const QColor sheetColour(255, 255, 255);
const QColor sheetEdgeColour(150, 150, 150);
const QColor cardFill(226, 238, 252);
const QColor cardEdge(120, 156, 204);
const QColor arrowColour(214, 92, 92);
const QColor extensionColour(190, 190, 190);

void arrowHead(QPainter& p, QPointF tip, QPointF from) {
    const QLineF back(tip, from);
    const double length = 4.5;
    QLineF side1 = back;
    side1.setLength(length);
    side1.setAngle(back.angle() + 28);
    QLineF side2 = back;
    side2.setLength(length);
    side2.setAngle(back.angle() - 28);
    QPainterPath head(tip);
    head.lineTo(side1.p2());
    head.lineTo(side2.p2());
    head.closeSubpath();
    p.fillPath(head, arrowColour);
}

// A dimension arrow with a head at both ends.
void dimension(QPainter& p, QPointF a, QPointF b) {
    p.setPen(QPen(arrowColour, 1.2, Qt::SolidLine, Qt::FlatCap));
    QLineF line(a, b);
    // The shaft stops short of the heads so the tips stay sharp.
    QLineF shaft = line;
    shaft.setLength(line.length() - 3);
    shaft = QLineF(shaft.p2(), shaft.p1());
    shaft.setLength(line.length() - 6);
    p.drawLine(shaft);
    arrowHead(p, a, b);
    arrowHead(p, b, a);
}

void extension(QPainter& p, QPointF a, QPointF b) {
    p.setPen(QPen(extensionColour, 0.8, Qt::DashLine));
    p.drawLine(a, b);
}

void card(QPainter& p, const QRectF& rect) {
    p.setPen(QPen(cardEdge, 1));
    p.setBrush(cardFill);
    p.drawRoundedRect(rect, 3, 3);
}

} // namespace

QPixmap draw(const QSize& size, qreal devicePixelRatio) {
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);

    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(double(size.width()) / designSize.width(), double(size.height()) / designSize.height());
    const double w = designSize.width();
    const double h = designSize.height();

    // The sheet runs on past the drawing's right and bottom edges.
    p.fillRect(QRectF(sheetEdge, sheetEdge, w, h), sheetColour);
    p.setPen(QPen(sheetEdgeColour, 1.2));
    p.drawLine(QPointF(sheetEdge, sheetEdge), QPointF(w, sheetEdge));
    p.drawLine(QPointF(sheetEdge, sheetEdge), QPointF(sheetEdge, h));

    const double cardWidth = cardRight - cardLeft;
    const double cardHeight = cardBottom - cardTop;
    card(p, QRectF(cardLeft, cardTop, cardWidth, cardHeight));
    card(p, QRectF(cardRight + gapAcross, cardTop, cardWidth, cardHeight));
    card(p, QRectF(cardLeft, cardBottom + gapDown, cardWidth, cardHeight));

    // Top margin, right of its field.
    const double topMarginX = 112;
    dimension(p, QPointF(topMarginX, sheetEdge + 1), QPointF(topMarginX, cardTop));
    // Left margin, just under its field.
    const double leftMarginY = 74;
    dimension(p, QPointF(sheetEdge + 1, leftMarginY), QPointF(cardLeft, leftMarginY));
    // Card width, between its field and the field's caption.
    const double widthY = 53;
    dimension(p, QPointF(cardLeft, widthY), QPointF(cardRight, widthY));
    // Card height and the gap down, one chain along the left of the cards.
    const double heightX = 44;
    dimension(p, QPointF(heightX, cardTop), QPointF(heightX, cardBottom));
    dimension(p, QPointF(heightX, cardBottom), QPointF(heightX, cardBottom + gapDown));
    extension(p, QPointF(sheetEdge + 12, cardBottom + gapDown / 2),
              QPointF(heightX - 3, cardBottom + gapDown / 2));
    // Gap across, under its field.
    const double gapY = 30;
    dimension(p, QPointF(cardRight, gapY), QPointF(cardRight + gapAcross, gapY));
    extension(p, QPointF(cardRight + gapAcross / 2, sheetEdge + 8),
              QPointF(cardRight + gapAcross / 2, gapY - 3));
    p.end();
    return pixmap;
}

} // namespace sheetillustration
