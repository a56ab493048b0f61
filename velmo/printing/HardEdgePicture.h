#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

// A picture of pure black and white only (a QR code, line art) is meant to have hard
// edges. Drawn as it is, a PDF keeps it at its few pixels with JPEG compression, and the
// program that rasterises the page (a viewer, the printer's filter) smooths it while
// enlarging: a QR code comes out blurred. Enlarged here by whole pixels to at least the
// device's resolution and drawn without smoothing and losslessly, every module stays a
// sharp block wherever the page is rasterised.
namespace hardedgepicture {

// Every pixel pure black or pure white, and opaque (a logo kept with its transparency
// prints as it is).
bool isBlackAndWhite(const QImage& picture);

// The whole number of pixels a source pixel becomes so that sourcePixels drawn over
// devicePixels have at least one picture pixel a device pixel; 1 for no enlargement, and
// less when the enlarged picture would pass maxPixels.
int enlargement(double sourcePixels, double devicePixels, const QSize& pictureSize);

// Each pixel repeated factor times across and down, as 8-bit grey (all a black-and-white
// picture needs).
QImage enlarged(const QImage& picture, int factor);

// A picture about to be drawn from source (its pixels) across targetWidthMm on a device
// of deviceDpi: enlarged, with the source in the enlarged pixels, when it is black and
// white; as it was otherwise. hardEdges says how to draw it: without smoothing, lossless.
struct Prepared {
    QImage picture;
    QRectF source;
    bool hardEdges = false;
};
Prepared prepare(const QImage& picture, const QRectF& source, double targetWidthMm,
                 double deviceDpi);

// 16 MB of grey at most.
inline constexpr qint64 maxPixels = qint64(4096) * 4096;

} // namespace hardedgepicture
