#include "CardPrinter.h"

#include "HardEdgePicture.h"
#include "ItemRenderer.h"
#include "PrintLayout.h"
#include "SafeFiles.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <array>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;

// Draws the visible part of the one-point image. Cutting a copy of the picture would put
// a new image into a PDF for every card; drawing the whole picture under a clip keeps
// one image object for all of them.
void drawPictureCut(QPainter& painter, const QImage& picture, const QRectF& source,
                    const QRectF& target) {
    if (source.width() <= 0 || source.height() <= 0)
        return;
    const double sx = target.width() / source.width();
    const double sy = target.height() / source.height();
    // Millimetres and back leave a trace of rounding on a picture that is wholly shown.
    const QRectF whole(picture.rect());
    constexpr double slack = 0.01;
    if (std::abs(source.left()) < slack && std::abs(source.top()) < slack &&
        std::abs(source.right() - whole.right()) < slack &&
        std::abs(source.bottom() - whole.bottom()) < slack) {
        painter.drawImage(target, picture);
        return;
    }
    const QRectF placed(target.x() - source.x() * sx, target.y() - source.y() * sy,
                        picture.width() * sx, picture.height() * sy);
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.drawImage(placed, picture);
    painter.restore();
}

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

bool CardPrinter::writePdf(const QString& path, std::span<const PrintJob> jobs) {
    const PrintJob* first = firstPrinted(jobs, PrintLayout::Output::Pdf);
    if (!first)
        return true;
    const PrintLayout layout(*first);
    // A FIFO or a device named as the output would be replaced by a plain file.
    if (!safefiles::isWritableTarget(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setPageSize(pdfPageSize(layout.cutPaper()));
        writer.setPageOrientation(layout.orientation());
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!render(writer, jobs, PrintLayout::Output::Pdf)) {
            file.cancelWriting();
            return false;
        }
    }
    return safefiles::commitChecked(file);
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

bool CardPrinter::render(QPagedPaintDevice& device, const PrintJob& job,
                         PrintLayout::Output output) {
    return render(device, std::span<const PrintJob>(&job, 1), output);
}

bool CardPrinter::render(QPagedPaintDevice& device, std::span<const PrintJob> jobs,
                         PrintLayout::Output output) {
    if (!firstPrinted(jobs, output))
        return true;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.scale(device.logicalDpiX() / mmPerInch, device.logicalDpiY() / mmPerInch);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    bool firstPage = true;
    PictureCache pictures;
    for (const PrintJob& job : jobs)
        drawPages(painter, device, job, PrintLayout(job, output), firstPage, pictures);
    painter.end();
    return true;
}

void CardPrinter::drawPages(QPainter& painter, QPagedPaintDevice& device, const PrintJob& job,
                            const PrintLayout& layout, bool& firstPage, PictureCache& pictures) {
    if (layout.copies() < 1)
        return;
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

    // Only the part of the picture that can show goes into the output, once for all cards
    // (with a pixel round it, so that smoothing at the cut sees the same neighbours): a
    // photo of many megapixels would otherwise be embedded whole.
    QImage picture;
    QRectF pictureSource;
    bool hardEdges = false;
    if (cut) {
        const QImage& whole = job.onePoint.picture;
        const QRect kept = cut->sourcePixels.toAlignedRect().adjusted(-1, -1, 1, 1) & whole.rect();
        // Jobs of one design share their picture: its cut is made once, so a PDF holds it
        // once for all of them.
        const QRectF source = cut->sourcePixels.translated(-kept.topLeft());
        if (pictures.source != whole.cacheKey() || pictures.kept != kept) {
            QImage cutPicture = kept == whole.rect() ? whole : whole.copy(kept);
            // The print engines embed 32-bit pictures only and would copy any other form
            // themselves; a large picture kept at 3 bytes a pixel is converted here, and
            // only the part that shows.
            if (cutPicture.format() == QImage::Format_RGB888)
                cutPicture = std::move(cutPicture).convertToFormat(QImage::Format_RGB32);
            pictures = {whole.cacheKey(), kept,
                        hardedgepicture::prepare(cutPicture, source, cut->targetMm.width(),
                                                 device.logicalDpiX())};
        }
        picture = pictures.prepared.picture;
        pictureSource = pictures.prepared.source;
        hardEdges = pictures.prepared.hardEdges;
    }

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
        if (!firstPage)
            device.newPage();
        firstPage = false;
        painter.fillRect(layout.fillRect(pageMm), job.cardColour);
        for (const QRectF& card : cards) {
            if (!reach.translated(card.topLeft()).intersects(sheetMm))
                continue;
            if (!job.surface.isNull())
                painter.drawImage(card, job.surface);
            if (cut && hardEdges) {
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                painter.setRenderHint(QPainter::LosslessImageRendering);
                drawPictureCut(painter, picture, pictureSource,
                               cut->targetMm.translated(card.topLeft()));
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.setRenderHint(QPainter::LosslessImageRendering, false);
            } else if (cut) {
                drawPictureCut(painter, picture, pictureSource,
                               cut->targetMm.translated(card.topLeft()));
            }
            if (layout.frame())
                drawFrame(painter, card, job.frameColour);
            for (int i = 0; i < PrintJob::itemCount; ++i) {
                const PrintJob::Item& item = job.items[i];
                ItemRenderer::paint(painter, card.topLeft() + QPointF(item.left, item.top),
                                    items[i]);
            }
        }
    }
}
