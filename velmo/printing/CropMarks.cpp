#include "CropMarks.h"

std::vector<QLineF> CropMarks::lines(const QRectF& trim, const QRectF& bleed) {
    std::vector<QLineF> result;
    const double reach = lengthMm;
    // Corners: sx and sy point away from the card.
    struct Corner {
        double trimX, trimY, bleedX, bleedY, sx, sy;
    };
    const Corner corners[] = {
        {trim.left(), trim.top(), bleed.left(), bleed.top(), -1, -1},
        {trim.right(), trim.top(), bleed.right(), bleed.top(), 1, -1},
        {trim.left(), trim.bottom(), bleed.left(), bleed.bottom(), -1, 1},
        {trim.right(), trim.bottom(), bleed.right(), bleed.bottom(), 1, 1},
    };
    for (const Corner& c : corners) {
        const double outX = c.bleedX + c.sx * reach;
        const double outY = c.bleedY + c.sy * reach;
        // Across the side: from the bleed edge outwards, at the trim line and the bleed line.
        result.emplace_back(c.bleedX, c.trimY, outX, c.trimY);
        result.emplace_back(c.bleedX, c.bleedY, outX, c.bleedY);
        // Along the side, likewise.
        result.emplace_back(c.trimX, c.bleedY, c.trimX, outY);
        result.emplace_back(c.bleedX, c.bleedY, c.bleedX, outY);
    }
    // Centre marks: a line on the card's centre line from the bleed edge outwards, crossed
    // half-way by a bar of the same length.
    const QPointF centre = trim.center();
    const double half = reach / 2;
    const double top = bleed.top() - half;
    const double bottom = bleed.bottom() + half;
    const double left = bleed.left() - half;
    const double right = bleed.right() + half;
    result.emplace_back(centre.x(), bleed.top(), centre.x(), bleed.top() - reach);
    result.emplace_back(centre.x() - half, top, centre.x() + half, top);
    result.emplace_back(centre.x(), bleed.bottom(), centre.x(), bleed.bottom() + reach);
    result.emplace_back(centre.x() - half, bottom, centre.x() + half, bottom);
    result.emplace_back(bleed.left(), centre.y(), bleed.left() - reach, centre.y());
    result.emplace_back(left, centre.y() - half, left, centre.y() + half);
    result.emplace_back(bleed.right(), centre.y(), bleed.right() + reach, centre.y());
    result.emplace_back(right, centre.y() - half, right, centre.y() + half);
    return result;
}
