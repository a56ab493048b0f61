#pragma once

#include <QLineF>
#include <QRectF>

#include <vector>

// Japanese-style crop marks (トンボ) round a trimmed card, in millimetres: at each corner a
// pair of lines on the trim edge and a pair on the bleed edge, and a cross at the middle of
// each side. Every line lies outside the bleed box, so none of them runs into the artwork.
class CropMarks {
public:
    // How far the marks reach out from the bleed box.
    static constexpr double lengthMm = 9;
    // Room the page keeps beyond the bleed box for them.
    static constexpr double roomMm = 10;
    // Registration lines are drawn thin: a tenth of a millimetre.
    static constexpr double lineWidthMm = 0.1;

    static std::vector<QLineF> lines(const QRectF& trimMm, const QRectF& bleedMm);
};
