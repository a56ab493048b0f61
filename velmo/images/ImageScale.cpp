#include "ImageScale.h"

#include "Screen.h"

namespace imagescale {

namespace {

bool inList(int index) {
    return index >= 0 && index < entryCount;
}

} // namespace

QString entryText(int index) {
    return QString::number(entryValue(index), 'f', 1);
}

QStringList entryTexts() {
    QStringList texts;
    for (int i = 0; i < entryCount; ++i)
        texts << entryText(i);
    return texts;
}

double entryValue(int index) {
    // Tenths counted as whole numbers, so 0.3 is the nearest double to 0.3 and not 0.2 + 0.1.
    return inList(index) ? (index + 2) / 10.0 : 1.0;
}

bool hidesWarning(int index) {
    return index >= 5 && index <= 11;
}

QSizeF naturalSizeMm(const QSize& pixels) {
    const double mm = screen::mmPerPixel();
    return QSizeF(pixels.width() * mm, pixels.height() * mm);
}

QSizeF displaySizeMm(const QSize& pixels, int scaleIndex) {
    return naturalSizeMm(pixels) * entryValue(scaleIndex);
}

} // namespace imagescale
