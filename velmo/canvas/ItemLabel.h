#pragma once

#include "ItemRenderer.h"
#include "ItemStyle.h"

#include <QWidget>

class CardDesign;

// The label of one text item on the card canvas (`Label1`(i)): a view of the design's
// item, which holds its text, style, place and laid-out size. The label follows the
// item's changes, paints it and reports clicks; its place on screen comes from the
// item's single-precision millimetres, not from rounded pixels. Transparent unless
// selected.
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

    // Re-places the widget after the item, the screen scale or the canvas border changed.
    void updatePlacement();

Q_SIGNALS:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const CardDesign& m_design;
    int m_index;
    bool m_opaque = false;
};
