/*
 * Places warning panels in the largest free part of the card area. largestRoom picks that part
 * from three rooms, one on each side of the card but the top. arrange then sets the panels in a
 * row when their widths and gaps fit, or otherwise stacks them at the room's width.
 */
#include "WarningPlaces.h"

#include <QWidget>

#include <algorithm>

namespace warningplaces {

namespace {

constexpr int gap = 6;

// Each room is kept a gap away from the card; one the card leaves no space for is invalid and
// counts as zero. On a tie the earlier room wins, since only a larger area replaces the best.
QRect largestRoom(const QRect& area, const QRect& card) {
    const QRect rooms[] = {
        QRect(QPoint(area.left(), card.bottom() + 1 + gap), area.bottomRight()),
        QRect(QPoint(card.right() + 1 + gap, area.top()), area.bottomRight()),
        QRect(area.topLeft(), QPoint(card.left() - 1 - gap, area.bottom())),
    };
    QRect best;
    qint64 bestArea = -1;
    for (const QRect& room : rooms) {
        const qint64 size = room.isValid() ? qint64(room.width()) * room.height() : 0;
        if (size > bestArea) {
            best = room;
            bestArea = size;
        }
    }
    // The chosen room is also kept a gap from the area's left, right and bottom edges.
    return best.adjusted(gap, 0, -gap, -gap);
}

} // namespace

void arrange(const QRect& area, const QRect& card, const std::vector<Panel>& panels) {
    const QRect room = largestRoom(area, card);
    // Starting at -gap counts n-1 gaps for n panels: panels 100 and 80 wide need 186.
    int sideBySide = -gap;
    for (const Panel& panel : panels)
        sideBySide += panel.size.width() + gap;
    if (sideBySide <= room.width()) {
        int x = room.left();
        for (const Panel& panel : panels) {
            panel.widget->setGeometry(QRect(QPoint(x, room.top()), panel.size));
            x += panel.size.width() + gap;
        }
        return;
    }
    int y = room.top();
    for (const Panel& panel : panels) {
        // The width is at least 1, and a narrowed panel takes the taller of its own height and
        // heightForWidth.
        const int width = std::max(1, std::min(panel.size.width(), room.width()));
        const int height = width < panel.size.width()
                               ? std::max(panel.size.height(), panel.widget->heightForWidth(width))
                               : panel.size.height();
        panel.widget->setGeometry(room.left(), y, width, height);
        y += height + gap;
    }
}

} // namespace warningplaces
