#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

class CmykTransform;

// The last touches to a PDF file the PDF writer made, which it has no way to make itself:
// TrimBox and BleedBox on every page, pure black set as black ink alone, and on request the
// whole file made PDF/X-1a (PdfX1a). The file is
// read and written again with libqpdf; only the form the writer makes is taken (no repair
// of a damaged file), anything else is refused and left as it was.
class PdfFinish {
public:
    struct Options {
        // Measured from the page's top-left corner; empty rectangles add no box.
        QRectF trimMm;
        QRectF bleedMm;
        // RGB black becomes DeviceGray 0 in every content stream (BlackInkFilter).
        bool blackAsK = false;
        // When given, the file becomes PDF/X-1a:2001 in this CMYK, black ink alone for pure
        // black, with title as its Info title; blackAsK is then moot.
        const CmykTransform* cmyk = nullptr;
        QString title = {};
    };

    // False, with pdf unchanged, when the file cannot be read as described.
    static bool apply(QByteArray& pdf, const Options& options);
};
