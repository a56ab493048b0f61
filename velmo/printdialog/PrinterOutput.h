#pragma once

#include "PageProgress.h"
#include "PrintJob.h"

#include <QPageLayout>
#include <QString>

#include <span>

class QPageSize;
class QPrinter;

// The card printer's pages on a QPrinter: a system printer, or Qt's own PDF output.
class PrinterOutput {
public:
    // Sets the printer's paper (by the printer's paper code; a PDF printer takes A4 or a
    // 55 x 91 mm page) and orientation, then draws every page and ends the document.
    // Copies below 1 draw nothing and start no document. False when the printer could not
    // start the document.
    static bool printCards(QPrinter& printer, const PrintJob& job);
    // Several jobs of one design in one document, on the paper of the first that prints.
    // When progress stops it between pages the print run is aborted (the printer gets no
    // job where it can) and the result is false.
    static bool printCards(QPrinter& printer, std::span<const PrintJob> jobs,
                           const PageProgress& progress = {});

    // Sets the printer to a paper (by the printer's paper code; a PDF printer takes pdfPage)
    // and orientation, with the drawable area the printer's printable one.
    static void setPaper(QPrinter& printer, int paperCode, const QPageSize& pdfPage,
                         QPageLayout::Orientation orientation);

    // Why no printer can be opened when the system has none.
    static QString noPrinterReason();
    // Why a document could not be started on the printer, from the printer after the try.
    // Without any system printer Qt's printer still says it is valid, has no name and
    // writes PDF to no file.
    static QString startProblem(const QPrinter& printer);
    // The message for a printer that could not be opened: its name and the reason.
    static QString cannotOpenText(const QString& printerName, const QString& reason);
};
