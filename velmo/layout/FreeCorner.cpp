#include "FreeCorner.h"

#include <algorithm>
#include <array>
#include <limits>

namespace freecorner {

namespace {

// A corner of the landscape card: whether the picture sits at its right, at its bottom.
struct Corner {
    bool right;
    bool bottom;
};

double coveredArea(const QRectF& picture, const QList<QRectF>& taken) {
    double area = 0;
    for (const QRectF& text : taken) {
        const QRectF both = picture.intersected(text);
        if (!both.isEmpty())
            area += both.width() * both.height();
    }
    return area;
}

} // namespace

QPointF place(const QSizeF& picture, const QSizeF& card, const QList<QRectF>& taken,
              bool portraitView) {
    // Seen bottom-right, bottom-left, top-right, top-left. Turned clockwise, the card's
    // right edge is seen at the bottom and its top edge at the right.
    static constexpr std::array<Corner, 4> landscape{
        {{true, true}, {false, true}, {true, false}, {false, false}}};
    static constexpr std::array<Corner, 4> portrait{
        {{true, false}, {true, true}, {false, false}, {false, true}}};
    const auto& corners = portraitView ? portrait : landscape;

    const auto origin = [&](double cardSide, double pictureSide, bool far) {
        const double at =
            far ? cardSide - cardrules::safetyMarginMm - pictureSide : cardrules::safetyMarginMm;
        // A picture too large for the margins starts at the card's edge.
        return std::max(0.0, at);
    };
    QPointF best;
    double bestArea = std::numeric_limits<double>::infinity();
    for (const Corner& corner : corners) {
        const QPointF at(origin(card.width(), picture.width(), corner.right),
                         origin(card.height(), picture.height(), corner.bottom));
        const double area = coveredArea(QRectF(at, picture), taken);
        if (area < bestArea) {
            best = at;
            bestArea = area;
            if (area == 0)
                break;
        }
    }
    return best;
}

} // namespace freecorner
