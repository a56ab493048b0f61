#pragma once

#include "FontAliases.h"

#include <QColor>
#include <QString>

// How a text item is written: font, size in points, flags and colour. A font name
// beginning with "@" asks for vertical writing in the font named after the "@". Every
// item starts with the window's default font, never an empty name.
struct ItemStyle {
    QString fontName = fontaliases::defaultFamily();
    float pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;

    bool isVertical() const { return fontName.startsWith(u'@'); }
    // The family to draw with: the font name without its "@".
    QString family() const { return isVertical() ? fontName.mid(1) : fontName; }

    bool operator==(const ItemStyle&) const = default;
};
