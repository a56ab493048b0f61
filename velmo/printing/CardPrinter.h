#pragma once

#include "OnePointPrint.h"
#include "PageProgress.h"
#include "PrintJob.h"
#include "PrintLayout.h"

#include <QString>

#include <span>

class QPagedPaintDevice;
class QPainter;
class QPageSize;

// Draws the card design on paper: a grid of cards on an A4 sheet, or one card per cut
// card, one page per copy. Everything is drawn in millimetres from the top-left corner of
// the device's drawable area. Each picture is drawn from the same image object on every
// card, so a PDF holds it once. Needs no widgets: a printer is one more paged device (see
// PrinterOutput on the widget side).
class CardPrinter {
public:
    // Draws every page on a device already set to the job's paper and orientation, and
    // ends the document. Copies below 1 draw nothing and start no document. False when
    // the device could not start the document. A PDF output puts a cut card on the page
    // without the printer's allowance for the card's edge.
    static bool render(QPagedPaintDevice& device, const PrintJob& job,
                       PrintLayout::Output output = PrintLayout::Output::Printer);
    // Several jobs of one design (one per person of a list) in one document, each with
    // its own pages, in order. Jobs with copies below 1 draw nothing. progress is told
    // after each page; when it answers false no further page is drawn and the result is
    // false (the caller, who knows it stopped, tells that apart from a device that failed).
    static bool render(QPagedPaintDevice& device, std::span<const PrintJob> jobs,
                       PrintLayout::Output output = PrintLayout::Output::Printer,
                       const PageProgress& progress = {});

    // The same pages as a PDF file, A4 or 55 x 91 mm pages with the whole page drawable.
    // The file is replaced only once it is complete; nothing is written for copies below 1.
    // Only a regular file or a new name is written: false for a FIFO, a device or a folder.
    static bool writePdf(const QString& path, const PrintJob& job);
    // The pages of several jobs in one file, on the page of the first job that prints.
    // A print that progress stops leaves the file as it was.
    static bool writePdf(const QString& path, std::span<const PrintJob> jobs,
                         const PageProgress& progress = {});

    // Begins painting on a paged device in millimetres from its drawable area's corner,
    // pictures smoothed when scaled, as every printed page is drawn. False when the device
    // could not start.
    static bool beginInMillimetres(QPainter& painter, QPagedPaintDevice& device);

    // The page the PDF output uses for sheet or cut paper.
    static QPageSize pdfPageSize(bool cutPaper);

    // The first job that prints any page; null for none.
    static const PrintJob* firstPrinted(std::span<const PrintJob> jobs, PrintLayout::Output output);

private:
    // Where a document's pages stand, shared by its jobs.
    struct Pages {
        bool first = true;
        qint64 done = 0;
        qint64 total = 0;
        const PageProgress* progress = nullptr;
    };
    // onePoint is shared by the jobs of one document: a list of people stores the picture
    // once. False when progress stopped the print.
    static bool drawPages(QPainter& painter, QPagedPaintDevice& device, const PrintJob& job,
                          const PrintLayout& layout, Pages& pages, OnePointPrint& onePoint);
};
