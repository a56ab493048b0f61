/*
 * Prints card jobs on a QPrinter and words the messages for a printer that cannot be used.
 * printCards finds the first job that prints, sets the paper and orientation from that job's
 * layout through setPaper, and then hands every job to CardPrinter::render. A progress callback is
 * wrapped so that a stop aborts the printer before render returns. startProblem reads the
 * printer's state after a failed start to pick its reason.
 */
#include "PrinterOutput.h"

#include "CardPrinter.h"
#include "PrintLayout.h"
#include "PrinterPapers.h"

#include <QPrinter>
#include <QPrinterInfo>

bool PrinterOutput::printCards(QPrinter& printer, const PrintJob& job) {
    // The one job is viewed as a span of length one, so both overloads take the same path.
    return printCards(printer, std::span<const PrintJob>(&job, 1));
}

bool PrinterOutput::printCards(QPrinter& printer, std::span<const PrintJob> jobs,
                               const PageProgress& progress) {
    const PrintJob* first = CardPrinter::firstPrinted(jobs, PrintLayout::Output::Printer);
    // With no job to print, nothing is set or started and the result still counts as success.
    if (!first)
        return true;
    const PrintLayout layout(*first);
    // The paper comes from the first printing job alone, so later jobs share its size and
    // orientation.
    setPaper(printer, layout.paperCode(), CardPrinter::pdfPageSize(layout.cutPaper()),
             layout.orientation());
    if (!progress)
        return CardPrinter::render(printer, jobs);
    // Aborted while the painter is still on the printer: ending it would send the job.
    const PageProgress abortOnStop = [&](qint64 done, qint64 total) {
        if (progress(done, total))
            return true;
        printer.abort();
        return false;
    };
    return CardPrinter::render(printer, jobs, PrintLayout::Output::Printer, abortOnStop);
}

void PrinterOutput::setPaper(QPrinter& printer, int paperCode, const QPageSize& pdfPage,
                             QPageLayout::Orientation orientation) {
    // PDF output takes the page it is given. A system printer gets the driver's own size for the
    // code, and an unknown code leaves its current size as it was.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        printer.setPageSize(pdfPage);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
        if (const auto size = PrinterPapers::pageSizeForCode(info, paperCode))
            printer.setPageSize(*size);
    }
    printer.setPageOrientation(orientation);
    // Keeps painter coordinates inside the printable area, not the whole sheet.
    printer.setFullPage(false);
}

QString PrinterOutput::noPrinterReason() {
    return QStringLiteral(
        "プリンタが接続されていないか、プリンタドライバがインストールされていません");
}

QString PrinterOutput::startProblem(const QPrinter& printer) {
    // No name and no output file is how Qt's printer looks when the system has no printer.
    if (printer.printerName().isEmpty() && printer.outputFileName().isEmpty())
        return noPrinterReason();
    if (!printer.isValid())
        return QStringLiteral("このプリンタは使えません");
    switch (printer.printerState()) {
    case QPrinter::Aborted:
        return QStringLiteral("印刷が中止されました");
    case QPrinter::Error:
        return QStringLiteral("プリンタが印刷を受け付けませんでした");
    // Idle and Active name no cause, so they fall through to the general message.
    case QPrinter::Idle:
    case QPrinter::Active:
        break;
    }
    return QStringLiteral("印刷を開始できませんでした");
}

QString PrinterOutput::cannotOpenText(const QString& printerName, const QString& reason) {
    // An empty name still shows a placeholder in the message.
    const QString name = printerName.isEmpty() ? QStringLiteral("（プリンタなし）") : printerName;
    return QStringLiteral(
               "プリンタを開けませんでした：%1\r\n%2\r\nPDF保存 はプリンタがなくてもできます")
        .arg(name, reason);
}
