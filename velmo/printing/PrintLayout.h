#pragma once

#include "PrintJob.h"

#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <vector>

// Where everything of a printout goes, in millimetres from the top-left corner of the
// printer's drawable area; no device involved, so the rules can be checked directly.
// Values the printing routine keeps in single precision are floats here too, so the
// results match to the last digit.
class PrintLayout {
public:
    // The part of the one-point image that lies on the card: it runs from cutLeft to
    // visibleRight across the displayed image and from cutTop to visibleBottom down it,
    // and sits at (shiftX, shiftY) on the card. All 0 when the image is not printed.
    struct VisiblePart {
        float cutLeft = 0;
        float cutTop = 0;
        float shiftX = 0;
        float shiftY = 0;
        float visibleRight = 0;
        float visibleBottom = 0;
        bool operator==(const VisiblePart&) const = default;
    };

    // How to draw the one-point image on one card: the rectangle of the natural-size
    // picture in its pixels, and where it goes relative to the card's top-left corner.
    struct PictureCut {
        QRectF sourcePixels;
        QRectF targetMm;
    };

    // Where the pages go. A printer cannot print the edge of a cut card, so cut cards are
    // laid out from inside it; a PDF page has no such edge and takes the card as it is.
    enum class Output { Printer, Pdf };

    explicit PrintLayout(const PrintJob& job, Output output = Output::Printer);

    bool cutPaper() const { return m_cutPaper; }
    // The printers' paper code of A4.
    static constexpr int a4PaperCode = 9;
    // The printer's paper code: A4 for sheet paper, the cut paper code otherwise.
    int paperCode() const { return m_paperCode; }
    // Portrait for sheets and for a cut card turned to read upright, landscape for a cut
    // card read as it lies (the 55 x 91 mm paper turned).
    QPageLayout::Orientation orientation() const;
    // The design is read as a portrait card (PrintJob::portrait).
    bool portrait() const { return m_portrait; }
    // The cut card's page shows the card turned a quarter turn clockwise. A label sheet
    // keeps the cards as they lie on it, which is how it is cut.
    bool turned() const { return m_portrait && m_cutPaper; }
    float leftOffset() const { return m_leftOffset; }
    float topOffset() const { return m_topOffset; }
    bool frame() const { return m_frame; }
    std::int16_t rowCount() const { return m_rowCount; }
    int copies() const { return m_copies; }
    double cardWidth() const { return m_cardWidth; }
    double cardHeight() const { return m_cardHeight; }
    const VisiblePart& visiblePart() const { return m_visible; }

    // The box filled with the card colour on every page, for a drawable area of pageMm.
    QRectF fillRect(const QSizeF& pageMm) const;
    // Every card of a page, in drawing order: the left column top to bottom, then the right.
    // A turned card's rectangle is the portrait one it fills on the page.
    std::vector<QRectF> cards() const;
    // Maps the card's own millimetres (the landscape card, from its top-left corner) onto
    // the rectangle it fills on the page: as they are, or turned a quarter turn clockwise,
    // the card's x running down the page and its y from right to left.
    static QTransform cardOnPage(const QRectF& placed, bool turned);
    // How many cards() holds, without making them.
    int cardsPerSheet() const;
    // Empty when the one-point image is not printed or nothing of it lies on the card.
    const std::optional<PictureCut>& pictureCut() const { return m_pictureCut; }

private:
    int lastRow() const;
    int lastColumn() const;

    bool m_cutPaper = false;
    bool m_portrait = false;
    int m_paperKind = 0;
    int m_paperCode = 0;
    float m_leftOffset = 0;
    float m_topOffset = 0;
    bool m_frame = false;
    std::int16_t m_rowCount = 0;
    int m_copies = 0;
    double m_cardWidth = 0;
    double m_cardHeight = 0;
    double m_gapAcross = 0;
    double m_gapDown = 0;
    bool m_testPrint = false;
    VisiblePart m_visible;
    std::optional<PictureCut> m_pictureCut;
};
