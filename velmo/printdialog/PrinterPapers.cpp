/*
 * Lists a printer's papers through QPrinterInfo and gives each one a code. The code is the
 * standard paper number when that number is 1 to 255; otherwise it is 256 plus the paper's place
 * in the driver's list. pageSizeForCode turns a code back into the driver's size, so a stored code
 * only holds while the driver keeps its order. cutCardCode picks the 55 x 91 mm paper.
 */
#include "PrinterPapers.h"

#include <QPrinterInfo>

#include <cmath>

namespace {

// Codes from here on name a driver's own paper by its place in the driver's list.
constexpr int firstDriverCode = 256;
constexpr double cardShort = 55;
constexpr double cardLong = 91;
constexpr double sizeTolerance = 0.5;

} // namespace

std::vector<PrinterPapers::Paper> PrinterPapers::ofPrinter(const QString& printerName) {
    std::vector<Paper> papers;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull())
        return papers;
    const QList<QPageSize> sizes = info.supportedPageSizes();
    for (int i = 0; i < sizes.size(); ++i)
        papers.push_back({codeOf(sizes.at(i), i), sizes.at(i).size(QPageSize::Millimeter)});
    return papers;
}

int PrinterPapers::codeOf(const QPageSize& size, int index) {
    const int id = size.windowsId();
    // With an id of 0 at index 12, the code is 256 + 12 = 268.
    return id > 0 && id < firstDriverCode ? id : firstDriverCode + index;
}

bool PrinterPapers::isCutCard(const QSizeF& sizeMm) {
    // Width goes to the short side, so a landscape 91 x 55 entry is no cut card.
    return std::abs(sizeMm.width() - cardShort) <= sizeTolerance &&
           std::abs(sizeMm.height() - cardLong) <= sizeTolerance;
}

std::optional<int> PrinterPapers::cutCardCode(const std::vector<Paper>& papers) {
    std::optional<int> code;
    for (const Paper& paper : papers) {
        // No break: a later match overwrites an earlier one, so the last one wins.
        if (isCutCard(paper.sizeMm))
            code = paper.code;
    }
    return code;
}

std::optional<QPageSize> PrinterPapers::pageSizeForCode(const QPrinterInfo& printer, int code) {
    const QList<QPageSize> sizes = printer.supportedPageSizes();
    if (code >= firstDriverCode) {
        const int index = code - firstDriverCode;
        // For example, code 268 gives index 12, and a list of 12 or fewer papers returns nothing.
        if (index < sizes.size())
            return sizes.at(index);
        return std::nullopt;
    }
    for (int i = 0; i < sizes.size(); ++i) {
        // Each paper's code is worked out again the same way ofPrinter did, and the first match
        // wins.
        if (codeOf(sizes.at(i), i) == code)
            return sizes.at(i);
    }
    // A printer that lists no papers still takes a standard size by its number.
    if (code > 0 && sizes.isEmpty()) {
        const QPageSize::PageSizeId id = QPageSize::id(code);
        if (id != QPageSize::Custom)
            return QPageSize(id);
    }
    return std::nullopt;
}
