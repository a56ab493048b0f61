#include "CardPrinter.h"

#include "ItemRenderer.h"
#include "OnePointPrint.h"
#include "PdfFile.h"
#include "PrintHeap.h"
#include "PrintLayout.h"
#include "PrintTotal.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <array>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;

void drawFrame(QPainter& painter, const QRectF& card, const QColor& colour) {
    // A zero-width pen is the thinnest line the device can draw.
    QPen pen(colour, 0, Qt::SolidLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF corners[] = {card.topLeft(), card.topRight(), card.bottomRight(),
                               card.bottomLeft(), card.topLeft()};
    painter.drawPolyline(corners, 5);
}

} // namespace

bool CardPrinter::writePdf(const QString& path, const PrintJob& job) {
    return writePdf(path, std::span<const PrintJob>(&job, 1));
}

bool CardPrinter::writePdf(const QString& path, std::span<const PrintJob> jobs,
                           const PageProgress& progress) {
    const PrintJob* first = firstPrinted(jobs, PrintLayout::Output::Pdf);
    if (!first)
        return true;
    const PrintLayout layout(*first);
    return pdffile::write(path, pdfPageSize(layout.cutPaper()), layout.orientation(), {},
                          [&](QPdfWriter& writer) {
                              return render(writer, jobs, PrintLayout::Output::Pdf, progress);
                          });
}

const PrintJob* CardPrinter::firstPrinted(std::span<const PrintJob> jobs,
                                          PrintLayout::Output output) {
    for (const PrintJob& job : jobs)
        if (PrintLayout(job, output).copies() >= 1)
            return &job;
    return nullptr;
}

QPageSize CardPrinter::pdfPageSize(bool cutPaper) {
    if (!cutPaper)
        return QPageSize(QPageSize::A4);
    return QPageSize(QSizeF(55, 91), QPageSize::Millimeter, QStringLiteral("55 x 91 mm"),
                     QPageSize::ExactMatch);
}

bool CardPrinter::beginInMillimetres(QPainter& painter, QPagedPaintDevice& device) {
    // Every print starts here, the window's to a printer or a file and velmo-print's.
    printheap::keepBetweenPages();
    if (!painter.begin(&device))
        return false;
    painter.scale(device.logicalDpiX() / mmPerInch, device.logicalDpiY() / mmPerInch);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    return true;
}

bool CardPrinter::render(QPagedPaintDevice& device, const PrintJob& job,
                         PrintLayout::Output output) {
    return render(device, std::span<const PrintJob>(&job, 1), output);
}

bool CardPrinter::render(QPagedPaintDevice& device, std::span<const PrintJob> jobs,
                         PrintLayout::Output output, const PageProgress& progress) {
    if (!firstPrinted(jobs, output))
        return true;
    QPainter painter;
    if (!beginInMillimetres(painter, device))
        return false;
    Pages pages;
    if (progress) {
        pages.total = printjob::pageCount(jobs);
        pages.progress = &progress;
    }
    OnePointPrint onePoint;
    bool completed = true;
    for (const PrintJob& job : jobs) {
        completed = drawPages(painter, device, job, PrintLayout(job, output), pages, onePoint);
        if (!completed)
            break;
    }
    painter.end();
    return completed;
}

bool CardPrinter::drawPages(QPainter& painter, QPagedPaintDevice& device, const PrintJob& job,
                            const PrintLayout& layout, Pages& pages, OnePointPrint& onePoint) {
    if (layout.copies() < 1)
        return true;
    std::array<ItemRenderer::Layout, PrintJob::itemCount> items;
    for (int i = 0; i < PrintJob::itemCount; ++i)
        items[i] = ItemRenderer::layout(job.items[i].style, job.items[i].text);

    const QRectF paintMm = device.pageLayout().paintRect(QPageLayout::Millimeter);
    const QSizeF pageMm = paintMm.size();
    // The whole sheet, in the painter's millimetres from the printable area's corner.
    const QRectF sheetMm =
        device.pageLayout().fullRect(QPageLayout::Millimeter).translated(-paintMm.topLeft());
    const std::vector<QRectF> cards = layout.cards();
    const auto& cut = layout.pictureCut();

    if (cut)
        onePoint.prepare(job.onePoint.picture, *cut, device.logicalDpiX());

    // What a card draws, from its corner: the card, its items (with room for slant, bold
    // and underline) and the picture. A card whose drawing lies wholly off the sheet
    // prints nothing, and is not drawn: a document may ask for tens of thousands of rows.
    QRectF reach(QPointF(0, 0), QSizeF(layout.cardWidth(), layout.cardHeight()));
    for (int i = 0; i < PrintJob::itemCount; ++i) {
        const QSizeF size = items[i].sizeMm();
        const double room = size.height();
        reach |= QRectF(QPointF(job.items[i].left, job.items[i].top), size)
                     .adjusted(-room, -room, room, room);
    }
    if (cut)
        reach |= cut->targetMm;

    for (int copy = 1; copy <= layout.copies(); ++copy) {
        if (!pages.first)
            device.newPage();
        pages.first = false;
        painter.fillRect(layout.fillRect(pageMm), job.cardColour);
        for (const QRectF& card : cards) {
            const QTransform onPage = PrintLayout::cardOnPage(card, layout.turned());
            if (!onPage.mapRect(reach).intersects(sheetMm))
                continue;
            // The card drawn in its own millimetres; a portrait page turns it.
            painter.save();
            painter.setTransform(onPage, true);
            const QRectF own(QPointF(0, 0), QSizeF(layout.cardWidth(), layout.cardHeight()));
            if (!job.surface.isNull())
                painter.drawImage(own, job.surface);
            if (cut)
                onePoint.draw(painter, cut->targetMm);
            if (layout.frame())
                drawFrame(painter, own, job.frameColour);
            for (int i = 0; i < PrintJob::itemCount; ++i) {
                const PrintJob::Item& item = job.items[i];
                ItemRenderer::paint(painter, QPointF(item.left, item.top), items[i]);
            }
            painter.restore();
        }
        ++pages.done;
        if (pages.progress && !(*pages.progress)(pages.done, pages.total))
            return false;
    }
    return true;
}
