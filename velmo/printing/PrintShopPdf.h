#pragma once

#include "PageProgress.h"
#include "PrintJob.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class PrintLayout;
class QPagedPaintDevice;

// What a print shop's PDF adds round the card.
struct PrintShopOptions {
    double bleedMm = 3;
    bool cropMarks = true;
    // PDF/X-1a:2001 in CMYK (FOGRA39) instead of RGB with black as black ink; the
    // transparency of the pictures flattened.
    bool cmyk = false;
};

// The PDF a print shop takes: one card on one page, its background and colour carried past
// the trim edge by the bleed, crop marks outside the bleed, TrimBox and BleedBox on the
// page. The card is the design as a cut card shows it; the paper fields that place cards on
// a sheet, the copies, the test print and the frame do not apply. A design read as a
// portrait card (PrintJob::portrait) gets a portrait page, the card turned a quarter turn
// clockwise, and its trim, bleed and marks are those of the portrait card.
//
// The background picture keeps its place on the card; the bleed band shows it mirrored at
// each edge, so the artwork runs on past the cut without moving or stretching what lies
// inside it. Texts and the one-point picture stay within the card.
class PrintShopPdf {
public:
    // A bleed wider than this is no print shop's; it also keeps the band narrower than any
    // card, which the mirrored background needs.
    static constexpr double maxBleedMm = 10;

    struct Geometry {
        QSizeF pageMm; // a whole number of points
        QRectF trimMm; // from the page's top-left corner
        QRectF bleedMm;
    };
    static Geometry geometry(const PrintJob& job, const PrintShopOptions& options);
    static Geometry geometry(const PrintLayout& layout, const PrintShopOptions& options);
    static bool validBleed(double bleedMm);

    // Draws the page on a device already set to geometry().pageMm with no margins, and ends
    // the document. False when the device could not start it or the bleed is not valid.
    static bool render(QPagedPaintDevice& device, const PrintJob& job,
                       const PrintShopOptions& options);
    // One page for each job that prints a card, as for a list of people; with none, no
    // document is started. progress is told after each page; its false stops the pages
    // and makes the result false.
    static bool render(QPagedPaintDevice& device, const std::vector<PrintJob>& jobs,
                       const PrintShopOptions& options, const PageProgress& progress = {});

    // The page as a PDF file with its TrimBox and BleedBox, sized by the first job that
    // prints. The file is replaced only once it is complete; only a regular file or a new
    // name is written. Nothing is written when no job prints a card. A CMYK file is titled
    // with the file's name; it is not written when the CMYK profile cannot be read or the
    // page cannot be made PDF/X-1a.
    static bool write(const QString& path, const PrintJob& job, const PrintShopOptions& options);
    // A print that progress stops leaves the file as it was.
    static bool write(const QString& path, const std::vector<PrintJob>& jobs,
                      const PrintShopOptions& options, const PageProgress& progress = {});
};
