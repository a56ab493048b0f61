#include "PrintShopPdf.h"

#include "CardPrinter.h"
#include "CmykTransform.h"
#include "CropMarks.h"
#include "FlattenedPictures.h"
#include "ItemRenderer.h"
#include "OnePointPrint.h"
#include "PdfFile.h"
#include "PdfFinish.h"
#include "PrintLayout.h"
#include "PrintTotal.h"
#include "SafeFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <array>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;
constexpr double pointsPerMm = 72 / mmPerInch;

// The background at its place on the card, and mirrored across each edge and corner to fill
// the bleed band. Every copy draws the same image, so the PDF holds the picture once.
void drawBackground(QPainter& painter, const QImage& surface, const QRectF& trim,
                    const QRectF& bleed) {
    painter.save();
    painter.setClipRect(bleed);
    for (int across = -1; across <= 1; ++across) {
        for (int down = -1; down <= 1; ++down) {
            painter.save();
            // Mirroring across the left edge maps x to 2 * left - x, across the right edge
            // to 2 * right - x; likewise down.
            const double x = across < 0 ? 2 * trim.left() : across > 0 ? 2 * trim.right() : 0;
            const double y = down < 0 ? 2 * trim.top() : down > 0 ? 2 * trim.bottom() : 0;
            painter.translate(x, y);
            painter.scale(across == 0 ? 1 : -1, down == 0 ? 1 : -1);
            painter.drawImage(trim, surface);
            painter.restore();
        }
    }
    painter.restore();
}

// What the pages of one file share: the picture objects drawn once for all of them.
struct SharedPictures {
    OnePointPrint onePoint;
    FlattenedPictures flattened;
};

// One card's page: colour and background over the bleed box, the card's contents within
// the trim, the marks outside.
void drawCard(QPainter& painter, const PrintJob& job, const PrintLayout& layout,
              const PrintShopOptions& options, SharedPictures& pictures) {
    const PrintShopPdf::Geometry g = PrintShopPdf::geometry(layout, options);

    std::array<ItemRenderer::Layout, PrintJob::itemCount> items;
    for (int i = 0; i < PrintJob::itemCount; ++i)
        items[i] = ItemRenderer::layout(job.items[i].style, job.items[i].text);

    // The card in its own millimetres, turned onto a portrait trim when it is read so.
    const QTransform onPage = PrintLayout::cardOnPage(g.trimMm, layout.portrait());
    const QRectF own(QPointF(0, 0), QSizeF(layout.cardWidth(), layout.cardHeight()));
    painter.fillRect(g.bleedMm, job.cardColour);
    if (!job.surface.isNull()) {
        painter.save();
        painter.setTransform(onPage, true);
        drawBackground(painter,
                       options.cmyk ? pictures.flattened.background(job.surface, job.cardColour)
                                    : job.surface,
                       own, onPage.inverted().mapRect(g.bleedMm));
        painter.restore();
    }

    // What lies off the card is not shown on the canvas either.
    painter.save();
    painter.setClipRect(g.trimMm);
    painter.setTransform(onPage, true);
    if (const auto& cut = layout.pictureCut()) {
        if (options.cmyk && FlattenedPictures::needed(job.onePoint.picture)) {
            painter.drawImage(cut->targetMm,
                              pictures.flattened.onePoint(job.onePoint.picture, *cut,
                                                          job.cardColour, job.surface, own));
        } else {
            pictures.onePoint.prepare(job.onePoint.picture, *cut, painter.device()->logicalDpiX());
            pictures.onePoint.draw(painter, cut->targetMm);
        }
    }
    for (int i = 0; i < PrintJob::itemCount; ++i) {
        const PrintJob::Item& item = job.items[i];
        ItemRenderer::paint(painter, QPointF(item.left, item.top), items[i]);
    }
    painter.restore();

    if (options.cropMarks) {
        // Flat ends, so that a mark stops exactly where it is measured to.
        QPen pen(Qt::black, CropMarks::lineWidthMm, Qt::SolidLine, Qt::FlatCap);
        painter.setPen(pen);
        for (const QLineF& line : CropMarks::lines(g.trimMm, g.bleedMm))
            painter.drawLine(line);
    }
}

} // namespace

bool PrintShopPdf::validBleed(double bleedMm) {
    return std::isfinite(bleedMm) && bleedMm >= 0 && bleedMm <= maxBleedMm;
}

PrintShopPdf::Geometry PrintShopPdf::geometry(const PrintJob& job,
                                              const PrintShopOptions& options) {
    return geometry(PrintLayout(job, PrintLayout::Output::Pdf), options);
}

PrintShopPdf::Geometry PrintShopPdf::geometry(const PrintLayout& layout,
                                              const PrintShopOptions& options) {
    const double bleed = options.bleedMm;
    const double margin = bleed + (options.cropMarks ? CropMarks::roomMm : 0);
    Geometry g;
    // A card read as a portrait card is trimmed as one: its page stands upright.
    const QSizeF trim = layout.portrait() ? QSizeF(layout.cardHeight(), layout.cardWidth())
                                          : QSizeF(layout.cardWidth(), layout.cardHeight());
    g.trimMm = QRectF(QPointF(margin, margin), trim);
    g.bleedMm = g.trimMm.adjusted(-bleed, -bleed, bleed, bleed);
    // The PDF page is a whole number of points; rounding up keeps the bleed box on it. The
    // fraction added lies past the right and bottom marks.
    const auto whole = [](double mm) { return std::ceil(mm * pointsPerMm - 1e-6) / pointsPerMm; };
    g.pageMm = QSizeF(whole(g.trimMm.width() + 2 * margin), whole(g.trimMm.height() + 2 * margin));
    return g;
}

bool PrintShopPdf::render(QPagedPaintDevice& device, const PrintJob& job,
                          const PrintShopOptions& options) {
    return render(device, std::vector<PrintJob>{job}, options);
}

bool PrintShopPdf::render(QPagedPaintDevice& device, const std::vector<PrintJob>& jobs,
                          const PrintShopOptions& options, const PageProgress& progress) {
    if (!validBleed(options.bleedMm))
        return false;
    if (!CardPrinter::firstPrinted(jobs, PrintLayout::Output::Pdf))
        return true;

    QPainter painter;
    if (!CardPrinter::beginInMillimetres(painter, device))
        return false;
    bool first = true;
    qint64 done = 0;
    const qint64 total = progress ? printjob::pageCount(jobs, true) : 0;
    // Shared by the pages: the people of a list share one picture in the file.
    SharedPictures pictures;
    for (const PrintJob& job : jobs) {
        const PrintLayout layout(job, PrintLayout::Output::Pdf);
        // A person of a list down for no cards gets no page.
        if (layout.copies() < 1)
            continue;
        if (!first && !device.newPage())
            return false;
        drawCard(painter, job, layout, options, pictures);
        first = false;
        if (progress && !progress(++done, total)) {
            painter.end();
            return false;
        }
    }
    painter.end();
    return true;
}

bool PrintShopPdf::write(const QString& path, const PrintJob& job,
                         const PrintShopOptions& options) {
    return write(path, std::vector<PrintJob>{job}, options);
}

bool PrintShopPdf::write(const QString& path, const std::vector<PrintJob>& jobs,
                         const PrintShopOptions& options, const PageProgress& progress) {
    if (!validBleed(options.bleedMm) || !safefiles::isWritableTarget(path))
        return false;
    const PrintJob* first = CardPrinter::firstPrinted(jobs, PrintLayout::Output::Pdf);
    if (!first)
        return true;
    // Every job is the same design with other texts: one page size for all.
    const Geometry g = geometry(*first, options);
    std::unique_ptr<CmykTransform> cmyk;
    if (options.cmyk) {
        cmyk = CmykTransform::load();
        if (!cmyk) {
            qWarning("velmo: the CMYK profile %s cannot be read",
                     qPrintable(CmykTransform::profilePath()));
            return false;
        }
    }

    // Made in memory first: the boxes and the black ink are set in the finished file.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        const QSize points(qRound(g.pageMm.width() * pointsPerMm),
                           qRound(g.pageMm.height() * pointsPerMm));
        pdffile::setUp(writer, QPageSize(points, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait);
        if (!render(writer, jobs, options, progress))
            return false;
    }
    const PdfFinish::Options finish{g.trimMm, g.bleedMm, true, cmyk.get(),
                                    QFileInfo(path).completeBaseName()};
    if (!PdfFinish::apply(pdf, finish)) {
        // An RGB file is still of use to a shop that converts it; one that says it is
        // PDF/X-1a and is not would be worse than none.
        if (cmyk) {
            qWarning("velmo: the page cannot be made PDF/X-1a; nothing written");
            return false;
        }
        qWarning("velmo: the PDF writer's file has an unknown form; written without TrimBox "
                 "and BleedBox, and black as RGB");
    }

    return safefiles::writeFile(path, pdf);
}
