#pragma once

#include <QRect>
#include <QWidget>

// Places controls at their design places, given in twips (1440 to the inch), at the
// screen's resolution.
namespace designgeometry {

int px(double twips);
QRect rect(double left, double top, double width, double height);
void place(QWidget* widget, double left, double top, double width, double height);
// Places at left, top and sizes to the widget's own text.
void placeAuto(QWidget* widget, double left, double top);

} // namespace designgeometry
