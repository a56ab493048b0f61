#include "DesignPrintJob.h"

#include "DesignContent.h"
#include "NumberRules.h"
#include "PictureLoader.h"
#include "PicturePath.h"
#include "Screen.h"

#include <QFileInfo>
#include <QPainter>

namespace {

constexpr int scaleEntries = 19;

// Transparent parts of a picture show the window colour behind the image control.
QImage overWindowColour(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return picture;
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    return opaque;
}

} // namespace

QString DesignPrintJob::scaleText(int scaleIndex) {
    if (scaleIndex < 0 || scaleIndex >= scaleEntries)
        return {};
    return numbers::formatOneDecimal(0.2 + 0.1 * scaleIndex);
}

QString DesignPrintJob::onePointFile(const QString& onePointPath, const QString& designPath) {
    if (onePointPath.isEmpty())
        return {};
    if (QFileInfo(onePointPath).isFile())
        return onePointPath;
    // The window's rule, with the design's own folder as the library.
    const std::optional<QString> relocated =
        picturepath::relocateIntoLibrary(onePointPath, QFileInfo(designPath).absolutePath());
    if (relocated && QFileInfo(*relocated).isFile())
        return *relocated;
    const QString inCompanion =
        designPath + QStringLiteral(".files/") + picturepath::fileName(onePointPath);
    return QFileInfo(inCompanion).isFile() ? inCompanion : QString();
}

void DesignPrintJob::clampToCanvas(PrintJob::OnePoint& image, float canvasWidth,
                                   float canvasHeight) {
    if (image.top + image.height < 0)
        image.top = 0;
    if (image.left + image.width < 0)
        image.left = 0;
    if (image.top > canvasHeight)
        image.top = canvasHeight - image.height;
    if (image.left > canvasWidth)
        image.left = canvasWidth - image.width;
}

PrintJob DesignPrintJob::fromReading(const CardReading& reading, const QString& designPath,
                                     QStringList* refused) {
    // The window's loader, with its limits: what the window would refuse to show is not
    // printed either, and the caller hears of it.
    const auto readPicture = [refused](const QString& path, pictureloader::Pixels pixels) {
        QImage picture = pictureloader::load(path, pictureloader::Accept::SystemFormats, pixels);
        if (picture.isNull() && refused)
            refused->append(path);
        return picture;
    };

    PrintJob job;
    const DesignContent defaults;
    for (int i = 0; i < PrintJob::itemCount; ++i) {
        const ItemReading& read = reading.items[i];
        const CardItem& base = defaults.items[i];
        PrintJob::Item& item = job.items[i];
        item.text = read.text.value_or(base.text);
        if (i >= 9 && reading.form == CardReading::Form::NineItems)
            item.text.clear();
        item.style = base.style;
        item.style.colour = read.colour.value_or(base.style.colour);
        item.style.pointSize = read.pointSize.value_or(base.style.pointSize);
        item.style.fontName = read.fontName.value_or(base.style.fontName);
        item.style.bold = read.bold.value_or(base.style.bold);
        item.style.italic = read.italic.value_or(base.style.italic);
        item.style.underline = read.underline.value_or(base.style.underline);
        item.left = read.left.value_or(base.left);
        item.top = read.top.value_or(base.top);
    }

    job.paper.cardWidth = reading.cardWidth.value_or(job.paper.cardWidth);
    job.paper.cardHeight = reading.cardHeight.value_or(job.paper.cardHeight);
    job.paper.gapAcross = reading.gapAcross.value_or(job.paper.gapAcross);
    job.paper.gapDown = reading.gapDown.value_or(job.paper.gapDown);
    job.paper.marginLeft = reading.marginLeft.value_or(job.paper.marginLeft);
    job.paper.marginTop = reading.marginTop.value_or(job.paper.marginTop);
    job.paper.rows = reading.rows.value_or(job.paper.rows);
    job.cardColour = reading.background.value_or(Qt::white);
    // The canvas has the card's size.
    job.canvasWidth = static_cast<float>(numbers::leadingNumber(job.paper.cardWidth));
    job.canvasHeight = static_cast<float>(numbers::leadingNumber(job.paper.cardHeight));

    // The whole surface goes into the output, and the print engines embed 32-bit pictures
    // only: read that way at once, since a conversion would hold both forms.
    if (!reading.companionBackground.isEmpty())
        job.surface = readPicture(reading.companionBackground, pictureloader::Pixels::ThirtyTwoBit);

    PrintJob::OnePoint& image = job.onePoint;
    image.path = reading.onePointPath;
    image.shown = reading.onePointShown.value_or(0) == 1;
    image.scale = scaleText(reading.scaleIndex.value_or(8));
    image.left = static_cast<float>(numbers::leadingNumber(reading.imageLeft.value_or(QString())));
    image.top = static_cast<float>(numbers::leadingNumber(reading.imageTop.value_or(QString())));
    // A picture that would not be printed is not read.
    const QString file = image.shown ? onePointFile(reading.onePointPath, designPath) : QString();
    if (!file.isEmpty())
        image.picture = overWindowColour(readPicture(file, pictureloader::Pixels::Compact));
    if (!image.picture.isNull()) {
        image.naturalMm = QSizeF(image.picture.size()) * screen::mmPerPixel();
        const double k = numbers::leadingNumber(image.scale);
        image.width = static_cast<float>(image.naturalMm.width() * k);
        image.height = static_cast<float>(image.naturalMm.height() * k);
        clampToCanvas(image, job.canvasWidth, job.canvasHeight);
    }
    return job;
}
