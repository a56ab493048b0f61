#include "ItemLabel.h"

#include "MmPlacement.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor selectedBackground(224, 224, 224);
}

ItemLabel::ItemLabel(int index, QWidget* canvas)
    : QWidget(canvas)
    , m_index(index) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    relayout();
}

void ItemLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void ItemLabel::setStyle(const ItemStyle& style) {
    if (style == m_style)
        return;
    m_style = style;
    relayout();
}

void ItemLabel::setLeft(float left) {
    setPlace(left, m_top);
}

void ItemLabel::setTop(float top) {
    setPlace(m_left, top);
}

void ItemLabel::setPlace(float left, float top) {
    m_left = left;
    m_top = top;
    updatePlacement();
}

void ItemLabel::setOpaque(bool opaque) {
    if (opaque == m_opaque)
        return;
    m_opaque = opaque;
    update();
}

void ItemLabel::updatePlacement() {
    const QSize size = mmplacement::toPixelSize(m_layout.sizeMm());
    setGeometry(QRect(mmplacement::toParentPixels(parentWidget(), QPointF(m_left, m_top)),
                      size.expandedTo(QSize(1, 1))));
}

void ItemLabel::relayout() {
    m_layout = ItemRenderer::layout(m_style, m_text);
    updatePlacement();
    update();
}

void ItemLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_opaque)
        painter.fillRect(rect(), selectedBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double ppm = mmplacement::pixelsPerMm();
    painter.scale(ppm, ppm);
    ItemRenderer::paint(painter, QPointF(0, 0), m_layout);
}

void ItemLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked(m_index);
    QWidget::mousePressEvent(event);
}
