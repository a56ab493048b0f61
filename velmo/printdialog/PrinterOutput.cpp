#include "PrinterOutput.h"

#include "CardPrinter.h"
#include "PrintLayout.h"
#include "PrinterPapers.h"

#include <QPrinter>
#include <QPrinterInfo>

bool PrinterOutput::printCards(QPrinter& printer, const PrintJob& job) {
    return printCards(printer, std::span<const PrintJob>(&job, 1));
}

bool PrinterOutput::printCards(QPrinter& printer, std::span<const PrintJob> jobs) {
    const PrintJob* first = CardPrinter::firstPrinted(jobs, PrintLayout::Output::Printer);
    if (!first)
        return true;
    const PrintLayout layout(*first);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setPageSize(CardPrinter::pdfPageSize(layout.cutPaper()));
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
        if (const auto size = PrinterPapers::pageSizeForCode(info, layout.paperCode()))
            printer.setPageSize(*size);
    }
    printer.setPageOrientation(layout.orientation());
    printer.setFullPage(false);
    return CardPrinter::render(printer, jobs);
}
