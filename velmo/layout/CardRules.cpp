/*
 * Computes the card layout rules, all in millimetres: which card sizes are accepted, where each
 * numbered item starts on a horizontal or vertical card of a given height, ruler ticks, how images
 * are kept on the canvas, coordinate readouts, and arrow-key nudges with their repeat timing. The
 * functions share no state and may be called in any order; limits such as minimumCardSide and
 * firstRepeatInterval come from the header.
 */
#include "CardRules.h"

#include "NumberRules.h"

#include <cmath>
#include <iterator>

namespace cardrules {

bool acceptsCardSize(double width, double height) {
    const auto accepted = [](double side) {
        return side >= minimumCardSide && side <= maximumCardSide;
    };
    return accepted(width) && accepted(height);
}

// Vertical offsets follow the card height, and only index 10 and 3 are floored before their offset
// is added. For example, with h = 55, index 0 gives {10, floor(5.5) + 1} = {10, 6}. An index
// outside 0–12 gives {0, 0}.
QPointF defaultPlace(int index, double cardHeight) {
    const double h = cardHeight;
    const auto fl = [](double x) { return std::floor(x); };
    switch (index) {
    case 11:
        return {10, fl(0.1 * h - 4) + 1};
    case 0:
        return {10, fl(0.1 * h) + 1};
    case 1:
        return {10, fl(0.1 * h + 4) + 1};
    case 2:
        return {10, fl(0.1 * h + 8) + 1.5};
    case 8:
        return {10, fl(0.5 * h - 1)};
    case 9:
        return {10, fl(0.5 * h + 3)};
    case 10:
        return {35, fl(0.5 * h) - 6};
    case 3:
        return {35, fl(0.5 * h)};
    case 4:
        return {45, fl(0.9 * h - 14)};
    case 5:
        return {45, fl(0.9 * h - 14) + 3};
    case 6:
        return {45, fl(0.9 * h - 14) + 6};
    case 7:
        return {45, fl(0.9 * h - 14) + 9};
    case 12:
        return {45, fl(0.9 * h - 2)};
    default:
        return {};
    }
}

// Indexes 0, 1, 2 and 11 step down one column each from y = 2. Index 2 sits one millimetre further
// down.
QPointF verticalPlace(int index, double cardHeight) {
    const double h = cardHeight;
    // A 9 pt column is about 3.2 mm across; columns stand 3.5 mm apart.
    constexpr double column = 3.5;
    const double nameTop = std::floor(h / 2) - 6;
    switch (index) {
    case 11:
        return {6, 2};
    case 0:
        return {6, 2 + column};
    case 1:
        return {6, 2 + 2 * column};
    case 2:
        return {6, 2 + 3 * column + 1};
    case 10:
        return {16, nameTop - 4};
    case 3:
        return {20, nameTop};
    default:
        break;
    }
    // The address and contact lines from the left edge as seen, right to left in their
    // number order.
    static constexpr int leftBlock[] = {8, 9, 4, 5, 6, 7, 12};
    // Position k in leftBlock sets the distance from the card's far end. With h = 55, index 8 (k =
    // 0) gets 55 − 6.5 − 3.5·6 = 27.5 and index 12 (k = 6) gets 48.5.
    for (int k = 0; k < int(std::size(leftBlock)); ++k)
        if (leftBlock[k] == index)
            return {6, h - 6.5 - column * (int(std::size(leftBlock)) - 1 - k)};
    // Any index not listed falls back to the top corner.
    return {6, 2};
}

int verticalPointSize(int index) {
    return index == 3 ? 16 : index == 1 ? 12 : 9;
}

std::vector<RulerTick> rulerTicks(double outerLengthMm) {
    std::vector<RulerTick> ticks;
    const double n = numbers::roundHalfEven(outerLengthMm);
    // The negated test also rejects NaN, and the upper bound caps the allocation. For 12.5 mm,
    // half-even rounding gives 12, so ticks 0 to 12 are made.
    if (!(n >= 0) || n > 100000)
        return ticks;
    ticks.reserve(size_t(n) + 1);
    for (int i = 0; i <= int(n); ++i)
        ticks.push_back({i, i % 5 == 0, i % 10 == 0});
    return ticks;
}

// Only an image lying wholly beyond an edge is moved back. One wholly above or left of the canvas
// is set to 0. One starting past the right or bottom edge is set flush against it, which can still
// be negative if the image is larger than the canvas.
QPointF clampImage(const QRectF& image, const QSizeF& canvasInner) {
    double left = image.left();
    double top = image.top();
    if (top + image.height() < 0)
        top = 0;
    if (left + image.width() < 0)
        left = 0;
    if (top > canvasInner.height())
        top = canvasInner.height() - image.height();
    if (left > canvasInner.width())
        left = canvasInner.width() - image.width();
    return {left, top};
}

QString readout(double left, double top) {
    return QStringLiteral("( ") + numbers::formatOneDecimal(left) + QStringLiteral(" , ") +
           numbers::formatOneDecimal(top) + QStringLiteral(" )");
}

QString itemReadout(float left, float top) {
    return readout(numbers::leadingNumber(numbers::shortestSingle(left)),
                   numbers::leadingNumber(numbers::shortestSingle(top)));
}

// The result is negative when the item is wider than the canvas.
float centredLeft(double canvasInnerWidth, double itemWidth) {
    return float((canvasInnerWidth - itemWidth) / 2);
}

// In portrait view the card is drawn turned a quarter turn, so each arrow direction maps to the
// card axis it moves along on screen.
NudgeDirection onCard(NudgeDirection seen, bool portraitView) {
    if (!portraitView)
        return seen;
    switch (seen) {
    case NudgeDirection::Left:
        return NudgeDirection::Down;
    case NudgeDirection::Right:
        return NudgeDirection::Up;
    case NudgeDirection::Up:
        return NudgeDirection::Left;
    case NudgeDirection::Down:
        return NudgeDirection::Right;
    }
    return seen;
}

// Rounds to the nearest 0.5, with ties going to even. For example, 1.25 / 0.5 = 2.5 rounds to 2,
// giving 1.0.
double snapToHalf(double value) {
    return 0.5 * numbers::roundHalfEven(value / 0.5);
}

// The 0.5 step is skipped inside the margins, but the snap still runs. So nudging left from x =
// 3.3 gives 2.8, which snaps to 3.0.
QPointF nudged(NudgeDirection direction, QPointF place, QSizeF canvasInner) {
    constexpr double step = 0.5;
    constexpr double nearMargin = 2;
    constexpr double farMargin = 5;
    double x = place.x();
    double y = place.y();
    switch (direction) {
    case NudgeDirection::Left:
        if (x > nearMargin)
            x -= step;
        x = snapToHalf(x);
        break;
    case NudgeDirection::Right:
        if (x < canvasInner.width() - farMargin)
            x += step;
        x = snapToHalf(x);
        break;
    case NudgeDirection::Up:
        if (y > nearMargin)
            y -= step;
        y = snapToHalf(y);
        break;
    case NudgeDirection::Down:
        if (y < canvasInner.height() - farMargin)
            y += step;
        y = snapToHalf(y);
        break;
    }
    return {x, y};
}

// Each call shortens the interval by one. Once it would drop below firstRepeatInterval − 1, it
// becomes 10 instead.
int nextRepeatInterval(int interval) {
    constexpr int heldInterval = 10;
    const int next = interval - 1;
    return next < firstRepeatInterval - 1 ? heldInterval : next;
}

} // namespace cardrules
