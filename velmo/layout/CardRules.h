#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// The card's geometry rules, free of widgets: default item places, ruler ticks,
// pulling the one-point image back onto the card, and the position readout.
namespace cardrules {

// The print shops' safety margin: text and codes this far inside the trim survive a cut
// that wanders by about a millimetre.
inline constexpr double safetyMarginMm = 3.0;

// Smallest card side, in millimetres, that the card-size fields accept.
inline constexpr double minimumCardSide = 10.0;
// Largest card side the canvas takes, in millimetres. The window does not scroll, and a
// card a metre wide already runs far off it; a larger value (a document may say 1E+300)
// is ignored like a small one rather than sizing rulers and surfaces to match.
inline constexpr double maximumCardSide = 1000.0;

// A card side that reads below the minimum prints at the standard side instead.
inline constexpr double standardCardWidth = 91.0;
inline constexpr double standardCardHeight = 55.0;
inline bool printsAtStandardSide(double side) {
    return side < minimumCardSide;
}
inline double printedSide(double side, double standardSide) {
    return printsAtStandardSide(side) ? standardSide : side;
}

// Whether the canvas takes a card of this width and height.
bool acceptsCardSize(double width, double height);

// Default place (left, top in mm) of the item with this index on a card whose outer
// height is cardHeight mm. The left edges do not depend on the card width.
QPointF defaultPlace(int index, double cardHeight);

// A new card in the portrait view is a vertical card: every item written vertically, its
// lines columns read right to left on the card turned a quarter clockwise. On the
// landscape card a small top is the right as seen: the company block at the right, the
// title and the name (larger) in the middle, the address and contact lines at the left.
// Place (left, top in mm, left being the top as seen) and point size of each item.
QPointF verticalPlace(int index, double cardHeight);
int verticalPointSize(int index);

struct RulerTick {
    int position = 0;      // mm from the ruler's start
    bool full = false;     // a tick over the full height (every 5 mm)
    bool labelled = false; // carries the number position / 10 (every 10 mm)
};

// Ticks 0..n for a ruler n mm long, n being its outer length rounded halves to even.
std::vector<RulerTick> rulerTicks(double outerLengthMm);

// Where the one-point image goes when it lies wholly outside the canvas; an image that
// overlaps the canvas even partly keeps its place.
QPointF clampImage(const QRectF& image, const QSizeF& canvasInner);

// The readout "( left , top )" with one decimal each.
QString readout(double left, double top);

// The readout of a text item: its place is first reduced to its shortest
// single-precision decimal, so 14.45 shows as 14.5.
QString itemReadout(float left, float top);

// The left edge that centres an item of this width across the canvas.
float centredLeft(double canvasInnerWidth, double itemWidth);

// One step of a position button.
enum class NudgeDirection { Left, Right, Up, Down };

// The card's direction of an arrow seen on screen: in the portrait view the card is
// turned a quarter clockwise, so down the screen is the card's right and left on the
// screen its down.
NudgeDirection onCard(NudgeDirection seen, bool portraitView);

// Nearest point of the half-millimetre grid, an exact quarter going to the even half.
double snapToHalf(double value);

// The place after one step: the coordinate moves 0.5 mm only while the place before
// the step lies strictly inside the margins (above 2 mm from the top-left, below the
// inner size less 5 mm), and is snapped to the grid whether it moved or not.
QPointF nudged(NudgeDirection direction, QPointF place, QSizeF canvasInner);

// The repeat interval after a step: the first step shortens the 500 ms wait by 1 ms,
// so the second one waits the full half second; from the third step on, 10 ms.
int nextRepeatInterval(int interval);

// The wait before the second step of a held button.
inline constexpr int firstRepeatInterval = 500;

} // namespace cardrules
