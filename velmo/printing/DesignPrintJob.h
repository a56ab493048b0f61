#pragma once

#include "CardReading.h"
#include "PrintJob.h"

#include <QString>
#include <QStringList>

// A saved card document made into a print job, as the main window would hold it after
// opening the document: the items, the paper fields, the background from the companion
// folder and the one-point picture at its place and scale.
class DesignPrintJob {
public:
    // Pictures are read by the window's loader; a background, or a one-point picture that
    // is to be printed, which is there but refused (damaged, not a picture, too large) is
    // left out of the job and its path added to refused.
    static PrintJob fromReading(const CardReading& reading, const QString& designPath,
                                QStringList* refused = nullptr);

    // The one-point picture: onePointPath when that file exists, otherwise the path
    // relocated into the design's folder as the window relocates it, otherwise the file
    // of that name in the design's companion folder. Empty when none exists.
    static QString onePointFile(const QString& onePointPath, const QString& designPath);

    // Puts an image that lies wholly off the canvas back onto it, as the window does when
    // it shows the image; one that overlaps the canvas even partly stays.
    static void clampToCanvas(PrintJob::OnePoint& image, float canvasWidth, float canvasHeight);

    // The text ComboIbai shows at a list index (0.2 to 2.0), empty for no selection.
    static QString scaleText(int scaleIndex);
};
