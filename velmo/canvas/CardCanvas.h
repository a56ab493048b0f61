#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QWidget>

class QPainter;

#include <array>
#include <functional>

// The card canvas (`Picture1`): the card at its real size, scaled in millimetres from
// its inner top-left corner. It paints the design's card colour and drawing surface
// (background picture plus pastes) from the top-left, as it is given them, and the four
// dotted guide lines (`LineMove`); the items and the one-point image are its children.
//
// In the portrait view the card is shown a quarter turn clockwise: card +x runs down the
// screen and card +y to the left. The design and its millimetres stay the landscape
// card's; only the mapping to the screen turns. The map works on whole pixels of the
// landscape card (toScreen), so the portrait canvas is the landscape one turned pixel
// for pixel.
//
// The view zoom (100, 150 or 200 %) enlarges the card on screen only: the canvas's card
// area is the card's pixels at 100 % times the zoom, its children are laid out in whole
// pixels of the zoomed card, and every map back to millimetres divides the zoom out
// first, so a place read from the screen is the one 100 % gives for the same point of
// the card. The border stays two pixels, as a frame of the window does.
class CardCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr int borderPixels = 2;

    explicit CardCanvas(QWidget* parent = nullptr);

    // Outer size including the border; the window system rounds it to whole pixels.
    void setOuterSizeMm(double width, double height);
    // The landscape card's outer size in pixels at 100 %; the canvas takes it zoomed, and
    // turned in the portrait view.
    void setCardOuterPixels(const QSize& outer);
    // The view zoom, 1 for the card at its real size: the canvas resizes, its children
    // are placed again and the background is scaled afresh from its source.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Screen pixels per millimetre of the card at the zoom.
    double pixelsPerMm() const;
    // The portrait view: the canvas turns and its children are placed again.
    void setPortrait(bool portrait);
    bool isPortrait() const { return m_portrait; }

    // The canvas as it stands on screen, border included, in millimetres of the card
    // whatever the zoom (the border counted at 100 %).
    double outerWidthMm() const;
    double outerHeightMm() const;
    // The card's inner width and height (the landscape card's, whatever the view or zoom).
    double innerWidthMm() const;
    double innerHeightMm() const;

    // A rectangle in pixels of the landscape card at the zoom (from its inner top-left) as
    // it lies on the canvas, in the canvas's pixels.
    QRect toScreen(const QRect& cardPixels) const;
    // A point of the canvas in millimetres of the card, and a rectangle of the card in
    // millimetres as seen (from the inner top-left of the canvas on screen).
    QPointF toCardMm(const QPointF& canvasPixels) const;
    QRectF seenMm(const QRectF& cardMm) const;
    // Where a child of the canvas shows a point of its landscape box (pixels from the
    // box's top-left, the box boxPixels wide and high): the same point in the child's
    // own pixels on screen, and back. Both in pixels at the zoom.
    QPointF childToScreen(const QPointF& boxPoint, const QSize& boxPixels) const;
    QPointF childToCard(const QPointF& childPoint, const QSize& boxPixels) const;
    // Paints what paintBox draws in the box's landscape pixels onto a child of boxPixels.
    void paintTurned(QPainter& painter, const QSize& boxPixels,
                     const std::function<void(QPainter&)>& paintBox) const;

    // The card colour and what the canvas shows over it behind its controls (null for
    // none), as the design has them. At 100 % the surface shows pixel for pixel; zoomed,
    // the canvas shows master (the fitted background's full resolution, when there is
    // one) or else the surface, scaled smoothly to the zoomed card.
    void showCard(const QColor& colour, const QImage& surface, const QImage& master = QImage());
    QColor cardColour() const { return m_cardColour; }
    const QImage& surface() const { return m_surface; }

    // The guide lines around a rectangle in canvas millimetres.
    void setGuides(const QRectF& rect);
    // The four guide lines as drawn: two horizontal, then two vertical.
    std::array<QLineF, 4> guideLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The landscape card's inner size in pixels at the zoom.
    QSize cardInnerPixels() const;
    // The canvas's outer size as seen, and the landscape card's inner size, at 100 %.
    QSizeF unzoomedOuterPixels() const;
    QSizeF unzoomedInnerPixels() const;
    // The canvas's size for the card, the zoom and the view.
    void applySize();
    // The items and the image placed again after the view or the zoom changed.
    void placeChildren();
    void scaleBackground();
    void paintCard(QPainter& painter, const QRect& inner) const;

    bool m_portrait = false;
    double m_zoom = 1;
    QSize m_cardOuter;
    QColor m_cardColour = Qt::white;
    QImage m_surface;
    QImage m_master;
    // What paintCard draws: the surface itself at 100 %, else scaled to the zoomed card.
    QImage m_shownSurface;
    QRectF m_guides;
};
