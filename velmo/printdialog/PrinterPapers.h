#pragma once

#include "PrinterSource.h"

#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPrinterInfo;

// The papers a printer's driver offers, each with the paper code Velmo stores for it,
// and the rules that find the 55 x 91 mm cut card among them.
class PrinterPapers {
public:
    using Paper = PrinterSource::Paper;

    // The driver's papers in its order.
    static std::vector<Paper> ofPrinter(const QString& printerName);

    // The code of the paper at index of a driver's list: the standard paper number when
    // there is one, otherwise 256 + its index.
    static int codeOf(const QPageSize& size, int index);

    // True for the cut card: 55 x 91 mm in portrait, within half a millimetre, because
    // drivers round their sizes to whole points.
    static bool isCutCard(const QSizeF& sizeMm);

    // The code of the cut card in a list; when several match, the last one.
    static std::optional<int> cutCardCode(const std::vector<Paper>& papers);

    // The driver's own page size for a code, empty when the printer has no such paper.
    static std::optional<QPageSize> pageSizeForCode(const QPrinterInfo& printer, int code);
};
