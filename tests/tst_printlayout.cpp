/*
 * Checks, one QTest slot at a time, how PrintLayout turns a PrintJob into page geometry: paper
 * code and orientation, the grid of 91 x 55 mm cards moved by margins and gaps, the fill area of a
 * test print, how row and copy counts are read, and the part of the one-point picture that lands
 * on the card. Each slot builds a fresh PrintJob, sets only the fields it is about, and compares
 * the layout's answers with numbers worked out by hand. smallCardSize goes through
 * printjob::prepare first, as printing does, so the layout sees the sizes the design is typed over
 * with. The last two slots test PrinterPapers, which picks paper codes out of a driver's list of
 * sizes.
 */
#include "TestMain.h"

#include "CardDesign.h"
#include "PrintLayout.h"
#include "PrintPreparation.h"
#include "PrinterPapers.h"

#include <QTest>

// Registered so QTest data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(PrintLayout::Output)
Q_DECLARE_METATYPE(PrintLayout::VisiblePart)
Q_DECLARE_METATYPE(std::vector<PrinterPapers::Paper>)

// The geometry of a printout: paper, offsets, grid, fill, visible part of the one-point
// image, and the paper codes of a driver's list.
class TestPrintLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultSheetGrid();
    void cutPaper_data();
    void cutPaper();
    void rows_data();
    void rows();
    void copies_data();
    void copies();
    void testPrintFill();
    void smallCardSize_data();
    void smallCardSize();
    void visiblePart_data();
    void visiblePart();
    void pictureCut();
    void cutCardCode_data();
    void cutCardCode();
    void paperCodes();
};

void TestPrintLayout::defaultSheetGrid() {
    PrintJob job;
    const PrintLayout layout(job);
    QCOMPARE(layout.paperCode(), 9);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    // Cards come column by column: all five rows of the left column at x 0, then the right column
    // at x 91, each row 55 mm below the last.
    std::vector<QRectF> expected;
    for (double x : {0.0, 91.0})
        for (double y : {0.0, 55.0, 110.0, 165.0, 220.0})
            expected.emplace_back(x, y, 91, 55);
    QCOMPARE(layout.cards(), expected);
    // Without a test print the fill covers the whole page it is given.
    QCOMPARE(layout.fillRect(QSizeF(210, 297)), QRectF(0, 0, 210, 297));

    job.paper.gapAcross = QStringLiteral("3");
    job.paper.gapDown = QStringLiteral("2.5");
    job.paper.marginLeft = QStringLiteral("-1.5");
    job.paper.marginTop = QStringLiteral("12");
    job.paper.rows = QStringLiteral("2");
    // Margins move the whole grid and gaps widen each step: columns are 91 + 3 = 94 mm apart, so
    // the right one starts at -1.5 + 94 = 92.5; rows are 55 + 2.5 = 57.5 apart, so the second
    // starts at 12 + 57.5 = 69.5.
    const PrintLayout shifted(job);
    QCOMPARE(
        shifted.cards(),
        (std::vector<QRectF>{
            {-1.5, 12, 91, 55}, {-1.5, 69.5, 91, 55}, {92.5, 12, 91, 55}, {92.5, 69.5, 91, 55}}));
}

void TestPrintLayout::cutPaper_data() {
    QTest::addColumn<PrintLayout::Output>("output");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    // Worked out in double, kept in single precision.
    QTest::newRow("printer: inside the card's edge")
        << PrintLayout::Output::Printer << static_cast<float>(1.1 - 2.3)
        << static_cast<float>(0.3 - 2.4);
    // For a PDF the margins are taken as they stand.
    QTest::newRow("pdf: on the page") << PrintLayout::Output::Pdf << 1.1f << 0.3f;
}

// Cut paper (paperKind 1) takes the typed paper code, turns the page landscape, drops the frame
// and the five rows, and lays a single card at the offsets.
void TestPrintLayout::cutPaper() {
    QFETCH(PrintLayout::Output, output);
    QFETCH(float, left);
    QFETCH(float, top);
    PrintJob job;
    job.paperKind = 1;
    job.cutPaperCode = QStringLiteral("258");
    job.frame = true;
    job.paper.rows = QStringLiteral("5");
    job.paper.marginLeft = QStringLiteral("1.1");
    job.paper.marginTop = QStringLiteral("0.3");
    const PrintLayout layout(job, output);
    QVERIFY(layout.cutPaper());
    QCOMPARE(layout.paperCode(), 258);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QVERIFY(!layout.frame());
    QCOMPARE(layout.rowCount(), std::int16_t(1));
    // For the printer row the offsets are 1.1 - 2.3 = -1.2 and 0.3 - 2.4 = -2.1, so the card
    // starts left of and above the page's origin.
    QCOMPARE(layout.leftOffset(), left);
    QCOMPARE(layout.topOffset(), top);
    QCOMPARE(layout.cards().size(), size_t(1));
    QCOMPARE(layout.cards().front(), QRectF(left, top, 91, 55));
}

// Rows are read as a number rounded half to even; anything below one, not a number, or beyond 16
// bits gives one row, and blanks inside are dropped, so " 1 2" reads as 12.
void TestPrintLayout::rows_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("printed");
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("-3") << "-3" << 1;
    QTest::newRow("2.5 to even") << "2.5" << 2;
    QTest::newRow("3.5 to even") << "3.5" << 4;
    QTest::newRow("not a number") << "abc" << 1;
    QTest::newRow("too large for 16 bits") << "40000" << 1;
    QTest::newRow("blanks inside") << " 1 2" << 12;
}

void TestPrintLayout::rows() {
    QFETCH(QString, rows);
    QFETCH(int, printed);
    PrintJob job;
    job.paper.rows = rows;
    // The default job has two columns, so there are twice as many cards as rows and index printed
    // is the first card of the right column.
    const std::vector<QRectF> cards = PrintLayout(job).cards();
    QCOMPARE(int(cards.size()), 2 * printed);
    QCOMPARE(cards.at(printed).topLeft(), QPointF(91, 0)); // right column starts again at the top
}

// Copies also round half to even ("2.5" gives 2), but an empty, zero or too large count gives no
// pages rather than one.
void TestPrintLayout::copies_data() {
    QTest::addColumn<QString>("copies");
    QTest::addColumn<int>("pages");
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("2.5") << "2.5" << 2;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("too large") << "99999" << 0;
}

void TestPrintLayout::copies() {
    QFETCH(QString, copies);
    QFETCH(int, pages);
    PrintJob job;
    job.copies = copies;
    QCOMPARE(PrintLayout(job).copies(), pages);
}

void TestPrintLayout::testPrintFill() {
    PrintJob job;
    job.testPrint = true;
    job.paper.gapDown = QStringLiteral("10");
    job.paper.marginTop = QStringLiteral("4");
    const PrintLayout layout(job);
    // A test print lays only the top row, here at the 4 mm top margin.
    QCOMPARE(layout.cards(), (std::vector<QRectF>{{0, 4, 91, 55}, {91, 4, 91, 55}}));
    // Half way down the gap below the first row.
    QCOMPARE(layout.fillRect(QSizeF(210, 297)), QRectF(0, 0, 210, 4 + 55 + 5));
}

// newWidth and newHeight are what the field is typed over with; empty means it keeps what was
// entered. "x" is not a number and 9.99 is below 10, so both are replaced; exactly 10 is kept.
void TestPrintLayout::smallCardSize_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("newWidth");
    QTest::addColumn<QString>("newHeight");
    QTest::addColumn<QSizeF>("card");
    QTest::newRow("width 5") << "5"
                             << "55"
                             << "91"
                             << "" << QSizeF(91, 55);
    QTest::newRow("empty height") << "80"
                                  << ""
                                  << ""
                                  << "55" << QSizeF(80, 55);
    QTest::newRow("both") << "x"
                          << "9.99"
                          << "91"
                          << "55" << QSizeF(91, 55);
    QTest::newRow("10 stays") << "10"
                              << "10"
                              << ""
                              << "" << QSizeF(10, 10);
}

// Printing prepares the design first: a side below 10 mm is typed over as 91 or 55, and
// the layout takes the card at that size.
void TestPrintLayout::smallCardSize() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, newWidth);
    QFETCH(QString, newHeight);
    QFETCH(QSizeF, card);
    CardDesign design;
    design.setPaperText(PaperFields::Field::CardWidth, width);
    design.setPaperText(PaperFields::Field::CardHeight, height);
    const std::vector<PrintJob> jobs = printjob::prepare(design, {});
    QCOMPARE(jobs.size(), size_t(1));
    QCOMPARE(jobs[0].paper.cardWidth, newWidth.isEmpty() ? width : newWidth);
    QCOMPARE(jobs[0].paper.cardHeight, newHeight.isEmpty() ? height : newHeight);
    QCOMPARE(PrintLayout(jobs[0]).cards().back().size(), card);
}

// cutLeft and cutTop are how far the image hangs off the canvas's left and top, shiftX and shiftY
// where its visible part starts on the canvas, and visibleRight and visibleBottom where that part
// ends, measured from the image's own left and top: an image 20 wide at 80 ends at 91 - 80 = 11,
// one 200 wide at -5 ends at 91 + 5 = 96.
void TestPrintLayout::visiblePart_data() {
    using V = PrintLayout::VisiblePart;
    QTest::addColumn<QRectF>("image");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("path");
    QTest::addColumn<V>("expected");
    // Canvas 91 x 55.
    QTest::newRow("inside") << QRectF(10, 5, 20, 15) << true << "p" << V{0, 0, 10, 5, 20, 15};
    QTest::newRow("out left and top")
        << QRectF(-4, -6, 20, 15) << true << "p" << V{4, 6, 0, 0, 20, 15};
    QTest::newRow("out right and bottom")
        << QRectF(80, 50, 20, 15) << true << "p" << V{0, 0, 80, 50, 11, 5};
    QTest::newRow("larger than the card")
        << QRectF(-5, -5, 200, 100) << true << "p" << V{5, 5, 0, 0, 96, 60};
    QTest::newRow("not ticked") << QRectF(10, 5, 20, 15) << false << "p" << V{};
    QTest::newRow("no path") << QRectF(10, 5, 20, 15) << true << "" << V{};
}

void TestPrintLayout::visiblePart() {
    QFETCH(QRectF, image);
    QFETCH(bool, shown);
    QFETCH(QString, path);
    QFETCH(PrintLayout::VisiblePart, expected);
    PrintJob job;
    job.onePoint.left = image.left();
    job.onePoint.top = image.top();
    job.onePoint.width = image.width();
    job.onePoint.height = image.height();
    job.onePoint.shown = shown;
    job.onePoint.path = path;
    job.onePoint.scale = QStringLiteral("1");
    // A picture is always set, so only the ticked flag and the path decide whether a visible part
    // and a cut are made.
    job.onePoint.picture = QImage(100, 100, QImage::Format_RGB32);
    const PrintLayout layout(job);
    const PrintLayout::VisiblePart& v = layout.visiblePart();
    QCOMPARE(v.cutLeft, expected.cutLeft);
    QCOMPARE(v.cutTop, expected.cutTop);
    QCOMPARE(v.shiftX, expected.shiftX);
    QCOMPARE(v.shiftY, expected.shiftY);
    QCOMPARE(v.visibleRight, expected.visibleRight);
    QCOMPARE(v.visibleBottom, expected.visibleBottom);
    // A picture cut exists only when the image is ticked and has a path.
    QCOMPARE(layout.pictureCut().has_value(), shown && !path.isEmpty());
}

void TestPrintLayout::pictureCut() {
    // A 100 x 50 pixel picture of 20 x 10 mm shown at twice its size, 40 x 20 mm, hanging
    // 10 mm over the left edge and 5 mm over the bottom of a 91 x 55 canvas.
    PrintJob job;
    job.onePoint.picture = QImage(100, 50, QImage::Format_RGB32);
    job.onePoint.naturalMm = QSizeF(20, 10);
    job.onePoint.left = -10;
    job.onePoint.top = 40;
    job.onePoint.width = 40;
    job.onePoint.height = 20;
    job.onePoint.path = QStringLiteral("/x/velmOPic");
    job.onePoint.shown = true;
    job.onePoint.scale = QStringLiteral("2");
    auto cut = PrintLayout(job).pictureCut();
    QVERIFY(cut);
    // From 10 mm / 2 = 5 mm = 25 px across; 30 mm / 2 = 15 mm = 75 px wide; 15 mm / 2 = 7.5
    // mm = 37.5 px high.
    QCOMPARE(cut->sourcePixels, QRectF(25, 0, 75, 37.5));
    // The target is the picture's 40 x 20 mm box clipped to the canvas: across, -10 to 30 becomes
    // 0 to 30; down, 40 to 60 becomes 40 to 55.
    QCOMPARE(cut->targetMm, QRectF(0, 40, 30, 15));

    // A scale that is not a number gives no cut.
    job.onePoint.scale = QStringLiteral("倍");
    QVERIFY(!PrintLayout(job).pictureCut());
    job.onePoint.scale = QStringLiteral("2");
    job.onePoint.left = -50; // wholly off the card: nothing to draw
    QVERIFY(!PrintLayout(job).pictureCut());
}

// cutCardCode looks for a portrait 55 x 91 mm size in the list: 0.4 mm off still matches, 0.6 mm
// off does not, the same size listed landscape does not, and when several match the last one in
// the list is taken; -1 marks no match.
void TestPrintLayout::cutCardCode_data() {
    using Papers = std::vector<PrinterPapers::Paper>;
    QTest::addColumn<Papers>("papers");
    QTest::addColumn<int>("code");
    QTest::newRow("none") << Papers{{9, {210, 297}}, {11, {148, 210}}} << -1;
    QTest::newRow("rounded to points") << Papers{{9, {210, 297}}, {257, {55.03, 91.02}}} << 257;
    QTest::newRow("two cards, last wins")
        << Papers{{300, {55, 91}}, {9, {210, 297}}, {258, {55.4, 90.6}}} << 258;
    QTest::newRow("landscape listing is not the card") << Papers{{259, {91, 55}}} << -1;
    QTest::newRow("too far off") << Papers{{260, {55.6, 91}}} << -1;
}

void TestPrintLayout::cutCardCode() {
    QFETCH(std::vector<PrinterPapers::Paper>, papers);
    QFETCH(int, code);
    QCOMPARE(PrinterPapers::cutCardCode(papers).value_or(-1), code);
}

void TestPrintLayout::paperCodes() {
    // A4 gives 9, the code the default sheet layout uses; a custom 55 x 91 mm size gives 260.
    QCOMPARE(PrinterPapers::codeOf(QPageSize(QPageSize::A4), 3), 9);
    const QPageSize card(QSizeF(55, 91), QPageSize::Millimeter, QStringLiteral("card"));
    QCOMPARE(PrinterPapers::codeOf(card, 4), 260);
}

VELMO_TEST_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
