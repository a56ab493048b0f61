#pragma once

#include "ItemRenderer.h"
#include "ItemStyle.h"

#include <QPointer>
#include <QWidget>

class CardCanvas;
class CardDesign;
class OnePointImage;
class QPainter;

// The label of one text item on the card canvas (`Label1`(i)): a view of the design's
// item, which holds its text, style, place and laid-out size. The label follows the
// item's changes, paints it and reports clicks; its place on screen comes from the
// item's single-precision millimetres, not from rounded pixels. Transparent unless
// selected. Labels lie over the one-point image, as text prints over the picture.
class ItemLabel : public QWidget {
    Q_OBJECT

public:
    ItemLabel(const CardDesign& design, int index, QWidget* canvas);

    int index() const { return m_index; }

    const QString& text() const;
    const ItemStyle& style() const;
    float left() const;
    float top() const;
    // Width and height on the card in millimetres, from the laid-out text.
    double widthMm() const;
    double heightMm() const;
    const ItemRenderer::Layout& layout() const;

    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);

    // The picture lying beneath the labels (a sibling on the canvas). A selected label's
    // background leaves it uncovered, so only the text shows over the picture, as printed.
    void setPictureBeneath(const OnePointImage* picture);

    // The label's box in pixels of the landscape card at the zoom, from its inner top-left.
    QRect cardPixelRect() const { return m_box; }

    // Whether a point in the label's pixels (as on screen) is on the item's drawn text: within half
    // a millimetre of its ink, so a press on a thin stroke or in a letter's hole counts and one in
    // the gaps between words does not.
    bool textAt(const QPointF& pos) const;

    // Re-places the widget after the item, the screen scale or the canvas border changed.
    void updatePlacement();

Q_SIGNALS:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintText(QPainter& painter) const;
    const CardCanvas* canvas() const;
    // Screen pixels per millimetre at the canvas's zoom.
    double pixelsPerMm() const;

    const CardDesign& m_design;
    int m_index;
    bool m_opaque = false;
    QRect m_box;
    QPointer<const OnePointImage> m_pictureBeneath;
};
