/*
 * Prints PrintJob values to PDF files, either through a QPrinter and PrinterOutput::printCards or
 * through CardPrinter::writePdf, then reads them back with PdfProbe and checks where words, fills
 * and pictures land, in page millimetres. Most tests start from markedJob, which puts the word
 * "Velmo" at a known spot on every card. They print the job with print and compare the probed word
 * corners or the rendered pixel colours with positions worked out from the drawable area's
 * top-left plus card steps of 91 by 55 mm. print takes each file name from the shared m_files
 * counter, so every call writes a new file in the temporary directory. Two tests build their job
 * from a CardDesign through printjob::fromDesign, find the cards with PrintLayout, and set the
 * screen resolution to 96 dpi while they run.
 */
#include "TestMain.h"
#include "TestPictures.h"
#include "tst_printpdf.h"

#include "CardDesign.h"
#include "CardPrinter.h"
#include "PrintJobBuilder.h"
#include "PrintLayout.h"
#include "PrinterOutput.h"
#include "Screen.h"
#include "TestTools.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

// Printouts as PDF files, read back by position: the grid, the copies, the test print,
// the colour fill, the pictures and the frame.
class TestPrintOutput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sheetGrid_data();
    void sheetGrid();
    void cutPaper();
    void cutCardAsPdf();
    void testPrintFill();
    void frame_data();
    void frame();
    void pictures();
    void onePointCutAtCardEdge();
    void noCopies();
    void threeBytePicturesPrintAlike_data();
    void threeBytePicturesPrintAlike();
    void fittedBackgroundAtPrintResolution();
    void transparentLogoOverCard_data();
    void transparentLogoOverCard();

private:
    // A job whose only text is item 0, "Velmo" in 10 pt DejaVu Sans at itemLeft, itemTop; the
    // tests search for that word to find each card.
    static PrintJob markedJob();
    // Prints the job to a PDF through QPrinter (or the PDF writer); the drawable area in
    // page millimetres comes back in area.
    QString print(const PrintJob& job, bool viaWriter = false, QRectF* area = nullptr);

    QTemporaryDir m_dir;
    // Raised before each print, so that out1.pdf, out2.pdf and so on never overwrite one another
    // within a run.
    int m_files = 0;
};

namespace {

const QString marker = QStringLiteral("Velmo");
// Resolution at which pages are rendered for pixel checks, passed to both render and pixelAt so
// that their millimetre conversions agree.
constexpr int dpi = 100;
// Millimetre offsets of the marker inside its card; expected word positions add them to each
// card's corner.
constexpr double itemLeft = 10;
constexpr double itemTop = 20;

// Inclusive absolute tolerance: near(10.3, 10, 0.3) holds.
bool near(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

} // namespace

void TestPrintOutput::initTestCase() {
    VELMO_NEED_TOOL(testtools::poppler);
    QVERIFY(m_dir.isValid());
}

PrintJob TestPrintOutput::markedJob() {
    PrintJob job;
    job.items[0].text = marker;
    job.items[0].style.fontName = QStringLiteral("DejaVu Sans");
    job.items[0].style.pointSize = 10;
    job.items[0].left = itemLeft;
    job.items[0].top = itemTop;
    return job;
}

QString TestPrintOutput::print(const PrintJob& job, bool viaWriter, QRectF* area) {
    // Pre-increment makes the first file out1.pdf.
    const QString path = m_dir.filePath(QStringLiteral("out%1.pdf").arg(++m_files));
    if (viaWriter) {
        if (!CardPrinter::writePdf(path, job))
            return {};
        // The writer's area is the whole page from (0, 0): a 210 x 297 mm sheet, or the card-sized
        // page when paperKind is nonzero. No printer margin is subtracted.
        if (area)
            *area =
                QRectF(QPointF(0, 0),
                       CardPrinter::pdfPageSize(job.paperKind != 0).size(QPageSize::Millimeter));
        return path;
    }
    // HighResolution keeps the device's resolution high, so that positions read back from the PDF
    // are not coarsened.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // A false result yields an empty path, which callers test or hand to PdfProbe. When nothing is
    // printed the path still comes back, as noCopies relies on.
    if (!PrinterOutput::printCards(printer, job))
        return {};
    // The paint rectangle excludes the printer's unprintable margins, so its top-left is the
    // origin of the first card.
    if (area)
        *area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    return path;
}

void TestPrintOutput::sheetGrid_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<bool>("viaWriter");
    QTest::addColumn<int>("printedRows");
    QTest::addColumn<double>("cardWidth");
    // Each row gives the requested width, rows and copies, then the rows and the card width the
    // printout is expected to show.
    QTest::newRow("defaults") << "91"
                              << "5"
                              << "1" << false << 5 << 91.0;
    // Zero and negative row counts both still print one row.
    QTest::newRow("rows 0") << "91"
                            << "0"
                            << "1" << false << 1 << 91.0;
    QTest::newRow("rows -3") << "91"
                             << "-3"
                             << "1" << false << 1 << 91.0;
    // The rows 2.5 and 3.5 are expected to print 2 and 4 rows respectively.
    QTest::newRow("rows 2.5") << "91"
                              << "2.5"
                              << "1" << false << 2 << 91.0;
    QTest::newRow("rows 3.5") << "91"
                              << "3.5"
                              << "1" << false << 4 << 91.0;
    // A width of 5 mm is expected to print at the full 91 mm.
    QTest::newRow("width 5 prints 91") << "5"
                                       << "2"
                                       << "1" << false << 2 << 91.0;
    QTest::newRow("width 80") << "80"
                              << "2"
                              << "1" << false << 2 << 80.0;
    QTest::newRow("3 copies") << "91"
                              << "5"
                              << "3" << false << 5 << 91.0;
    // The same grid through CardPrinter::writePdf, with two copies, so two pages.
    QTest::newRow("pdf writer") << "91"
                                << "5"
                                << "2" << true << 5 << 91.0;
}

void TestPrintOutput::sheetGrid() {
    QFETCH(QString, width);
    QFETCH(QString, rows);
    QFETCH(QString, copies);
    QFETCH(bool, viaWriter);
    QFETCH(int, printedRows);
    QFETCH(double, cardWidth);
    PrintJob job = markedJob();
    job.paper.cardWidth = width;
    job.paper.rows = rows;
    job.copies = copies;
    QRectF area;
    const QString path = print(job, viaWriter, &area);
    const QPointF origin = area.topLeft();
    QVERIFY(!path.isEmpty());
    const PdfProbe pdf(path);
    // Each copy fills one A4 sheet, so the page count equals the number of copies.
    const int pages = copies.toInt();
    QCOMPARE(pdf.pageCount(), pages);
    QVERIFY(near(pdf.pageSizeMm().width(), 210, 0.5));
    QVERIFY(near(pdf.pageSizeMm().height(), 297, 0.5));
    for (int page = 1; page <= pages; ++page) {
        const std::vector<QPointF> corners = pdf.wordCorners(marker, page);
        // Two columns of printedRows cards each carry one marker.
        QCOMPARE(int(corners.size()), 2 * printedRows);
        for (int c = 0; c < 2; ++c) {
            for (int r = 0; r < printedRows; ++r) {
                // The corners are indexed column-major: all rows of column 0, then all rows of
                // column 1.
                const QPointF at = corners.at(c * printedRows + r);
                // Worked example, defaults, c = 1 and r = 2: want = origin + (91 + 10, 110 + 20) =
                // origin + (101, 130).
                const QPointF want = origin + QPointF(c * cardWidth + itemLeft, r * 55 + itemTop);
                // The vertical tolerance of 1 mm is looser than the horizontal 0.3 mm.
                QVERIFY2(near(at.x(), want.x(), 0.3) && near(at.y(), want.y(), 1.0),
                         qPrintable(QStringLiteral("page %1 card %2,%3 at %4,%5, want %6,%7")
                                        .arg(page)
                                        .arg(c)
                                        .arg(r)
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(want.x())
                                        .arg(want.y())));
            }
        }
    }
}

void TestPrintOutput::cutPaper() {
    PrintJob job = markedJob();
    job.paperKind = 1;
    job.cutPaperCode = QStringLiteral("300");
    job.copies = QStringLiteral("3");
    job.paper.rows = QStringLiteral("5");
    job.paper.marginLeft = QStringLiteral("1");
    job.paper.marginTop = QStringLiteral("0.5");
    // The card colour is set here so that the fill check at the end of this test has something to
    // find.
    job.cardColour = QColor(255, 255, 0);
    QRectF area;
    const PdfProbe pdf(print(job, false, &area));
    const QPointF origin = area.topLeft();
    QCOMPARE(pdf.pageCount(), 3);
    // The 55 x 91 mm card, turned to landscape.
    QVERIFY(near(pdf.pageSizeMm().width(), 91, 0.5));
    QVERIFY(near(pdf.pageSizeMm().height(), 55, 0.5));
    for (int page = 1; page <= 3; ++page) {
        const std::vector<QPointF> corners = pdf.wordCorners(marker, page);
        QCOMPARE(int(corners.size()), 1);
        // The expected x is the origin plus the 1 mm margin, less 2.3, plus itemLeft: origin.x +
        // 8.7. The expected y is origin.y + 0.5 − 2.4 + 20 = origin.y + 18.1.
        QVERIFY(near(corners[0].x(), origin.x() + 1 - 2.3 + itemLeft, 0.3));
        QVERIFY(near(corners[0].y(), origin.y() + 0.5 - 2.4 + itemTop, 1.0));
    }
    // The whole drawable area takes the card colour.
    const QImage page = pdf.render(2, dpi);
    // Half a millimetre inside the top-left and bottom-right corners of the drawable area, on page
    // 2.
    for (QPointF at : {area.topLeft() + QPointF(0.5, 0.5), area.bottomRight() - QPointF(0.5, 0.5)})
        QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, at.x(), at.y()), QColor(255, 255, 0)));
}

// Cut cards through the PDF writer: the margins shift the whole card on a 91 mm wide page.
void TestPrintOutput::cutCardAsPdf() {
    // A card-sized background, blue with a green strip along its left edge.
    QImage surface(344, 208, QImage::Format_RGB32);
    surface.fill(Qt::blue);
    QPainter(&surface).fillRect(0, 0, 8, 208, Qt::green);
    // Margin 0 puts the card flush with the page; margin 1.5 leaves a strip of card colour above
    // and to the left of it.
    for (const QString& margin : {QStringLiteral("0"), QStringLiteral("1.5")}) {
        PrintJob job = markedJob();
        job.paperKind = 1;
        job.paper.marginLeft = margin;
        job.paper.marginTop = margin;
        job.cardColour = QColor(255, 255, 0);
        job.surface = surface;
        const PdfProbe pdf(print(job, true));
        QVERIFY(near(pdf.pageSizeMm().width(), 91, 0.5));
        const double m = margin.toDouble();
        // No allowance for a printer's edge: the card sits at the margins on the page.
        const std::vector<QPointF> corners = pdf.wordCorners(marker);
        QCOMPARE(int(corners.size()), 1);
        QVERIFY2(near(corners[0].x(), m + itemLeft, 0.3) && near(corners[0].y(), m + itemTop, 1.0),
                 qPrintable(QStringLiteral("at %1,%2").arg(corners[0].x()).arg(corners[0].y())));
        const QImage page = pdf.render(1, 300);
        // The 8-pixel strip spans 8 / 344 × 91 ≈ 2.1 mm, so m + 0.5 lies inside it and m + 3 lies
        // past it.
        QVERIFY(isColour(PdfProbe::pixelAt(page, 300, m + 0.5, m + 27), Qt::green));
        QVERIFY(isColour(PdfProbe::pixelAt(page, 300, m + 3, m + 27), Qt::blue));
        // The page's bottom-right corner falls inside the card's blue background, whichever margin
        // is used.
        QVERIFY(isColour(PdfProbe::pixelAt(page, 300, 90.7, 54.7), Qt::blue));
        // With a margin, the strip outside the card shows the card colour and not the background.
        if (m > 0)
            QVERIFY(isColour(PdfProbe::pixelAt(page, 300, m - 0.3, m - 0.3), job.cardColour));
    }
}

void TestPrintOutput::testPrintFill() {
    PrintJob job = markedJob();
    job.testPrint = true;
    job.paper.gapDown = QStringLiteral("10");
    job.copies = QStringLiteral("2");
    job.cardColour = QColor(0, 160, 255);
    QRectF area;
    const PdfProbe pdf(print(job, false, &area));
    // Two copies give two pages.
    QCOMPARE(pdf.pageCount(), 2);
    // A test print has only the first row: two markers, one per column.
    QCOMPARE(int(pdf.wordCorners(marker, 2).size()), 2);
    const QImage page = pdf.render(2, dpi);
    const double y = area.top();
    // Filled across the page down to half the gap below the first row (55 + 5 mm).
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, area.right() - 0.5, y + 30), job.cardColour));
    // With rows 55 mm high and a 10 mm gap, the fill stops at 55 + 5 = 60 mm: coloured at 59 and
    // white at 61.
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, 100, y + 59), job.cardColour));
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, 100, y + 61), Qt::white));
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, 100, y + 200), Qt::white));

    job.testPrint = false;
    const PdfProbe whole(print(job, false, &area));
    const QImage full = whole.render(1, dpi);
    // Without the test print, the whole drawable area: the gaps and below the last row too.
    QVERIFY(isColour(PdfProbe::pixelAt(full, dpi, 100, area.top() + 60), job.cardColour));
    QVERIFY(isColour(PdfProbe::pixelAt(full, dpi, 100, area.bottom() - 0.5), job.cardColour));
    // Five rows in two columns, so ten markers.
    QCOMPARE(int(whole.wordCorners(marker).size()), 10);
}

// Each row gives the paper kind, whether the frame is ticked, and whether a dark line is expected
// at the card's bottom edge.
void TestPrintOutput::frame_data() {
    QTest::addColumn<int>("paperKind");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("sheet, ticked") << 0 << true << true;
    QTest::newRow("sheet, not ticked") << 0 << false << false;
    // On cut paper a ticked frame is not expected to be drawn.
    QTest::newRow("cut, ticked") << 1 << true << false;
}

void TestPrintOutput::frame() {
    QFETCH(int, paperKind);
    QFETCH(bool, ticked);
    QFETCH(bool, drawn);
    PrintJob job;
    job.paperKind = paperKind;
    job.frame = ticked;
    QRectF area;
    const PdfProbe pdf(print(job, true, &area));
    const QImage page = pdf.render(1, 300);
    // The darkest pixel across the card's bottom edge, at several places along it; a cut
    // card's edge is the page's.
    const double pageBottom = page.height() * 25.4 / 300;
    // Begins at white (255) and keeps the lowest HSV value found along the scan.
    int darkest = 255;
    for (double x : {20.0, 40.0, 60.0}) {
        // The scan covers 55 ± 0.4 mm in steps of 0.05 mm, stopping at the page's rendered bottom,
        // so a 55 mm cut page is not sampled past its edge.
        for (double dy = -0.4; dy <= 0.4 && 55 + dy < pageBottom; dy += 0.05) {
            const QColor c = PdfProbe::pixelAt(page, 300, x, 55 + dy);
            QVERIFY(c.isValid());
            darkest = std::min(darkest, c.value());
        }
    }
    // Only a pixel darker than mid-grey counts as a drawn frame.
    QCOMPARE(darkest < 128, drawn);
}

// The background and the one-point picture are each stored once in the PDF, however many cards
// draw them, and both fonts are embedded.
void TestPrintOutput::pictures() {
    // Background: left half green, right half blue; one-point picture: red.
    QImage surface(400, 240, QImage::Format_RGB32);
    surface.fill(Qt::green);
    QPainter(&surface).fillRect(200, 0, 200, 240, Qt::blue);
    QImage picture(60, 60, QImage::Format_RGB32);
    picture.fill(Qt::red);

    PrintJob job = markedJob();
    job.items[1].text = QStringLiteral("名刺");
    job.items[1].style.fontName = QStringLiteral("IPAGothic");
    job.items[1].style.pointSize = 12;
    job.items[1].left = 50;
    job.items[1].top = 40;
    job.surface = surface;
    placeOnePoint(job, picture, 30, 5);
    job.copies = QStringLiteral("3");
    QRectF area;
    const QString path = print(job, false, &area);
    const QPointF origin = area.topLeft();
    const PdfProbe pdf(path);
    QCOMPARE(pdf.pageCount(), 3);
    // Thirty cards, two pictures.
    QCOMPARE(pdf.imageObjects(), 2);
    // Both fonts are embedded, as subsets: a whole DejaVu Sans alone is over 700 KB.
    QCOMPARE(pdf.fontLines().size(), 2);
    QVERIFY2(QFileInfo(path).size() < 200 * 1024,
             qPrintable(QString::number(QFileInfo(path).size())));

    const QImage page = pdf.render(3, dpi);
    // Sample cards: top-left, the left card of the fourth row (3 × 55 = 165), and the right card
    // of the fifth row (4 × 55 = 220).
    for (QPointF card : {QPointF(0, 0), QPointF(0, 165), QPointF(91, 220)}) {
        const QPointF at = origin + card;
        QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, at.x() + 10, at.y() + 50), Qt::green));
        QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, at.x() + 80, at.y() + 50), Qt::blue));
        // At 37 mm the red one-point picture covers the background; at 47 mm the blue background
        // shows.
        QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, at.x() + 37, at.y() + 12), Qt::red));
        QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, at.x() + 47, at.y() + 12), Qt::blue));
    }

    // Once the one-point picture is hidden, only the background image is stored, and the
    // background shows where the picture was.
    job.onePoint.shown = false;
    const PdfProbe hidden(print(job, false, &area));
    QCOMPARE(hidden.imageObjects(), 1);
    const QImage plain = hidden.render(1, dpi);
    QVERIFY(isColour(PdfProbe::pixelAt(plain, dpi, origin.x() + 37, origin.y() + 12), Qt::green));
}

// A one-point picture overhanging a card's edge is clipped to that card and never spills into a
// neighbour.
void TestPrintOutput::onePointCutAtCardEdge() {
    // A 20 x 20 mm picture in four quadrants: red, green / yellow, blue.
    QImage picture(80, 80, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        p.fillRect(0, 0, 40, 40, Qt::red);
        p.fillRect(40, 0, 40, 40, Qt::green);
        p.fillRect(0, 40, 40, 40, Qt::yellow);
        p.fillRect(40, 40, 40, 40, Qt::blue);
    }
    PrintJob job;
    job.paper.rows = QStringLiteral("2");
    // 80 pixels across 20 mm, so each quadrant measures 10 mm.
    job.onePoint.picture = picture;
    job.onePoint.naturalMm = QSizeF(20, 20);
    job.onePoint.width = 20;
    job.onePoint.height = 20;
    job.onePoint.path = QStringLiteral("/p/velmOPic");
    job.onePoint.shown = true;
    job.onePoint.scale = QStringLiteral("1");

    // Over the left and top edges: only the blue quadrant lies on the card, at its corner.
    job.onePoint.left = -10;
    // Placed at (−10, −10), the red, green and yellow quadrants fall off the card; blue covers its
    // first 10 × 10 mm.
    job.onePoint.top = -10;
    QRectF area;
    QImage page = PdfProbe(print(job, false, &area)).render(1, dpi);
    const QPointF origin = area.topLeft();
    // This card has neighbours both to its left and above it, so any spill over either edge would
    // show.
    const QPointF right = origin + QPointF(91, 55); // second row of the right column
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, right.x() + 5, right.y() + 5), Qt::blue));
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, right.x() + 12, right.y() + 5), Qt::white));
    // Nothing reaches into the card to the left or the one above.
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, right.x() - 3, right.y() + 5), Qt::white));
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, right.x() + 5, right.y() - 3), Qt::white));

    // Over the right edge: the left half up to the edge, nothing in the next card.
    job.onePoint.left = 81;
    // The picture spans 81 to 101 mm, and the card ends at 91 mm, so only the left column, red
    // from 5 to 15 mm and yellow from 15 to 25 mm, lies on it.
    job.onePoint.top = 5;
    page = PdfProbe(print(job, false, &area)).render(1, dpi);
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, origin.x() + 85, origin.y() + 10), Qt::red));
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, origin.x() + 90, origin.y() + 22), Qt::yellow));
    // At 93 mm the point is 2 mm into the next card, which must stay white.
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, origin.x() + 93, origin.y() + 10), Qt::white));
    // The next card's own copy of the picture sits 91 mm further right.
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, origin.x() + 91 + 85, origin.y() + 10), Qt::red));
}

void TestPrintOutput::noCopies() {
    PrintJob job = markedJob();
    // With zero copies both routes succeed and return a path, but no file is created.
    job.copies = QStringLiteral("0");
    const QString viaPrinter = print(job);
    QVERIFY(!viaPrinter.isEmpty());
    QVERIFY(!QFileInfo::exists(viaPrinter));
    const QString viaWriter = print(job, true);
    QVERIFY(!viaWriter.isEmpty());
    QVERIFY(!QFileInfo::exists(viaWriter));
}

void TestPrintOutput::threeBytePicturesPrintAlike_data() {
    QTest::addColumn<QPointF>("at");
    QTest::newRow("wholly on the card") << QPointF(30, 5);
    // Negative x puts the picture partly off the card's left edge, so it is printed from a cut of
    // the image.
    QTest::newRow("cut at the card's edges") << QPointF(-12, 40);
}

// A large BMP is loaded at 3 bytes a pixel; printed, it must be the same as at 4.
void TestPrintOutput::threeBytePicturesPrintAlike() {
    QFETCH(QPointF, at);
    QImage picture = pattern(300, 200);
    PrintJob job = markedJob();
    job.onePoint.naturalMm = QSizeF(30, 20);
    job.onePoint.left = float(at.x());
    job.onePoint.top = float(at.y());
    job.onePoint.width = 30;
    job.onePoint.height = 20;
    job.onePoint.path = QStringLiteral("/p/velmOPic");
    job.onePoint.shown = true;
    job.onePoint.scale = QStringLiteral("1");
    job.onePoint.picture = picture;
    const PdfProbe wide(print(job, true));
    // The same pixels at 3 bytes each must give the same number of stored images and a render
    // identical pixel for pixel at 150 dpi.
    job.onePoint.picture = picture.convertToFormat(QImage::Format_RGB888);
    const PdfProbe compact(print(job, true));
    QCOMPARE(compact.imageObjects(), wide.imageObjects());
    QCOMPARE(compact.render(1, 150), wide.render(1, 150));
}

// A card-sized 300-dpi background: fitted to the card it prints from its full-resolution
// master at 300 dpi; without the tick from the screen's surface at about 95 dpi, as
// before.
void TestPrintOutput::fittedBackgroundAtPrintResolution() {
    // At 96 dpi, the unfitted background is expected at 340 x 204 pixels, about 95 ppi on the
    // card.
    screen::overrideDotsPerInch(96);
    CardDesign design;
    // 1075 x 650 pixels is about 91 x 55 mm at 300 dpi; the left half is green and the right half
    // blue.
    QImage picture(1075, 650, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QPainter(&picture).fillRect(538, 0, 537, 650, Qt::blue);
    design.setBackgroundShown(true);
    design.setBackgroundPicture(picture);

    struct Case {
        bool fitted;
        QSize size;
        int ppi;
    };
    for (const Case& c : {Case{false, {340, 204}, 95}, Case{true, {1075, 650}, 300}}) {
        design.setBackgroundFitted(c.fitted);
        const PrintJob job = printjob::fromDesign(design, {});
        const QString path = print(job, true);
        const std::vector<PdfProbe::Image> images = PdfProbe(path).images();
        // Ten cards on the sheet, each drawing the picture once.
        QCOMPARE(images.size(), size_t(10)); // one picture, drawn on each card
        for (const PdfProbe::Image& image : images) {
            QCOMPARE(QSize(image.width, image.height), c.size);
            QVERIFY2(near(image.xPpi, c.ppi, 3) && near(image.yPpi, c.ppi, 3),
                     qPrintable(QStringLiteral("%1 x %2 ppi").arg(image.xPpi).arg(image.yPpi)));
        }
        // Fitted, the whole picture covers the card: its blue half at the card's right,
        // where the surface shows only the picture's green top-left.
        const QRectF card = PrintLayout(job, PrintLayout::Output::Pdf).cards().front();
        const QImage page = PdfProbe(path).render(1, dpi);
        const QColor right = PdfProbe::pixelAt(page, dpi, card.right() - 3, card.center().y());
        // Unfitted, the surface holds only the picture's top-left, which is green, so a point 3 mm
        // inside the card's right edge shows green; fitted, it shows blue.
        QVERIFY(isColour(right, c.fitted ? QColor(Qt::blue) : QColor(Qt::green)));
    }
    screen::overrideDotsPerInch(0);
}

// A transparent logo lies on the card's colour: no grey or white box round it. The same
// picture not kept transparent prints over white, as before.
void TestPrintOutput::transparentLogoOverCard_data() {
    QTest::addColumn<QColor>("ink");
    QTest::newRow("red") << QColor(200, 0, 0);
    // Black on transparency is no hard-edged black-and-white picture: its holes show the
    // card.
    QTest::newRow("black") << QColor(Qt::black);
}

void TestPrintOutput::transparentLogoOverCard() {
    QFETCH(QColor, ink);
    screen::overrideDotsPerInch(96);
    const QColor card(255, 230, 120);
    // A 60 x 60 pixel image, transparent except for a 20 x 20 square of ink at its centre (pixels
    // 20 to 40).
    QImage logo(60, 60, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter(&logo).fillRect(20, 20, 20, 20, ink);
    CardDesign design;
    design.setCardColour(card);
    design.setOnePointShown(1);
    // The third argument says whether the transparency is kept; the same picture is printed both
    // ways.
    for (const bool kept : {true, false}) {
        design.setOnePointPicture(QStringLiteral("/p/velmOPic"), logo, kept);
        design.setOnePointPosition(20, 10);
        const PrintJob job = printjob::fromDesign(design, {});
        const QString path = print(job, true);
        const QRectF first = PrintLayout(job, PrintLayout::Output::Pdf).cards().front();
        const QPointF corner = first.topLeft() + design.onePointRectMm().topLeft();
        const QSizeF size = design.onePointSizeMm();
        const QImage page = PdfProbe(path).render(1, dpi);
        // A tenth of the way in corresponds to pixel 6 of 60, which lies in the transparent border
        // outside the ink square.
        const QColor edge = PdfProbe::pixelAt(page, dpi, corner.x() + size.width() / 10,
                                              corner.y() + size.height() / 10);
        const QColor middle = PdfProbe::pixelAt(page, dpi, corner.x() + size.width() / 2,
                                                corner.y() + size.height() / 2);
        QVERIFY(isColour(middle, ink));
        // Kept transparent, the border shows the card colour; otherwise it prints white.
        QVERIFY2(isColour(edge, kept ? card : QColor(Qt::white)), qPrintable(edge.name()));
    }
    screen::overrideDotsPerInch(0);
}

VELMO_TEST_MAIN(TestPrintOutput)
#include "tst_printoutput.moc"
