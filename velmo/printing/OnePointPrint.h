#pragma once

#include "HardEdgePicture.h"
#include "PrintLayout.h"

#include <QImage>
#include <QRect>

class QPainter;

// The one-point picture as it goes onto paper, for the sheet, the cut card and the print
// shop's page alike. Only the part of the picture that shows goes into the output, with a
// pixel round it so that smoothing at the cut sees the same neighbours: a photo of many
// megapixels would otherwise be embedded whole. A black-and-white picture keeps hard
// edges (HardEdgePicture). The prepared cut is kept and reused while the picture, its cut
// and the device stay the same, and every card draws that one image object, so a PDF holds
// it once for all cards and all the people of a list.
class OnePointPrint {
public:
    // Makes the cut of whole shown by cut ready for a device of deviceDpi; does nothing
    // when the last one made is the same.
    void prepare(const QImage& whole, const PrintLayout::PictureCut& cut, double deviceDpi);
    // Draws the prepared cut over target (millimetres), clipped to it. Nothing for an empty
    // cut.
    void draw(QPainter& painter, const QRectF& target) const;

private:
    qint64 m_wholeKey = 0;
    QRect m_kept;
    double m_targetWidthMm = 0;
    double m_deviceDpi = -1; // none made yet
    hardedgepicture::Prepared m_prepared;
};
