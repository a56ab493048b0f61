#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QWidget>

#include <array>

// The card canvas (`Picture1`): the card at its real size, scaled in millimetres from
// its inner top-left corner. It paints the design's card colour and drawing surface
// (background picture plus pastes) from the top-left, as it is given them, and the four
// dotted guide lines (`LineMove`); the items and the one-point image are its children.
class CardCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr int borderPixels = 2;

    explicit CardCanvas(QWidget* parent = nullptr);

    // Outer size including the border; the window system rounds it to whole pixels.
    void setOuterSizeMm(double width, double height);
    double outerWidthMm() const;
    double outerHeightMm() const;
    double innerWidthMm() const;
    double innerHeightMm() const;

    // The card colour and what the canvas shows over it behind its controls (null for
    // none), as the design has them.
    void showCard(const QColor& colour, const QImage& surface);
    QColor cardColour() const { return m_cardColour; }
    const QImage& surface() const { return m_surface; }

    // The guide lines around a rectangle in canvas millimetres.
    void setGuides(const QRectF& rect);
    // The four guide lines as drawn: two horizontal, then two vertical.
    std::array<QLineF, 4> guideLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_cardColour = Qt::white;
    QImage m_surface;
    QRectF m_guides;
};
