#include "PrintLayout.h"

#include "CardRules.h"
#include "NumberRules.h"
#include "Screen.h"

#include <algorithm>

namespace {

// The printable area of a cut card starts this far in from the card's edge on the
// printers the card was laid out for; the margins count from the card's edge.
constexpr double cutLeftShift = 2.3;
constexpr double cutTopShift = 2.4;

double number(const QString& text) {
    return numbers::leadingNumber(text);
}

} // namespace

PrintLayout::PrintLayout(const PrintJob& job, Output output) {
    // A job comes prepared (printjob::prepare); one built by hand still prints a side
    // below the minimum at the standard size, by the same rule.
    m_cardWidth = cardrules::printedSide(number(job.paper.cardWidth), cardrules::standardCardWidth);
    m_cardHeight =
        cardrules::printedSide(number(job.paper.cardHeight), cardrules::standardCardHeight);
    m_gapAcross = number(job.paper.gapAcross);
    m_gapDown = number(job.paper.gapDown);
    m_testPrint = job.testPrint;

    m_leftOffset = static_cast<float>(number(job.paper.marginLeft));
    m_topOffset = static_cast<float>(number(job.paper.marginTop));
    m_frame = job.frame;
    m_portrait = job.portrait;
    m_rowCount = numbers::toInt16(number(job.paper.rows)).value_or(0);

    m_cutPaper = job.paperKind != 0;
    m_paperKind = job.paperKind;
    if (m_cutPaper) {
        if (output == Output::Printer) {
            m_leftOffset = static_cast<float>(number(job.paper.marginLeft) - cutLeftShift);
            m_topOffset = static_cast<float>(number(job.paper.marginTop) - cutTopShift);
        }
        m_paperCode = numbers::toInt16(number(job.cutPaperCode)).value_or(0);
        m_frame = false;
        m_rowCount = 1;
    } else {
        m_paperCode = a4PaperCode;
    }

    m_copies = numbers::toInt16(number(job.copies)).value_or(0);

    const PrintJob::OnePoint& image = job.onePoint;
    if (image.path.isEmpty() || !image.shown)
        return;
    if (image.left < 0) {
        m_visible.cutLeft = -image.left;
        m_visible.shiftX = 0;
    } else {
        m_visible.cutLeft = 0;
        m_visible.shiftX = image.left;
    }
    if (image.top < 0) {
        m_visible.cutTop = -image.top;
        m_visible.shiftY = 0;
    } else {
        m_visible.cutTop = 0;
        m_visible.shiftY = image.top;
    }
    m_visible.visibleRight =
        image.left + image.width > job.canvasWidth ? job.canvasWidth - image.left : image.width;
    m_visible.visibleBottom =
        image.top + image.height > job.canvasHeight ? job.canvasHeight - image.top : image.height;

    // A scale that is not a number cannot divide: the image is left out. So is an image
    // that lies wholly off the card, which leaves nothing to draw.
    const double k = number(image.scale);
    const double visibleWidth = double(m_visible.visibleRight) - m_visible.cutLeft;
    const double visibleHeight = double(m_visible.visibleBottom) - m_visible.cutTop;
    if (k <= 0 || image.picture.isNull() || visibleWidth <= 0 || visibleHeight <= 0)
        return;
    const QSizeF naturalMm = image.naturalMm.isEmpty()
                                 ? QSizeF(image.picture.size()) * screen::mmPerPixel()
                                 : image.naturalMm;
    const double pixelsPerMmX = image.picture.width() / naturalMm.width();
    const double pixelsPerMmY = image.picture.height() / naturalMm.height();
    PictureCut cut;
    cut.sourcePixels =
        QRectF(m_visible.cutLeft / k * pixelsPerMmX, m_visible.cutTop / k * pixelsPerMmY,
               visibleWidth / k * pixelsPerMmX, visibleHeight / k * pixelsPerMmY);
    cut.targetMm = QRectF(m_visible.shiftX, m_visible.shiftY, visibleWidth, visibleHeight);
    m_pictureCut = cut;
}

QPageLayout::Orientation PrintLayout::orientation() const {
    return m_cutPaper && !turned() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QTransform PrintLayout::cardOnPage(const QRectF& placed, bool turned) {
    QTransform t = QTransform::fromTranslate(turned ? placed.right() : placed.left(), placed.top());
    // A quarter turn is exact: the matrix holds 0 and 1 only.
    if (turned)
        t.rotate(90);
    return t;
}

QRectF PrintLayout::fillRect(const QSizeF& pageMm) const {
    if (m_testPrint) {
        const double height = turned() ? m_cardWidth : m_cardHeight;
        const double bottom = m_topOffset + height + m_gapDown / 2;
        return QRectF(QPointF(0, 0), QPointF(pageMm.width(), bottom)).normalized();
    }
    return QRectF(QPointF(0, 0), pageMm);
}

int PrintLayout::lastRow() const {
    return m_testPrint ? 0 : std::max(m_rowCount - 1, 0);
}

int PrintLayout::lastColumn() const {
    return 1 - m_paperKind;
}

int PrintLayout::cardsPerSheet() const {
    return (lastRow() + 1) * std::max(lastColumn() + 1, 0);
}

std::vector<QRectF> PrintLayout::cards() const {
    const int lastRow = this->lastRow();
    const int lastColumn = this->lastColumn();
    std::vector<QRectF> result;
    // Only a cut card turns, and a cut card is alone on its page.
    const QSizeF size =
        turned() ? QSizeF(m_cardHeight, m_cardWidth) : QSizeF(m_cardWidth, m_cardHeight);
    for (int c = 0; c <= lastColumn; ++c) {
        for (int r = 0; r <= lastRow; ++r) {
            const double x = c * m_cardWidth + c * m_gapAcross;
            const double y = r * m_cardHeight + r * m_gapDown;
            result.emplace_back(QPointF(m_leftOffset + x, m_topOffset + y), size);
        }
    }
    return result;
}
