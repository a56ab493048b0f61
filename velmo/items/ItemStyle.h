#pragma once

#include "FontAliases.h"

#include <QColor>
#include <QString>

// How a text item is written: font, size in points, flags, colour and Velmo's vertical
// options. A font name
// beginning with "@" asks for vertical writing in the font named after the "@". Every
// item starts with the window's default font, never an empty name.
struct ItemStyle {
    QString fontName = fontaliases::defaultFamily();
    float pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;
    // Velmo's vertical-writing options (kept in the extras record, off for documents from
    // the Windows program): runs of up to this many half-width digits set upright across
    // the column (縦中横), 0 for none; and every half-width letter and digit set upright
    // one by one.
    int horizontalInVertical = 0;
    bool uprightAlphanumerics = false;

    bool isVertical() const { return fontName.startsWith(u'@'); }
    // The family to draw with: the font name without its "@".
    QString family() const { return isVertical() ? fontName.mid(1) : fontName; }

    bool operator==(const ItemStyle&) const = default;
};
