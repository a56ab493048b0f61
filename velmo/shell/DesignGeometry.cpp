/*
 * Converts twip measures to whole pixels at the screen's dots per inch and sets widget geometry
 * from them.
 */
#include "DesignGeometry.h"

#include "NumberRules.h"
#include "Screen.h"

#include <cmath>

namespace designgeometry {

int px(double twips) {
    return int(std::lround(numbers::designTwipsToPixels(twips, screen::dotsPerInch())));
}

// Each value rounds alone, so the right edge may differ by a pixel from px(left + width).
QRect rect(double left, double top, double width, double height) {
    return QRect(px(left), px(top), px(width), px(height));
}

void place(QWidget* widget, double left, double top, double width, double height) {
    widget->setGeometry(rect(left, top, width, height));
}

void placeAuto(QWidget* widget, double left, double top) {
    // Only the position is converted; the size follows the widget's own text.
    widget->adjustSize();
    widget->move(px(left), px(top));
}

} // namespace designgeometry
