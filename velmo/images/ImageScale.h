#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The one-point image's size: its natural size (one picture pixel per screen pixel, in
// millimetres at the screen's resolution) times the scale chosen from a fixed list.
namespace imagescale {

// The list 0.2, 0.3, ... 2.0.
inline constexpr int entryCount = 19;
// 1.0, selected at start-up.
inline constexpr int defaultIndex = 8;

// An entry as the list shows it, with one decimal: "0.2" for index 0.
QString entryText(int index);
QStringList entryTexts();

// The scale of an entry; 1.0 for an index outside the list, so that a damaged stored
// index cannot make the image vanish or explode.
double entryValue(int index);

// Scales from 0.7 to 1.3 print well; the others bring up the warning panel.
bool hidesWarning(int index);

// A picture's natural size in millimetres: pixels x 25.4 / screen dots per inch.
QSizeF naturalSizeMm(const QSize& pixels);

// The natural size times the scale of the given entry.
QSizeF displaySizeMm(const QSize& pixels, int scaleIndex);

} // namespace imagescale
