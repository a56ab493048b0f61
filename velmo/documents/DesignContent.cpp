/*
 * Builds the default design: each item gets its numbered label, a point size of 12, 14 or the
 * common 9, and a place on a card of height 55 from the two helpers below, which set the items in
 * rows near the top, the middle and the bottom.
 */
#include "DesignContent.h"

#include "ItemNumbering.h"

#include <cmath>

namespace {

// The default places of the items by item index, for a card of the given height.
float defaultTop(int index, double height) {
    // Rows sit at a tenth, a half and nine tenths of the height. At 55, items 11, 0, 1 and 2 get
    // 2, 6, 10 and 14.5, and items 4 to 7 get 35, 38, 41 and 44.
    switch (index) {
    case 11:
        return float(std::floor(0.1 * height - 4) + 1);
    case 0:
        return float(std::floor(0.1 * height) + 1);
    case 1:
        return float(std::floor(0.1 * height + 4) + 1);
    case 2:
        return float(std::floor(0.1 * height + 8) + 1.5);
    case 8:
        return float(std::floor(0.5 * height - 1));
    case 9:
        return float(std::floor(0.5 * height + 3));
    case 10:
        return float(std::floor(0.5 * height) - 6);
    case 3:
        return float(std::floor(0.5 * height));
    case 12:
        return float(std::floor(0.9 * height - 2));
    default: // 4 .. 7, three millimetres apart
        return float(std::floor(0.9 * height - 14) + 3 * (index - 4));
    }
}

float defaultLeft(int index) {
    if (index == 10 || index == 3)
        return 35;
    if ((index >= 4 && index <= 7) || index == 12)
        return 45;
    return 10;
}

} // namespace

DesignContent::DesignContent() {
    for (int i = 0; i < itemCount; ++i) {
        CardItem& item = items[i];
        item.text = itemnumbering::itemNumber(i);
        item.style.pointSize = i == 1 ? 12 : i == 3 ? 14 : 9;
        item.left = defaultLeft(i);
        item.top = defaultTop(i, 55);
    }
}
