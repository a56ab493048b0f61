#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

struct DesignContent;
struct PrintJob;

// Reads a PDF file back with the poppler tools: pages, page size, word boxes, pixels
// and embedded pictures. All lengths in millimetres.
class PdfProbe {
public:
    struct Word {
        int page = 0;
        QString text;
        QRectF boxMm;
    };

    explicit PdfProbe(const QString& path);

    // True when the poppler tools are installed.
    static bool available();

    int pageCount() const;
    QSizeF pageSizeMm() const;
    std::vector<Word> words() const;
    // The top-left corners of every occurrence of a word, sorted by page, x, then y.
    std::vector<QPointF> wordCorners(const QString& text, int page = 1) const;
    // One page rendered at dpi dots per inch.
    QImage render(int page, int dpi) const;
    // The colour of a rendered page at a point in millimetres.
    static QColor pixelAt(const QImage& page, int dpi, double xMm, double yMm);
    // The picture objects the file holds (each stored once however often it is drawn).
    int imageObjects() const;
    // The pictures as drawn, from pdfimages -list: size in pixels, resolution on the page,
    // and whether it is a picture or the transparency (soft mask) of one.
    struct Image {
        QString type;
        int width = 0;
        int height = 0;
        int xPpi = 0;
        int yPpi = 0;
    };
    std::vector<Image> images() const;
    // The names of the embedded fonts, and whether each one is a subset.
    QStringList fontLines() const;

    static QString run(const QString& program, const QStringList& arguments);

private:
    QString m_path;
};

// velmo-print, built beside the tests, run to its end; under the locale given (LANG and
// LC_ALL) when not empty.
struct ToolRun {
    int exitCode = -1; // -1: it did not finish, or crashed
    QByteArray output;
    QString errors;
};
ToolRun runVelmoPrint(const QStringList& arguments, const QString& locale = {});

// Whether a rendered colour is the one expected, within what anti-aliasing and JPEG
// compression change.
bool isColour(const QColor& c, const QColor& expected);

// Whether a rendered colour is dark enough to be a printed line.
bool isDark(const QColor& c);

// The page boxes pdfinfo reads for one page, in PDF points: name (MediaBox, TrimBox, ...)
// -> the box from (x0, y0) to (x1, y1).
std::map<QString, QRectF> pdfBoxes(const QString& path, int page = 1);

// A card of two texts in the card colour given: "Velmo" in DejaVu Sans 10 pt at 10, 20 mm
// and "名刺" at 10, 35 mm.
PrintJob twoTextJob(const QColor& cardColour);

// A design whose only text is item ① "Velmo" in DejaVu Sans at 30, 30 mm: what a test
// finds again in the PDF with pdftotext.
DesignContent markedDesign();

// The job's one-point picture, shown 15 x 15 mm at scale 1 with its corner at left, top.
void placeOnePoint(PrintJob& job, const QImage& picture, float left, float top);
