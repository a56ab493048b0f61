#pragma once

#include <QPixmap>
#include <QSize>

// The drawing in the paper-settings panel: the top-left corner of a label sheet with
// the first card, the card to its right and the card below it, and arrows for the
// margins, the card's size and the gaps. Each arrow lies next to the field that sets
// its value, which stand over and around the drawing in the panel.
namespace sheetillustration {

// The drawing's own size, in design pixels; it is scaled to the size asked for.
inline constexpr QSize designSize{230, 149};

QPixmap draw(const QSize& size, qreal devicePixelRatio = 1.0);

} // namespace sheetillustration
