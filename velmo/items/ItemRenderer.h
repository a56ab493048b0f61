#pragma once

#include "ItemStyle.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

// Lays out and draws one text item. The same code draws the card on screen and on
// paper: everything is in millimetres, and the caller's painter maps millimetres to
// its device. An item whose font name begins with "@" is written as a vertical line
// (shaped top to bottom) turned 90 degrees counter-clockwise.
class ItemRenderer {
public:
    // A laid-out item; cheap to keep, so a label lays its text out once per change.
    class Layout {
    public:
        Layout();
        ~Layout();
        Layout(const Layout&);
        Layout& operator=(const Layout&);
        Layout(Layout&&) noexcept;
        Layout& operator=(Layout&&) noexcept;

        // The size the item takes on the card, in millimetres.
        QSizeF sizeMm() const;

        struct Data;
        std::shared_ptr<const Data> data;
    };

    static Layout layout(const ItemStyle& style, const QString& text);

    // Draws the item with its top-left corner at topLeftMm. The painter's transform
    // must map millimetres to the device.
    static void paint(QPainter& painter, const QPointF& topLeftMm, const Layout& layout);
};
