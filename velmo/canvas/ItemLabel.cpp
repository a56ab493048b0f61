#include "ItemLabel.h"

#include "CardDesign.h"
#include "MmPlacement.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor selectedBackground(224, 224, 224);
}

ItemLabel::ItemLabel(const CardDesign& design, int index, QWidget* canvas)
    : QWidget(canvas)
    , m_design(design)
    , m_index(index) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    connect(&design, &CardDesign::itemChanged, this, [this](int changed) {
        if (changed != m_index)
            return;
        updatePlacement();
        update();
    });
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

void ItemLabel::updatePlacement() {
    const QSize size = mmplacement::toPixelSize(m_design.itemSizeMm(m_index));
    setGeometry(QRect(mmplacement::toParentPixels(parentWidget(), QPointF(left(), top())),
                      size.expandedTo(QSize(1, 1))));
}

void ItemLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_opaque)
        painter.fillRect(rect(), selectedBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double ppm = mmplacement::pixelsPerMm();
    painter.scale(ppm, ppm);
    ItemRenderer::paint(painter, QPointF(0, 0), layout());
}

void ItemLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked(m_index);
    QWidget::mousePressEvent(event);
}
