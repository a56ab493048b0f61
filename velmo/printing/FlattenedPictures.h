#pragma once

#include "OnePointPrint.h"
#include "PrintLayout.h"

#include <QColor>
#include <QImage>
#include <QRectF>

// The pictures of a print-shop page with their transparency flattened, for PDF/X-1a, which
// allows none. The background surface is laid over the card colour. A one-point picture
// with transparency (a logo with a soft mask) is drawn, together with the card colour and
// the background under it, into one opaque picture of the area it covers, at print
// resolution; only that area becomes pixels, so the texts drawn over it stay text in
// embedded fonts. An opaque picture goes as it is.
//
// The last result is kept: the pages of a list that share the design share one image
// object in the file.
class FlattenedPictures {
public:
    // The flattened one-point picture is made at the picture's own resolution on the card,
    // kept within these.
    static constexpr double minDpi = 300;
    static constexpr double maxDpi = 1200;
    // and within this many pixels (64 MB at 4 bytes a pixel).
    static constexpr qint64 maxPixels = qint64(1) << 24;

    // The surface as it shows over the card colour: opaque.
    const QImage& background(const QImage& surface, const QColor& cardColour);

    // Whether the one-point picture needs flattening.
    static bool needed(const QImage& picture) { return picture.hasAlphaChannel(); }
    // The one-point picture of cut over what lies under it on the card: its colour, and
    // the background drawn over ownMm (the card in its own millimetres). To be drawn over
    // cut.targetMm.
    const QImage& onePoint(const QImage& picture, const PrintLayout::PictureCut& cut,
                           const QColor& cardColour, const QImage& surface, const QRectF& ownMm);

private:
    qint64 m_surfaceKey = 0;
    QRgb m_surfaceColour = 0;
    QImage m_background;

    qint64 m_pictureKey = 0;
    qint64 m_underKey = 0;
    QRgb m_underColour = 0;
    QRectF m_source;
    QRectF m_target;
    QImage m_onePoint;
    OnePointPrint m_print;
};
