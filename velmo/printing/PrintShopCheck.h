#pragma once

#include "CardRules.h"
#include "PrintJob.h"
#include "PrintShopPdf.h"

#include <QString>

#include <vector>

// The print shop's check before its PDF is written (入稿チェック): what a shop would send
// back or print badly. Warnings only; the file is written all the same. Read from the jobs
// as they print, so the window and velmo-print say the same.
class PrintShopCheck {
public:
    // Text this close to the trim may be cut off.
    static constexpr double safeMarginMm = cardrules::safetyMarginMm;
    // Pictures print sharp from this resolution at their printed size.
    static constexpr double minPpi = 300;
    // Below this size, text in anything but black ink alone blurs when the plates shift.
    static constexpr double minColouredPoints = 6;
    // The bleed a background needs to run on past the cut.
    static constexpr double neededBleedMm = 3;

    struct Warning {
        enum class Kind { TextNearTrim, LowResolution, SmallColouredText, ShortBleed };
        Kind kind;
        int card = 1;     // the page of the PDF, from 1
        int item = -1;    // the text item's index, or -1
        double value = 0; // the distance in mm, the resolution in ppi, the size in points
        QString what;     // the picture: 背景 or ワンポイント
    };

    static std::vector<Warning> check(const std::vector<PrintJob>& jobs,
                                      const PrintShopOptions& options);
    // One line a warning, as the dialog and velmo-print show it.
    static QString describe(const Warning& warning);
    // The window's message: a heading and the first maxLines warnings, then how many more;
    // a list of many people can have a warning on every card.
    static QString report(const std::vector<Warning>& warnings, int maxLines = 20);
};
