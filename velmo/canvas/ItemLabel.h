#pragma once

#include "ItemRenderer.h"
#include "ItemStyle.h"

#include <QWidget>

// The label of one text item on the card canvas (`Label1`(i)): the store of the item's
// text, style and place. It sizes itself to its text; its place is kept in millimetres
// as single-precision values, not rounded to pixels. Transparent unless selected.
class ItemLabel : public QWidget {
    Q_OBJECT

public:
    explicit ItemLabel(int index, QWidget* canvas);

    int index() const { return m_index; }

    QString text() const { return m_text; }
    void setText(const QString& text);

    const ItemStyle& style() const { return m_style; }
    void setStyle(const ItemStyle& style);

    float left() const { return m_left; }
    float top() const { return m_top; }
    void setLeft(float left);
    void setTop(float top);
    void setPlace(float left, float top);

    // Width and height on the card in millimetres, from the laid-out text.
    double widthMm() const { return m_layout.sizeMm().width(); }
    double heightMm() const { return m_layout.sizeMm().height(); }
    const ItemRenderer::Layout& layout() const { return m_layout; }

    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);

    // Re-places the widget after the screen scale or the canvas border changed.
    void updatePlacement();

Q_SIGNALS:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void relayout();

    int m_index;
    QString m_text;
    ItemStyle m_style;
    float m_left = 0;
    float m_top = 0;
    bool m_opaque = false;
    ItemRenderer::Layout m_layout;
};
