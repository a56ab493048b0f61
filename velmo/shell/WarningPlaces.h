#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// Where the window's warning panels go: never over the card (its rulers and shadow
// included) or the input fields, which the user reads and types into while a warning is
// up. They take the largest room the card leaves free in the card area (below the card in
// the landscape view, beside the taller portrait card), side by side at their own size when
// they fit so, otherwise one over the other at the room's width, their text wrapped taller.
namespace warningplaces {

struct Panel {
    QWidget* widget = nullptr;
    // The panel's own size; narrower, it grows as tall as its text needs.
    QSize size;
};

// area: the part of the window left of the input fields and under the style bar; card:
// what the card takes of it. Panels keep their place whether shown or not, so one that
// comes up never moves another.
void arrange(const QRect& area, const QRect& card, const std::vector<Panel>& panels);

} // namespace warningplaces
