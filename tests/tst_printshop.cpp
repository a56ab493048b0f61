/*
 * Tests the print-shop PDF output end to end. Each job goes through PrintShopPdf::write into one
 * temporary directory and is read back with PdfProbe, pdfinfo, pdfimages and qpdf to check page
 * size, TrimBox and BleedBox, crop-mark pixels, the mirrored bleed, text placement and font
 * embedding. The lower layers are also exercised alone: CropMarks::lines geometry,
 * PdfFinish::apply on files made by QPdfWriter or corrupted by hand, and BlackInkFilter driven
 * through qpdf's tokenizer on small content streams. Expected places are stated in millimetres
 * from the page's top-left corner and turned into PDF points, whose y axis runs up from the
 * bottom, before boxes are compared.
 */
#include "TestMain.h"
#include "tst_printpdf.h"

#include "BlackInkFilter.h"
#include "CardDocument.h"
#include "CardPrinter.h"
#include "CmykTransform.h"
#include "CropMarks.h"
#include "PdfFinish.h"
#include "PrintShopPdf.h"
#include "TestTools.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_QPDFTokenizer.hh>

#include <array>
#include <cmath>
#include <functional>

// The print shop's PDF: the page round the card, the crop marks and the bleed at their
// places, the boxes read back, the texts as text, the pictures whole; velmo-print's options.
class TestPrintShop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pageAndBoxes_data();
    void pageAndBoxes();
    void cropMarksAtTheirPlaces_data();
    void cropMarksAtTheirPlaces();
    void marksStayOutsideTheBleed();
    void backgroundRunsOnMirrored();
    void textAsTextAtItsPlace();
    void picturesWholeAndOnce();
    void badBleedWritesNothing_data();
    void badBleedWritesNothing();
    void boxesOnEveryPage_data();
    void boxesOnEveryPage();
    void boxesRefused_data();
    void boxesRefused();
    void command_data();
    void command();
    void blackInk_data();
    void blackInk();
    void blackIsKOnlyInTheFile();
    void cmykInk_data();
    void cmykInk();
    void transparencyRefused_data();
    void transparencyRefused();

private:
    // Writes a job under a fresh numbered name in m_dir and returns the path, or an empty string
    // when PrintShopPdf::write fails, which the tests check before reading the file.
    QString write(const PrintJob& job, const PrintShopOptions& options = {});

    // Holds every file the tests write, for the whole run, so later checks can reopen them by
    // path.
    QTemporaryDir m_dir;
    // Counts files written through write(); incremented before use, so the first is shop1.pdf and
    // no two tests share a name.
    int m_files = 0;
};

namespace {

// 72 points to the inch over 25.4 mm to the inch, about 2.835 points a millimetre.
constexpr double pointsPerMm = 72 / 25.4;
// The card's background colour, looked for in the bleed band to show that the card's fill reaches
// the bleed edge.
const QColor cardColour(200, 220, 255);

// The shared two-text job in the card colour; tests copy it and change only what they examine.
PrintJob markedJob() {
    return twoTextJob(cardColour);
}

// A box measured in millimetres from the page's top-left corner, in PDF points.
QRectF inPoints(const QRectF& media, const QRectF& mm) {
    // PDF y grows upward, so the box's bottom in millimetres gives its lower y: on an 81 mm page a
    // trim bottom at 68 mm lands at (81 − 68) × 2.835 ≈ 36.85 points. Only the media height is
    // used, so the media box is taken to start at the origin.
    return QRectF(QPointF(mm.left() * pointsPerMm, media.height() - mm.bottom() * pointsPerMm),
                  QPointF(mm.right() * pointsPerMm, media.height() - mm.top() * pointsPerMm));
}

bool sameBox(const QRectF& a, const QRectF& b) {
    // A hundredth of a point allows for rounding in the PDF's printed numbers while still catching
    // any box that is off by a real distance.
    constexpr double tolerance = 0.01; // points
    return std::abs(a.left() - b.left()) < tolerance && std::abs(a.top() - b.top()) < tolerance &&
           std::abs(a.right() - b.right()) < tolerance &&
           std::abs(a.bottom() - b.bottom()) < tolerance;
}

// A file of the PDF writer's, 100 x 60 mm pages, drawn by draw.
QByteArray drawnPdf(const std::function<void(QPdfWriter&, QPainter&)>& draw) {
    // The writer streams into this byte array through the buffer, so no file is needed for
    // PdfFinish tests.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // ExactMatch keeps the 100 × 60 mm size instead of letting Qt snap it to a nearby standard
        // paper size.
        writer.setPageSize(
            QPageSize(QSizeF(100, 60), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        // The painter is declared after the writer, so leaving the scope ends the painter first
        // and then destroys the writer; only then does the buffer hold the finished file that is
        // returned.
        QPainter painter(&writer);
        draw(writer, painter);
    }
    return pdf;
}

QByteArray writerPdf(int pages) {
    return drawnPdf([pages](QPdfWriter& writer, QPainter& painter) {
        // Pages after the first need newPage(); each page carries the text "page N" so later
        // checks can tell pages apart and see that their content survived.
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                writer.newPage();
            painter.drawText(100, 100, QStringLiteral("page %1").arg(page));
        }
    });
}

// A content stream through a token filter.
QByteArray filtered(QPDFObjectHandle::TokenFilter& filter, const QByteArray& content) {
    Pl_Buffer out("out");
    // Bytes written to the tokenizer are split into content-stream tokens, handed to the filter,
    // and whatever the filter writes goes on to the buffer.
    Pl_QPDFTokenizer tokens("content", &filter, &out);
    tokens.write(reinterpret_cast<const unsigned char*>(content.constData()),
                 size_t(content.size()));
    // finish() flushes the last tokens through the filter; without it the tail of the stream would
    // be missing from the buffer.
    tokens.finish();
    const std::shared_ptr<Buffer> buffer = out.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                      qsizetype(buffer->getSize()));
}

// What pdfinfo complains of on stderr.
QString pdfinfoErrors(const QString& path) {
    QProcess process;
    // -box makes pdfinfo read every page box, so a malformed box shows up as a complaint on
    // stderr; an empty result means none.
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), path});
    // Waits at most a minute; if the tool is missing or hangs, whatever stderr holds so far is
    // returned.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardError());
}

// Every stream of a file, uncompressed, as qpdf's QDF form writes them: the content
// streams read as they are.
QByteArray uncompressed(const QString& path) {
    QProcess process;
    // --qdf with object streams disabled writes every object on its own with uncompressed streams,
    // and "-" sends the file to standard output.
    process.start(QStringLiteral("qpdf"),
                  {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), path,
                   QStringLiteral("-")});
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// What qpdf --check says of a file, and whether it is clean.
QString qpdfCheck(const QString& path, bool* clean) {
    QProcess process;
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    process.waitForFinished(60000);
    *clean = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Both streams are joined so a failing check can print everything qpdf said.
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// The colour operators of content streams: operands and operator, one a line.
QStringList colourOperators(const QByteArray& streams) {
    // Matches one to four numeric operands followed by a colour operator, starting at the text's
    // start or after whitespace and ending before whitespace. The lookahead does not consume the
    // trailing space, so "0 g 0 G" yields two matches. Named operands such as a pattern name are
    // not matched.
    static const QRegularExpression op(
        QStringLiteral("(?:^|\\s)((?:[-.\\d]+\\s+){1,4}(?:rg|RG|g|G|k|K|scn|SCN|sc|SC))(?=\\s)"));
    QStringList found;
    for (auto it = op.globalMatch(QString::fromLatin1(streams)); it.hasNext();)
        found << it.next().captured(1).simplified();
    return found;
}

} // namespace

void TestPrintShop::initTestCase() {
    // The checks read files back with poppler's tools; the temporary directory must also be usable
    // before any file is written.
    VELMO_NEED_TOOL(testtools::poppler);
    QVERIFY(m_dir.isValid());
}

QString TestPrintShop::write(const PrintJob& job, const PrintShopOptions& options) {
    const QString path = m_dir.filePath(QStringLiteral("shop%1.pdf").arg(++m_files));
    // On failure the path is dropped even if the writer left something behind; callers only see an
    // empty string.
    return PrintShopPdf::write(path, job, options) ? path : QString();
}

void TestPrintShop::pageAndBoxes_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<double>("bleed");
    QTest::addColumn<bool>("marks");
    QTest::addColumn<QSizeF>("trim");
    // The margin is the bleed plus 10 mm of room when crop marks are on and the bleed alone
    // without them: 3 + 10 = 13, 0 + 10 = 10, 5 + 0 = 5.
    QTest::addColumn<double>("margin"); // from the page edge to the trim edge

    QTest::newRow("3 mm and marks") << "91"
                                    << "55" << 3.0 << true << QSizeF(91, 55) << 13.0;
    QTest::newRow("no bleed, marks") << "91"
                                     << "55" << 0.0 << true << QSizeF(91, 55) << 10.0;
    QTest::newRow("5 mm, no marks") << "91"
                                    << "55" << 5.0 << false << QSizeF(91, 55) << 5.0;
    QTest::newRow("upright card") << "55"
                                  << "91" << 3.0 << true << QSizeF(55, 91) << 13.0;
    // A card width of "5" is expected to come out as the 91 mm standard width, with the usual 13
    // mm margin.
    QTest::newRow("width 5 prints 91") << "5"
                                       << "55" << 3.0 << true << QSizeF(91, 55) << 13.0;
    // 10 mm is the largest bleed accepted, giving a 20 mm margin; badBleedWritesNothing checks
    // that 10.5 is refused.
    QTest::newRow("largest bleed") << "91"
                                   << "55" << 10.0 << true << QSizeF(91, 55) << 20.0;
}

void TestPrintShop::pageAndBoxes() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(double, bleed);
    QFETCH(bool, marks);
    QFETCH(QSizeF, trim);
    QFETCH(double, margin);
    PrintJob job = markedJob();
    job.paper.cardWidth = width;
    job.paper.cardHeight = height;
    // Sheet-paper choices do not change the one card.
    job.copies = QStringLiteral("3");
    job.paper.marginLeft = QStringLiteral("7");
    const QString path = write(job, {bleed, marks});
    QVERIFY(!path.isEmpty());

    const PdfProbe pdf(path);
    QCOMPARE(pdf.pageCount(), 1);
    // Rounded up to whole points.
    const QSizeF page = pdf.pageSizeMm();
    // For the first row: 91 + 2 × 13 = 117 mm by 55 + 2 × 13 = 81 mm.
    const double pageWidth = trim.width() + 2 * margin, pageHeight = trim.height() + 2 * margin;
    // The size may only grow, and by less than one point (25.4 / 72 ≈ 0.353 mm), because the page
    // is rounded up to whole points.
    QVERIFY2(page.width() >= pageWidth - 0.001 && page.width() < pageWidth + 0.36,
             qPrintable(QString::number(page.width())));
    QVERIFY2(page.height() >= pageHeight - 0.001 && page.height() < pageHeight + 0.36,
             qPrintable(QString::number(page.height())));

    const auto found = pdfBoxes(path);
    for (const char* box : {"MediaBox", "TrimBox", "BleedBox"})
        QVERIFY2(found.count(QString::fromLatin1(box)), box);
    const QRectF media = found.at(QStringLiteral("MediaBox"));
    // The trim sits at the margin from the top-left corner; the bleed box is the trim grown by the
    // bleed on every side, e.g. 10..104 × 10..71 mm for 3 mm.
    const QRectF trimMm(QPointF(margin, margin), trim);
    QVERIFY(sameBox(found.at(QStringLiteral("TrimBox")), inPoints(media, trimMm)));
    QVERIFY(sameBox(found.at(QStringLiteral("BleedBox")),
                    inPoints(media, trimMm.adjusted(-bleed, -bleed, bleed, bleed))));
    // pdfinfo must read every box without complaint, not only PdfProbe.
    QCOMPARE(pdfinfoErrors(path), QString());
}

void TestPrintShop::cropMarksAtTheirPlaces_data() {
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<QSizeF>("trim");
    // A 91 × 55 mm card with the default 3 mm bleed and marks, so the trim starts 13 mm in from
    // the page edge.
    QTest::newRow("lying card") << false << QSizeF(91, 55);
    // The design read as a portrait card: the marks go round the 55 x 91 trim.
    QTest::newRow("portrait view") << true << QSizeF(55, 91);
}

// Read at the places a Japanese print shop looks for them, for a 91 x 55 card with 3 mm of
// bleed: the trim edge 13 mm in from the page, the bleed edge 10 mm in.
void TestPrintShop::cropMarksAtTheirPlaces() {
    QFETCH(bool, portrait);
    QFETCH(QSizeF, trim);
    PrintJob job = markedJob();
    // Only the view changes, so the same checks run with the trim's width and height swapped.
    job.portrait = portrait;
    const QString path = write(job);
    QVERIFY(!path.isEmpty());
    // At 600 dpi a pixel is about 0.042 mm, fine enough to land on or between the hairlines tested
    // below.
    constexpr int dpi = 600;
    const QImage page = PdfProbe(path).render(1, dpi);
    QVERIFY(!page.isNull());
    const auto at = [&](double x, double y) { return PdfProbe::pixelAt(page, dpi, x, y); };
    // For the lying card the trim ends at 104 mm across and 68 mm down, and its centre is at
    // (58.5, 40.5).
    const double right = 13 + trim.width(), bottom = 13 + trim.height();
    const double centreX = 13 + trim.width() / 2, centreY = 13 + trim.height() / 2;

    struct Point {
        const char* what;
        double x, y;
    };
    const Point marked[] = {
        {"top left, trim line across", 5, 13},
        {"top left, bleed line across", 5, 10},
        {"top left, trim line down", 13, 5},
        {"top left, bleed line down", 10, 5},
        {"top right, trim line across", right + 8, 13},
        {"top right, bleed line down", right + 3, 5},
        {"bottom left, trim line down", 13, bottom + 8},
        {"bottom left, bleed line across", 5, bottom + 3},
        {"bottom right, trim line across", right + 8, bottom},
        {"bottom right, trim line down", right, bottom + 8},
        {"top centre line", centreX, 3},
        {"top centre bar", centreX - 2.5, 5.5},
        {"bottom centre line", centreX, bottom + 7},
        {"left centre line", 3, centreY},
        {"left centre bar", 5.5, centreY - 2.5},
        {"right centre line", right + 7, centreY},
    };
    // Every listed point must be dark: the trim and bleed lines at each corner and the centre
    // marks on all four sides.
    for (const Point& p : marked)
        QVERIFY2(isDark(at(p.x, p.y)), p.what);

    // Points that must stay white, including the places where the other orientation's centre marks
    // would be (40.5 mm for the lying card), so marks drawn for the wrong orientation would fail.
    const Point clear[] = {
        {"between the two lines across", 5, 11.5},
        {"between the two lines down", 11.5, 5},
        {"the corner outside both", 5, 5},
        {"past the marks", 0.5, 13},
        {"beside the centre mark", 50, 3},
        {"where the card turned has its top centre mark", 13 + trim.height() / 2, 3},
        {"where the card turned has its left centre mark", 3, 13 + trim.width() / 2},
    };
    for (const Point& p : clear)
        QVERIFY2(at(p.x, p.y) == QColor(Qt::white), p.what);

    // The card colour reaches the bleed edge on every side, and stops there.
    for (const QPointF& band : {QPointF(11.5, 30), QPointF(right + 1.5, 30), QPointF(30, 11.5),
                                QPointF(30, bottom + 1.5)})
        QVERIFY(isColour(at(band.x(), band.y()), cardColour));
    // 9.5 mm is just outside the bleed edge at 10 mm, so the card colour must not reach it.
    QCOMPARE(at(9.5, 30), QColor(Qt::white));
    // bottom + 3.5 lies half a millimetre past the 3 mm bleed below the trim.
    QCOMPARE(at(30, bottom + 3.5), QColor(Qt::white));
}

void TestPrintShop::marksStayOutsideTheBleed() {
    // A 91 × 55 mm trim placed 13 mm from the page corner, tried with no bleed, the default 3 mm
    // and the largest 10 mm.
    const QRectF trim(13, 13, 91, 55);
    for (const double bleed : {0.0, 3.0, 10.0}) {
        const QRectF bleedBox = trim.adjusted(-bleed, -bleed, bleed, bleed);
        // The page is the bleed box grown by CropMarks::roomMm on each side, the room the marks
        // are drawn in.
        const QRectF page = trim.adjusted(-bleed - CropMarks::roomMm, -bleed - CropMarks::roomMm,
                                          bleed + CropMarks::roomMm, bleed + CropMarks::roomMm);
        const std::vector<QLineF> lines = CropMarks::lines(trim, bleedBox);
        // Eight lines at the corners, two at each side's centre.
        QCOMPARE(int(lines.size()), 4 * 4 + 4 * 2);
        // QRectF::contains includes the edges, so the box is shrunk by 0.001 mm; a line lying on
        // the bleed edge still counts as outside, but none may cross into the bleed.
        const QRectF inside = bleedBox.adjusted(0.001, 0.001, -0.001, -0.001);
        for (const QLineF& line : lines) {
            // Both ends and the middle are checked, so a line cannot start outside the bleed box
            // and pass through it.
            for (const QPointF& point : {line.p1(), line.center(), line.p2()})
                QVERIFY(!inside.contains(point));
            QVERIFY(page.contains(line.p1()) && page.contains(line.p2()));
            // Every mark must be longer than 4 mm, so a line cut down to almost nothing also
            // fails.
            QVERIFY(line.length() > 4);
        }
    }
}

// The background is the card's: a stripe at its left edge and one at its top stay where
// they are and show again, mirrored, in the bleed band; stretching would have moved them,
// repeating the edge pixels would have filled the whole band.
void TestPrintShop::backgroundRunsOnMirrored() {
    PrintJob job = markedJob();
    // 8 pixels a millimetre; a 2 mm red stripe on the left, 2 mm yellow along the top.
    QImage surface(91 * 8, 55 * 8, QImage::Format_RGB32);
    surface.fill(Qt::green);
    QPainter painter(&surface);
    painter.fillRect(0, 0, 16, surface.height(), Qt::red);
    // The yellow stripe is painted after the red one, so the surface's top-left 2 mm corner is
    // yellow.
    painter.fillRect(0, 0, surface.width(), 16, Qt::yellow);
    // A 2 mm blue stripe down the right edge, below the yellow one, gives the right side of the
    // bleed its own colour to mirror.
    painter.fillRect(surface.width() - 16, 16, 16, surface.height() - 16, Qt::blue);
    painter.end();
    job.surface = surface;
    const QString path = write(job);
    QVERIFY(!path.isEmpty());
    constexpr int dpi = 300;
    const QImage page = PdfProbe(path).render(1, dpi);
    const auto at = [&](double x, double y) { return PdfProbe::pixelAt(page, dpi, x, y); };
    const double y = 40, x = 50;
    QVERIFY(isColour(at(13 + 1, y), Qt::red)); // on the card
    QVERIFY(isColour(at(13 + 5, y), Qt::green));
    QVERIFY(isColour(at(13 - 1, y), Qt::red)); // its mirror in the bleed
    // 2.5 mm into the bleed mirrors 2.5 mm into the card, past the 2 mm stripe, so it must be
    // green.
    QVERIFY(isColour(at(13 - 2.5, y), Qt::green));
    QVERIFY(isColour(at(13 + 91 + 1, y), Qt::blue)); // the right edge likewise
    QVERIFY(isColour(at(13 + 91 + 2.5, y), Qt::green));
    QVERIFY(isColour(at(x, 13 + 1), Qt::yellow));
    QVERIFY(isColour(at(x, 13 - 1), Qt::yellow));
    QVERIFY(isColour(at(x, 13 - 2.5), Qt::green));
    // 1.5 mm below the bottom edge mirrors the card 1.5 mm above it, which is green.
    QVERIFY(isColour(at(x, 13 + 55 + 1.5), Qt::green));
    // The corner of the band mirrors the card's corner.
    QVERIFY(isColour(at(13 - 1, 13 - 1), Qt::yellow) || isColour(at(13 - 1, 13 - 1), Qt::red));
    // 3.5 mm outside the trim is past the 3 mm bleed, so the page stays white there.
    QCOMPARE(at(13 - 3.5, y), QColor(Qt::white));
}

// The card's texts stand where a cut card PDF has them, moved by the margin, as text in
// embedded fonts.
void TestPrintShop::textAsTextAtItsPlace() {
    PrintJob job = markedJob();
    const QString shop = write(job);
    QVERIFY(!shop.isEmpty());
    // paperKind 1 makes CardPrinter write the cut card PDF that the print-shop file is compared
    // with.
    job.paperKind = 1;
    const QString cut = m_dir.filePath(QStringLiteral("cut.pdf"));
    QVERIFY(CardPrinter::writePdf(cut, job));

    // The Latin word and the Japanese word each cover a different font, so both must be placed and
    // found as text.
    for (const QString& text : {QStringLiteral("Velmo"), QStringLiteral("名刺")}) {
        const auto onShop = PdfProbe(shop).wordCorners(text);
        const auto onCut = PdfProbe(cut).wordCorners(text);
        QCOMPARE(int(onShop.size()), 1);
        QCOMPARE(int(onCut.size()), 1);
        // Each word must sit 13 mm right and down from its place on the cut card, the default 3 mm
        // bleed plus the 10 mm room for marks, within 0.1 mm.
        QVERIFY(std::abs(onShop[0].x() - 13 - onCut[0].x()) < 0.1);
        QVERIFY(std::abs(onShop[0].y() - 13 - onCut[0].y()) < 0.1);
    }
    const QStringList fonts = PdfProbe(shop).fontLines();
    QVERIFY(!fonts.isEmpty());
    // The columns end: embedded, subset, Unicode map, object, generation.
    static const QRegularExpression columns(
        QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"));
    // captured(1) is the embedded column; every font line must say yes there.
    for (const QString& font : fonts)
        QVERIFY2(columns.match(font).captured(1) == QStringLiteral("yes"), qPrintable(font));
}

// The one-point picture at its own pixels, and the background drawn nine times but held once.
void TestPrintShop::picturesWholeAndOnce() {
    PrintJob job = markedJob();
    // 728 × 440 pixels is 8 pixels a millimetre over a 91 × 55 mm card.
    job.surface = QImage(728, 440, QImage::Format_RGB32);
    job.surface.fill(Qt::green);
    QImage picture(600, 600, QImage::Format_RGB32);
    picture.fill(Qt::red);
    placeOnePoint(job, picture, 60, 5);
    const QString path = write(job);
    QVERIFY(!path.isEmpty());
    // Exactly two image objects, the picture and the background, mean neither is stored more than
    // once however often it is drawn.
    QCOMPARE(PdfProbe(path).imageObjects(), 2);
    const QString list =
        PdfProbe::run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    // pdfimages lists each image's width and height; finding 600 × 600 and 728 × 440 shows both
    // kept their own pixels rather than being resampled.
    QVERIFY2(list.contains(QRegularExpression(QStringLiteral("\\s600\\s+600\\s"))),
             qPrintable(list));
    QVERIFY2(list.contains(QRegularExpression(QStringLiteral("\\s728\\s+440\\s"))),
             qPrintable(list));
    const QImage page = PdfProbe(path).render(1, 150);
    // At 150 dpi the page is sampled inside the picture's area, 13 mm shifted by the margin, to
    // see it drawn in red.
    QVERIFY(isColour(PdfProbe::pixelAt(page, 150, 13 + 67, 13 + 12), Qt::red));
}

void TestPrintShop::badBleedWritesNothing_data() {
    QTest::addColumn<double>("bleed");
    QTest::newRow("negative") << -1.0;
    // Just past the largest bleed of 10 mm that pageAndBoxes accepts.
    QTest::newRow("past the largest") << 10.5;
    QTest::newRow("not a number") << std::nan("");
    // HUGE_VAL is positive infinity; NaN and infinity both fail any range check written with
    // ordinary comparisons, so they get rows of their own.
    QTest::newRow("infinite") << HUGE_VAL;
}

void TestPrintShop::badBleedWritesNothing() {
    QFETCH(double, bleed);
    const QString path = m_dir.filePath(QStringLiteral("bad.pdf"));
    // The bleed is bad and marks are on; the call must fail and leave no file at the path.
    QVERIFY(!PrintShopPdf::write(path, markedJob(), {bleed, true}));
    QVERIFY(!QFile::exists(path));
}

void TestPrintShop::boxesOnEveryPage_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("boxedBefore");
    QTest::newRow("one page") << 1 << false;
    QTest::newRow("three pages") << 3 << false;
    // Finished once already: the new boxes replace the old.
    QTest::newRow("boxes set before") << 1 << true;
}

// Each page gets its boxes, which pdfinfo reads without a complaint and qpdf finds clean;
// the pages' texts stay.
void TestPrintShop::boxesOnEveryPage() {
    QFETCH(int, pages);
    QFETCH(bool, boxedBefore);
    QByteArray pdf = writerPdf(pages);
    if (boxedBefore)
        QVERIFY(PdfFinish::apply(pdf, {QRectF(1, 1, 10, 10), QRectF(0, 0, 12, 12)}));
    // Both boxes are in millimetres from the top-left corner: the bleed box reaches 3 mm past the
    // trim on every side (5 − 2, 4 − 1, 90 → 96, 50 → 56).
    const QRectF trim(5, 4, 90, 50), bleed(2, 1, 96, 56);
    // apply works on the byte array in place and returns whether it changed it.
    QVERIFY(PdfFinish::apply(pdf, {trim, bleed}));
    const QString path = m_dir.filePath(QStringLiteral("pages%1.pdf").arg(pages));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QCOMPARE(PdfProbe(path).pageCount(), pages);
    for (int page = 1; page <= pages; ++page) {
        const auto found = pdfBoxes(path, page);
        for (const char* box : {"MediaBox", "TrimBox", "BleedBox"})
            QVERIFY2(found.count(QString::fromLatin1(box)), box);
        const QRectF media = found.at(QStringLiteral("MediaBox"));
        QVERIFY(sameBox(found.at(QStringLiteral("TrimBox")), inPoints(media, trim)));
        QVERIFY(sameBox(found.at(QStringLiteral("BleedBox")), inPoints(media, bleed)));
    }
    QCOMPARE(pdfinfoErrors(path), QString());
    bool clean = false;
    const QString check = qpdfCheck(path, &clean);
    QVERIFY2(clean, qPrintable(check));
    // "page" is looked for on the last page, so that page's text must still be found once after
    // its dictionary was rewritten.
    QCOMPARE(PdfProbe(path).wordCorners(QStringLiteral("page"), pages).size(), size_t(1));
}

void TestPrintShop::boxesRefused_data() {
    QTest::addColumn<QByteArray>("pdf");
    const QByteArray good = writerPdf(1);
    QByteArray xrefElsewhere = good;
    // Putting a 1 in front of the offset after startxref, e.g. 1234 into 11234, points the reader
    // at the wrong place in the file.
    xrefElsewhere.replace("startxref\n", "startxref\n1");

    QTest::newRow("empty") << QByteArray();
    // A header and a startxref whose offset 9 leads to no cross-reference table.
    QTest::newRow("not a PDF") << QByteArray("%PDF-1.4\nstartxref\n9\n%%EOF\n");
    // Half of a good file, so the table and trailer are missing.
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("table out of reach") << xrefElsewhere;
    // The same page twice in the tree: refused, not walked once per path.
    QByteArray pageTwice = good;
    const QRegularExpressionMatch kid =
        QRegularExpression(QStringLiteral("/Kids\\s*\\[\\s*(\\d+ 0 R)"))
            .match(QString::fromLatin1(good));
    QVERIFY(kid.hasMatch());
    // Inserts a second copy of the first kid reference right after it, so the Kids array lists the
    // same page object twice.
    pageTwice.insert(kid.capturedEnd(1), " " + kid.captured(1).toLatin1());
    QTest::newRow("a page twice") << pageTwice;
    // A subsection whose numbers run past the largest int.
    QByteArray farNumbers = good;
    const qsizetype xref = farNumbers.lastIndexOf("\nxref\n");
    // Guards the layout being edited: the last table's first subsection must start with object 0.
    QVERIFY(xref > 0 && farNumbers.mid(xref + 6, 2) == "0 ");
    // Replacing the 0 with 2147483647 makes the subsection start at the largest int, so its count
    // runs past it.
    farNumbers.replace(xref + 6, 1, "2147483647");
    QTest::newRow("numbers past int") << farNumbers;
}

void TestPrintShop::boxesRefused() {
    QFETCH(QByteArray, pdf);
    const QByteArray before = pdf;
    // Every malformed input must be refused and the byte array left byte for byte as it was.
    QVERIFY(!PdfFinish::apply(pdf, {QRectF(1, 1, 10, 10), QRectF(0, 0, 12, 12), true}));
    QCOMPARE(pdf, before);
}

void TestPrintShop::command_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QSizeF>("page"); // empty: nothing written

    QTest::newRow("crop marks, 3 mm by default")
        << QStringList{"--crop-marks"} << 0 << QSizeF(117, 81);
    // 5 mm bleed with marks gives a 15 mm margin: 121 × 85 mm.
    QTest::newRow("bleed and marks")
        << QStringList{"--bleed", "5", "--crop-marks"} << 0 << QSizeF(121, 85);
    // Without marks the margin is the 2 mm bleed alone: 95 × 59 mm.
    QTest::newRow("bleed alone") << QStringList{"--bleed", "2"} << 0 << QSizeF(95, 59);
    // "3mm" is not a plain number, and 11 is past the largest bleed; both exit with status 2 and
    // write nothing.
    QTest::newRow("bleed not a number")
        << QStringList{"--bleed", "3mm", "--crop-marks"} << 2 << QSizeF();
    QTest::newRow("bleed too wide") << QStringList{"--bleed", "11"} << 2 << QSizeF();
    // No card to print: no file, as for a sheet.
    QTest::newRow("no copies") << QStringList{"--crop-marks", "--copies", "0"} << 0 << QSizeF();
}

void TestPrintShop::command() {
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QSizeF, page);
    // The design's file name holds non-ASCII characters; it is saved only once and reused by later
    // rows.
    const QString design = m_dir.filePath(QStringLiteral("山田"));
    if (!QFile::exists(design)) {
        QVERIFY(CardDocument::save(markedDesign(), design).ok);
    }
    const QString out = m_dir.filePath(QStringLiteral("command.pdf"));
    // Removed first so that its existence afterwards shows what this run wrote.
    QFile::remove(out);
    QCOMPARE(runVelmoPrint(QStringList{design, out} + options).exitCode, status);
    QCOMPARE(QFile::exists(out), !page.isEmpty());
    if (page.isEmpty())
        return;
    const PdfProbe pdf(out);
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY(std::abs(pdf.pageSizeMm().width() - page.width()) < 0.36);
    QVERIFY(std::abs(pdf.pageSizeMm().height() - page.height()) < 0.36);
    // Half the extra width is the margin, e.g. (117 − 91) / 2 = 13 mm.
    const double margin = (page.width() - 91) / 2;
    QVERIFY(pdfBoxes(out).count(QStringLiteral("TrimBox")));
    const auto corners = pdf.wordCorners(QStringLiteral("Velmo"));
    QCOMPARE(int(corners.size()), 1);
    // The word is expected 30 mm from the trim's left edge, shifted by the margin, within half a
    // millimetre.
    QVERIFY(std::abs(corners[0].x() - margin - 30) < 0.5);
}

void TestPrintShop::blackInk_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("fill") << QByteArray("0 0 0 rg") << QByteArray("0 g");
    QTest::newRow("stroke") << QByteArray("0 0 0 RG") << QByteArray("0 G");
    // All three operands are zero, however written, so "0.0 .000 -0" counts as black.
    QTest::newRow("written as reals") << QByteArray("0.0 .000 -0 rg") << QByteArray("0 g");
    QTest::newRow("between operators") << QByteArray("q\n1 w\n0 0 0 RG\n0 0 m 5 5 l S\nQ\n")
                                       << QByteArray("q\n1 w\n0 G\n0 0 m 5 5 l S\nQ\n");
    QTest::newRow("twice on a line") << QByteArray("0 0 0 rg 0 0 0 RG") << QByteArray("0 g 0 G");
    QTest::newRow("grey stays") << QByteArray("0.5 0.5 0.5 rg") << QByteArray("0.5 0.5 0.5 rg");
    QTest::newRow("red stays") << QByteArray("1 0 0 rg") << QByteArray("1 0 0 rg");
    // 0.004 is not zero, so nearly black is left alone.
    QTest::newRow("nearly black stays") << QByteArray("0 0 0.004 rg") << QByteArray("0 0 0.004 rg");
    QTest::newRow("CMYK stays") << QByteArray("0 0 0 1 k") << QByteArray("0 0 0 1 k");
    // rg takes three operands; four mean it is not an RGB black to replace.
    QTest::newRow("one operand more stays") << QByteArray("0 0 0 0 rg") << QByteArray("0 0 0 0 rg");
    QTest::newRow("the words in a text stay")
        << QByteArray("BT (0 0 0 rg) Tj ET") << QByteArray("BT (0 0 0 rg) Tj ET");
    QTest::newRow("an inline image's bytes stay")
        << QByteArray("BI /W 8 /H 1 /BPC 8 /CS /G ID 0 0 0 rg EI Q")
        << QByteArray("BI /W 8 /H 1 /BPC 8 /CS /G ID 0 0 0 rg EI Q");
    // The writer's own form: its RGB space named once, colours set in it.
    QTest::newRow("named RGB space")
        << QByteArray("/CSp cs 0 0 0 scn") << QByteArray("/CSp cs 0 g");
    QTest::newRow("named space, red after black")
        << QByteArray("/CSp CS 0 0 0 SCN 1 0 0 SCN") << QByteArray("/CSp CS 0 G /CSp CS 1 0 0 SCN");
    QTest::newRow("black twice") << QByteArray("/CSp cs 0 0 0 scn 0 0 0 scn")
                                 << QByteArray("/CSp cs 0 g 0 g");
    QTest::newRow("Q brings the space back")
        << QByteArray("/CSp cs q 0 0 0 scn Q 1 0 0 scn") << QByteArray("/CSp cs q 0 g Q 1 0 0 scn");
    QTest::newRow("gray kept into q") << QByteArray("/CSp cs 0 0 0 scn q 0 0 1 scn Q")
                                      << QByteArray("/CSp cs 0 g q /CSp cs 0 0 1 scn Q");
    QTest::newRow("fill and stroke apart") << QByteArray("/CSp cs /CSp CS 0 0 0 scn 0 0 1 SCN")
                                           << QByteArray("/CSp cs /CSp CS 0 g 0 0 1 SCN");
    QTest::newRow("a space not RGB stays")
        << QByteArray("/Lab1 cs 0 0 0 scn") << QByteArray("/Lab1 cs 0 0 0 scn");
    QTest::newRow("a pattern stays")
        << QByteArray("/PCSp cs /P1 scn") << QByteArray("/PCSp cs /P1 scn");
    // Nested past what is followed: the space is set again and the rest passes.
    QByteArray deep = "/CSp cs 0 0 0 scn " + QByteArray("q ").repeated(65) + "0 0 0 scn";
    QTest::newRow("nested too deep")
        << deep << "/CSp cs 0 g " + QByteArray("q ").repeated(64) + "/CSp cs q 0 0 0 scn";
}

// The filter alone, on content streams: only RGB black is set again, as gray.
void TestPrintShop::blackInk() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    // "/CSp" is the only space name the filter treats as RGB.
    BlackInkFilter filter({"/CSp"});
    QCOMPARE(filtered(filter, content), expected);
}

// The print shop's page read back: black text and the crop marks in gray 0, no RGB black
// anywhere; a coloured text keeps its colour; every text still found, in embedded fonts.
void TestPrintShop::blackIsKOnlyInTheFile() {
    PrintJob job = markedJob();
    // The third item becomes a red text at 10, 45 mm, to show colours other than black are kept.
    job.items[2].text = QStringLiteral("赤字");
    job.items[2].left = 10;
    job.items[2].top = 45;
    job.items[2].style.colour = QColor(255, 0, 0);
    const QString path = write(job);
    QVERIFY(!path.isEmpty());
    const QByteArray streams = uncompressed(path);
    QVERIFY(!streams.isEmpty());
    const QStringList colours = colourOperators(streams);
    const QString all = colours.join(u'|');
    // None of the four RGB-black forms may remain anywhere in the uncompressed streams.
    for (const char* rgbBlack : {"0 0 0 rg", "0 0 0 RG", "0 0 0 scn", "0 0 0 SCN"})
        QVERIFY2(!colours.contains(QLatin1String(rgbBlack)), qPrintable(all));
    QVERIFY2(colours.contains(QStringLiteral("0 g")), qPrintable(all)); // the texts
    QVERIFY2(colours.contains(QStringLiteral("0 G")), qPrintable(all)); // the marks
    // The red text keeps its colour, set in the named RGB space.
    QVERIFY2(colours.contains(QStringLiteral("1 0 0 scn")), qPrintable(all));
    for (const QString& text :
         {QStringLiteral("Velmo"), QStringLiteral("名刺"), QStringLiteral("赤字")})
        QCOMPARE(int(PdfProbe(path).wordCorners(text).size()), 1);
    // Each font line must have yes in the embedded column, the first of the three yes-or-no
    // columns.
    for (const QString& font : PdfProbe(path).fontLines())
        QVERIFY2(font.contains(QRegularExpression(
                     QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"))),
                 qPrintable(font));
    bool clean = false;
    const QString check = qpdfCheck(path, &clean);
    QVERIFY2(clean, qPrintable(check));

    // Drawn as before: the red text red, the black one black.
    constexpr int dpi = 300;
    const QImage page = PdfProbe(path).render(1, dpi);
    for (const PdfProbe::Word& word : PdfProbe(path).words()) {
        const QColor expected =
            word.text == QStringLiteral("赤字") ? QColor(Qt::red) : QColor(Qt::black);
        int inked = 0;
        // Samples each word's box on a 0.05 mm grid; at 300 dpi a pixel is about 0.085 mm, so each
        // pixel is hit about once or twice.
        for (double x = word.boxMm.left(); x < word.boxMm.right(); x += 0.05) {
            for (double y = word.boxMm.top(); y < word.boxMm.bottom(); y += 0.05)
                inked += isColour(PdfProbe::pixelAt(page, dpi, x, y), expected) ? 1 : 0;
        }
        // More than 20 samples in the expected colour shows the word is drawn in it, not merely
        // present as text.
        QVERIFY2(inked > 20, qPrintable(word.text));
    }
}

void TestPrintShop::cmykInk_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("converted");
    // The stand-in transform gives r g b as c m y with k 0.5, so the order shows.
    QTest::newRow("fill") << QByteArray("0.25 0.5 1 rg") << QByteArray("0.25 0.5 1 0.5 k") << true;
    QTest::newRow("stroke") << QByteArray("1 0 0 RG") << QByteArray("1 0 0 0.5 K") << true;
    QTest::newRow("black is black ink alone")
        << QByteArray("0 0 0 rg 0.0 .000 -0 RG") << QByteArray("0 0 0 1 k 0 0 0 1 K") << true;
    QTest::newRow("between operators")
        << QByteArray("q\n1 w\n0 0 0 RG\n0 0 m 5 5 l S\nQ\n")
        << QByteArray("q\n1 w\n0 0 0 1 K\n0 0 m 5 5 l S\nQ\n") << true;
    // The writer's own form: its RGB space named once, colours set in it.
    QTest::newRow("named RGB space")
        << QByteArray("/CSp cs 1 0 0 scn") << QByteArray("0 0 0 1 k 1 0 0 0.5 k") << true;
    QTest::newRow("named space, stroke")
        << QByteArray("/CSp CS 0 0 0 SCN") << QByteArray("0 0 0 1 K 0 0 0 1 K") << true;
    QTest::newRow("Q brings the space back")
        << QByteArray("/CSp cs q /Lab1 cs 0 0 0 scn Q 1 0 0 scn")
        << QByteArray("0 0 0 1 k q /Lab1 cs 0 0 0 scn Q 1 0 0 0.5 k") << true;
    QTest::newRow("gray and CMYK stay")
        << QByteArray("0.5 g 0 0 0 1 K") << QByteArray("0.5 g 0 0 0 1 K") << true;
    QTest::newRow("a text's words stay")
        << QByteArray("BT (0 0 0 rg) Tj ET") << QByteArray("BT (0 0 0 rg) Tj ET") << true;
    // Two operands to rg cannot be converted: the tokens pass as they are and failed() reports it.
    QTest::newRow("a wrong count is told") << QByteArray("0 0 rg") << QByteArray("0 0 rg") << false;
    QTest::newRow("an RGB inline picture is told")
        << QByteArray("BI /W 1 /H 1 /BPC 8 /CS /RGB ID abc EI")
        << QByteArray("BI /W 1 /H 1 /BPC 8 /CS /RGB ID abc EI") << false;
}

// The filter in CMYK mode, on content streams: every RGB colour set again in CMYK.
void TestPrintShop::cmykInk() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    QFETCH(bool, converted);
    // The transform passes r, g and b through as c, m and y with k at 0.5, so each converted
    // operand shows where it came from.
    BlackInkFilter filter({"/CSp"}, [](double r, double g, double b) {
        return std::array<double, 4>{r, g, b, 0.5};
    });
    QCOMPARE(filtered(filter, content), expected);
    // converted is the opposite of failed(): true rows must convert without any failure.
    QCOMPARE(!filter.failed(), converted);
}

void TestPrintShop::transparencyRefused_data() {
    QTest::addColumn<QByteArray>("pdf");
    // A half-transparent red image becomes a picture with a soft mask in the PDF.
    QImage soft(20, 20, QImage::Format_ARGB32);
    soft.fill(qRgba(255, 0, 0, 128));
    QTest::newRow("a picture with a soft mask") << drawnPdf(
        [&](QPdfWriter&, QPainter& p) { p.drawImage(QRectF(100, 100, 500, 500), soft); });
    // An alpha of 100 makes the blue fill see-through.
    QTest::newRow("a see-through fill") << drawnPdf(
        [](QPdfWriter&, QPainter& p) { p.fillRect(100, 100, 500, 500, QColor(0, 0, 255, 100)); });
    QTest::newRow("a gradient") << drawnPdf([](QPdfWriter&, QPainter& p) {
        QLinearGradient across(0, 0, 500, 0);
        across.setColorAt(0, Qt::red);
        across.setColorAt(1, Qt::blue);
        p.fillRect(100, 100, 500, 500, across);
    });
}

// What cannot be made PDF/X-1a is refused whole, and the file is left as the writer made it.
void TestPrintShop::transparencyRefused() {
    QFETCH(QByteArray, pdf);
    // Loads the CMYK transform; the test needs one, since passing it to PdfFinish is what calls
    // for CMYK output.
    const auto cmyk = CmykTransform::load();
    QVERIFY(cmyk);
    const QByteArray before = pdf;
    PdfFinish::Options options;
    options.cmyk = cmyk.get();
    // apply must refuse every row and leave the byte array exactly as QPdfWriter wrote it.
    QVERIFY(!PdfFinish::apply(pdf, options));
    QCOMPARE(pdf, before);
}

VELMO_TEST_MAIN(TestPrintShop)
#include "tst_printshop.moc"
