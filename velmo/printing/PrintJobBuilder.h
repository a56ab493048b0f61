#pragma once

#include "PrintJob.h"

#include <QImage>
#include <QString>

class CardDesign;

// The print dialog's choices that go into a job besides the design.
struct PrintChoices {
    int paperKind = 0;    // 0 sheet paper, any other cut paper
    QString cutPaperCode; // the printer's code of the 55 x 91 mm paper
    QString copies = QStringLiteral("1");
    bool testPrint = false;
};

// The one way a print job is made: from the design document and the dialog's choices.
// The window's print command, its PDF button and velmo-print all come through here, so
// the same design prints the same whatever the screen's palette.
namespace printjob {

PrintJob fromDesign(const CardDesign& design, const PrintChoices& choices);

// A picture's transparent parts over white, as every printout shows them.
QImage overWhite(const QImage& picture);

// The design's one-point picture as it goes onto paper: a transparent master as it is,
// to lie over the card; any other picture over white. A paste into the background takes
// it too, so the background saved and printed never depends on the screen's palette.
QImage onePointOnPaper(const CardDesign& design);

} // namespace printjob
