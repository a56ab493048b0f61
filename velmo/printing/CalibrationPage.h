#pragma once

#include "PaperFields.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class CardDesign;
class QPagedPaintDevice;

// The page of "印刷位置の調整", printed on plain A4 and laid over a real sheet: the
// sheet's card outlines where the cards would print, two millimetre scales on the first
// card's left and top edges with 0 on the edge, and crosshairs at known places, each
// with its intended distance from the sheet's left and top edges. Drawn from the
// same corner and with the same layout as the cards (PrintLayout), so what the page is
// off by is what the cards are off by.
//
// Reading: where the real card's left edge crosses the scale across, and its top edge the
// scale down, is how far the printing has to move, right and down positive; shiftMargins
// adds those offsets to the margins.
class CalibrationPage {
public:
    // Each scale runs this far either side of its 0, in mm.
    static constexpr int scaleReach = 10;

    // Where the marks go, in millimetres from the top-left corner of the drawable area.
    struct Marks {
        std::vector<QRectF> cards;
        // The scale read for the offset across runs over the first card's left edge at
        // half its height; the one read for the offset down over its top edge at half
        // its width. These are their 0 marks.
        QPointF acrossZero;
        QPointF downZero;
        // Where each scale starts: -scaleReach, or less far when the sheet's edge is
        // nearer (a sheet with a 7 mm top margin has room for -7 only).
        int acrossFrom = -scaleReach;
        int downFrom = -scaleReach;
        // The first card's top-left corner, the centre of the card block and the last
        // card's bottom-right corner.
        std::vector<QPointF> crosshairs;
    };
    static Marks marks(const PaperFields& paper);

    // Draws the page on a device set to A4 portrait, and ends the document. False when
    // the device could not start it. title names the sheet ("カスタム" for none).
    static bool render(QPagedPaintDevice& device, const PaperFields& paper, const QString& title);
    // The same page as a PDF file, replaced only once complete (as CardPrinter::writePdf).
    static bool writePdf(const QString& path, const PaperFields& paper, const QString& title);

    // The margins moved by what was read from the scales: right and down positive, in mm,
    // rounded to a tenth.
    static void shiftMargins(CardDesign& design, double right, double down);
};
