#pragma once

#include "ItemStyle.h"

#include <QString>

// One text item as the card document stores it: its text, style, place on the card in
// millimetres and its centred mark.
struct CardItem {
    QString text;
    ItemStyle style;
    float left = 0;
    float top = 0;
    int centred = 0;

    bool operator==(const CardItem&) const = default;
};
