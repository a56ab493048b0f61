/*
 * A hidden child that lets clicks through and, once shown, ANDs a fixed colour into every pixel it
 * covers.
 */
#include "HoverMask.h"

#include <QPainter>

const QColor HoverMask::colour(255, 255, 128);

HoverMask::HoverMask(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void HoverMask::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Bitwise AND: red and green pass unchanged, blue keeps only its top bit.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.fillRect(rect(), colour);
}
