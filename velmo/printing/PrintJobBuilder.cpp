#include "PrintJobBuilder.h"

#include "CardDesign.h"

#include <QPainter>

namespace printjob {

QImage overWhite(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return picture;
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    return opaque;
}

QImage onePointOnPaper(const CardDesign& design) {
    return design.onePointKeepsTransparency() ? design.onePointPicture()
                                              : overWhite(design.onePointPicture());
}

PrintJob fromDesign(const CardDesign& design, const PrintChoices& choices) {
    PrintJob job;
    for (int i = 0; i < PrintJob::itemCount; ++i)
        job.items[i] = {design.itemText(i), design.itemStyle(i), design.itemLeft(i),
                        design.itemTop(i)};
    job.paper = design.paperTexts();
    job.frame = design.frame();
    job.portrait = design.portraitView();

    job.paperKind = choices.paperKind;
    job.cutPaperCode = choices.cutPaperCode;
    job.copies = choices.copies;
    job.testPrint = choices.testPrint;

    job.cardColour = design.cardColour();
    const QSizeF inner = design.canvasInnerMm();
    job.canvasWidth = float(inner.width());
    job.canvasHeight = float(inner.height());
    // The card-sized surface as the canvas shows it, never the whole picture; a fitted
    // background prints from its master at the picture's own resolution.
    if (design.hasBackgroundPicture())
        job.surface = design.background().printImage();

    PrintJob::OnePoint& image = job.onePoint;
    // A transparent master lies over the card as on the canvas.
    image.picture = onePointOnPaper(design);
    image.left = design.onePointLeft();
    image.top = design.onePointTop();
    image.width = float(design.onePointSizeMm().width());
    image.height = float(design.onePointSizeMm().height());
    image.path = design.onePointPath();
    image.shown = design.onePointTicked();
    image.scale = design.onePointScaleText();
    // The frame does not follow the screen's palette either.
    job.frameColour = Qt::black;
    return job;
}

} // namespace printjob
