#pragma once

#include <QByteArray>
#include <QRectF>

// Sets the TrimBox and BleedBox of every page of a PDF file that QPdfWriter wrote, which
// has no way to set them itself. The file is not rewritten: an incremental update appended
// to it gives each page object a new version with the two boxes, so every byte written
// before stays where it was. Only the plain form the writer makes is taken (one cross
// reference table, no earlier update, pages that have no boxes yet); anything else is left
// untouched.
class PdfPageBoxes {
public:
    // trimMm and bleedMm are measured from the page's top-left corner. False, with pdf
    // unchanged, when the file is not of the form described.
    static bool add(QByteArray& pdf, const QRectF& trimMm, const QRectF& bleedMm);
};
