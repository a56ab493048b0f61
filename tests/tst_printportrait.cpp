#include "TestMain.h"
#include "tst_printpdf.h"

#include "CardDesign.h"
#include "CardDocument.h"
#include "CardPrinter.h"
#include "DesignLoader.h"
#include "MergeList.h"
#include "PrintPreparation.h"
#include "PrintShopPdf.h"
#include "PrinterOutput.h"
#include "TestTools.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>

// A vertical card read as a portrait card: the print shop's page, the cut card as PDF and
// on a printer come out upright, the card turned a quarter turn clockwise; label sheets
// keep the card as it lies on them; velmo-print --portrait prints what the design prints.
class TestPrintPortrait : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void textTurned_data();
    void textTurned();
    void printShopBoxes_data();
    void printShopBoxes();
    void backgroundTurnedAndMirrored();
    void labelSheetsKeepTheirLayout();
    void velmoPrintAsTheDesign_data();
    void velmoPrintAsTheDesign();
    void listOfPeopleTurned();

private:
    QString path(const QString& name);

    QTemporaryDir m_dir;
    int m_files = 0;
};

namespace {

const QColor cardColour(200, 220, 255);
constexpr double pointsPerMm = 72 / 25.4;

PrintJob markedJob() {
    return twoTextJob(cardColour);
}

using Writer = std::function<bool(const QString& path, const PrintJob& job)>;

bool viaPrinter(const QString& path, const PrintJob& job) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // A printer that prints to the paper's edge: the drawable area is the page.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return PrinterOutput::printCards(printer, job);
}

QString boxText(const QRectF& r) {
    return QStringLiteral("%1,%2 %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool near(const QRectF& a, const QRectF& b, double tolerance) {
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
           std::abs(a.right() - b.right()) <= tolerance &&
           std::abs(a.bottom() - b.bottom()) <= tolerance;
}

QRectF wordBox(const QString& pdf, const QString& text, int page = 1) {
    QRectF found;
    int count = 0;
    for (const PdfProbe::Word& word : PdfProbe(pdf).words())
        if (word.page == page && word.text == text) {
            found = word.boxMm;
            ++count;
        }
    return count == 1 ? found : QRectF();
}

} // namespace

void TestPrintPortrait::initTestCase() {
    VELMO_NEED_TOOL(testtools::poppler);
    QVERIFY(m_dir.isValid());
}

QString TestPrintPortrait::path(const QString& name) {
    return m_dir.filePath(QStringLiteral("%1-%2.pdf").arg(name).arg(++m_files));
}

void TestPrintPortrait::textTurned_data() {
    QTest::addColumn<bool>("cut");
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QPointF>("corner"); // the card's top-left corner on the page, mm
    QTest::addColumn<QSizeF>("portraitPage");

    const auto shop = [](PrintShopOptions options) {
        return Writer([options](const QString& path, const PrintJob& job) {
            return PrintShopPdf::write(path, job, options);
        });
    };
    QTest::newRow("print shop, marks")
        << false << shop({3, true}) << QPointF(13, 13) << QSizeF(81, 117);
    QTest::newRow("print shop, bleed alone")
        << false << shop({3, false}) << QPointF(3, 3) << QSizeF(61, 97);
    QTest::newRow("cut card PDF") << true << Writer([](const QString& path, const PrintJob& job) {
        return CardPrinter::writePdf(path, job);
    }) << QPointF(2, 1.5) << QSizeF(55, 91);
    // The printer's allowance for the card's edge, counted in the page as it is read.
    QTest::newRow("cut card on a printer")
        << true << Writer(viaPrinter) << QPointF(2 - 2.3, 1.5 - 2.4) << QSizeF(55, 91);
}

// Each text's box on the portrait page is its box on the landscape page turned a quarter
// turn clockwise about the card: the card's x runs down the page, its y right to left.
void TestPrintPortrait::textTurned() {
    QFETCH(bool, cut);
    QFETCH(Writer, writer);
    QFETCH(QPointF, corner);
    QFETCH(QSizeF, portraitPage);
    PrintJob job = markedJob();
    if (cut) {
        job.paperKind = 1;
        job.cutPaperCode = QStringLiteral("300");
        job.paper.marginLeft = QStringLiteral("2");
        job.paper.marginTop = QStringLiteral("1.5");
    }
    const QString landscape = path(QStringLiteral("landscape"));
    QVERIFY(writer(landscape, job));
    job.portrait = true;
    const QString portrait = path(QStringLiteral("portrait"));
    QVERIFY(writer(portrait, job));

    const QSizeF page = PdfProbe(portrait).pageSizeMm();
    QVERIFY2(std::abs(page.width() - portraitPage.width()) < 0.36 &&
                 std::abs(page.height() - portraitPage.height()) < 0.36,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    const QSizeF flat = PdfProbe(landscape).pageSizeMm();
    QVERIFY(std::abs(flat.width() - portraitPage.height()) < 0.36);

    constexpr double cardHeight = 55;
    for (const QString& text : {QStringLiteral("Velmo"), QStringLiteral("名刺")}) {
        const QRectF lying = wordBox(landscape, text);
        QVERIFY2(!lying.isEmpty(), qPrintable(text));
        const QRectF onCard = lying.translated(-corner);
        const QRectF want = QRectF(QPointF(cardHeight - onCard.bottom(), onCard.left()),
                                   QPointF(cardHeight - onCard.top(), onCard.right()))
                                .translated(corner);
        const QRectF upright = wordBox(portrait, text);
        QVERIFY2(near(upright, want, 0.3),
                 qPrintable(text + QStringLiteral(": at ") + boxText(upright) +
                            QStringLiteral(", want ") + boxText(want)));
    }
}

void TestPrintPortrait::printShopBoxes_data() {
    QTest::addColumn<double>("bleed");
    QTest::addColumn<bool>("marks");
    QTest::addColumn<double>("margin"); // from the page edge to the trim edge
    QTest::newRow("3 mm and marks") << 3.0 << true << 13.0;
    QTest::newRow("5 mm, no marks") << 5.0 << false << 5.0;
    QTest::newRow("no bleed, marks") << 0.0 << true << 10.0;
}

// The boxes of the portrait card: a 55 x 91 trim on an upright page, the bleed round it.
void TestPrintPortrait::printShopBoxes() {
    QFETCH(double, bleed);
    QFETCH(bool, marks);
    QFETCH(double, margin);
    PrintJob job = markedJob();
    job.portrait = true;
    const QString pdf = path(QStringLiteral("boxes"));
    QVERIFY(PrintShopPdf::write(pdf, job, {bleed, marks}));
    const auto found = pdfBoxes(pdf);
    for (const char* box : {"MediaBox", "TrimBox", "BleedBox"})
        QVERIFY2(found.count(QString::fromLatin1(box)), box);
    const QRectF media = found.at(QStringLiteral("MediaBox"));
    const QRectF trim = found.at(QStringLiteral("TrimBox"));
    const QRectF bleedBox = found.at(QStringLiteral("BleedBox"));
    const auto mm = [](double points) { return points / pointsPerMm; };
    QVERIFY2(std::abs(mm(media.width()) - (55 + 2 * margin)) < 0.36, qPrintable(boxText(media)));
    QVERIFY2(std::abs(mm(media.height()) - (91 + 2 * margin)) < 0.36, qPrintable(boxText(media)));
    // PDF points run up from the bottom; the page's spare fraction lies right and below.
    const QRectF wantTrim(
        QPointF(margin * pointsPerMm, media.height() - (margin + 91) * pointsPerMm),
        QSizeF(55 * pointsPerMm, 91 * pointsPerMm));
    QVERIFY2(near(trim, wantTrim, 0.01), qPrintable(boxText(trim)));
    const double out = bleed * pointsPerMm;
    QVERIFY2(near(bleedBox, trim.adjusted(-out, -out, out, out), 0.01),
             qPrintable(boxText(bleedBox)));
}

// The card's left edge runs along the top of the portrait page, its top edge down the
// right side, its right edge along the bottom; each shows mirrored in the bleed band.
void TestPrintPortrait::backgroundTurnedAndMirrored() {
    PrintJob job = markedJob();
    job.portrait = true;
    // 8 pixels a millimetre: 2 mm red on the left, yellow along the top, blue on the right.
    QImage surface(91 * 8, 55 * 8, QImage::Format_RGB32);
    surface.fill(Qt::green);
    QPainter painter(&surface);
    painter.fillRect(0, 16, 16, surface.height() - 16, Qt::red);
    painter.fillRect(0, 0, surface.width(), 16, Qt::yellow);
    painter.fillRect(surface.width() - 16, 16, 16, surface.height() - 16, Qt::blue);
    painter.end();
    job.surface = surface;
    const QString pdf = path(QStringLiteral("background"));
    QVERIFY(PrintShopPdf::write(pdf, job, {}));
    constexpr int dpi = 300;
    const QImage page = PdfProbe(pdf).render(1, dpi);
    const auto at = [&](double x, double y) { return PdfProbe::pixelAt(page, dpi, x, y); };
    const double right = 13 + 55, bottom = 13 + 91, x = 30, y = 60;
    QVERIFY(isColour(at(x, 13 + 1), Qt::red));
    QVERIFY(isColour(at(x, 13 - 1), Qt::red));
    QVERIFY(isColour(at(x, 13 + 5), Qt::green));
    QVERIFY(isColour(at(right - 1, y), Qt::yellow));
    QVERIFY(isColour(at(right + 1, y), Qt::yellow));
    QVERIFY(isColour(at(right - 5, y), Qt::green));
    QVERIFY(isColour(at(x, bottom - 1), Qt::blue));
    QVERIFY(isColour(at(x, bottom + 1), Qt::blue));
    QVERIFY(isColour(at(13 + 1, y), Qt::green));
}

// A label sheet is cut as the cards lie on it: the view changes nothing of its page.
void TestPrintPortrait::labelSheetsKeepTheirLayout() {
    PrintJob job = markedJob();
    job.paper.rows = QStringLiteral("3");
    const QString lying = path(QStringLiteral("sheet"));
    QVERIFY(CardPrinter::writePdf(lying, job));
    job.portrait = true;
    const QString read = path(QStringLiteral("sheet-portrait"));
    QVERIFY(CardPrinter::writePdf(read, job));
    const QString printed = path(QStringLiteral("sheet-printer"));
    QVERIFY(viaPrinter(printed, job));

    QCOMPARE(PdfProbe(read).pageSizeMm().toSize(), QSize(210, 297));
    QCOMPARE(PdfProbe(printed).pageSizeMm().toSize(), QSize(210, 297));
    for (const QString& text : {QStringLiteral("Velmo"), QStringLiteral("名刺")}) {
        const auto corners = PdfProbe(lying).wordCorners(text);
        QCOMPARE(int(corners.size()), 6);
        QCOMPARE(PdfProbe(read).wordCorners(text), corners);
    }
    constexpr int dpi = 60;
    QCOMPARE(PdfProbe(read).render(1, dpi), PdfProbe(lying).render(1, dpi));
}

void TestPrintPortrait::velmoPrintAsTheDesign_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("shop");
    QTest::addColumn<int>("paperKind");
    QTest::addColumn<QSizeF>("page");
    QTest::newRow("print shop") << QStringList{"--crop-marks"} << true << 0 << QSizeF(81, 117);
    QTest::newRow("print shop, bleed alone")
        << QStringList{"--bleed", "2"} << true << 0 << QSizeF(59, 95);
    QTest::newRow("cut card") << QStringList{"--cut"} << false << 1 << QSizeF(55, 91);
}

// velmo-print --portrait on a saved design writes what the design's own portrait view
// prints through the one preparation the window uses, to the pixel.
void TestPrintPortrait::velmoPrintAsTheDesign() {
    QFETCH(QStringList, options);
    QFETCH(bool, shop);
    QFETCH(int, paperKind);
    QFETCH(QSizeF, page);
    const QString document = m_dir.filePath(QStringLiteral("縦型"));
    if (!QFile::exists(document))
        QVERIFY(CardDocument::save(markedDesign(), document).ok);

    CardDesign design;
    const DesignLoader loader({QString(), QString(), true});
    QCOMPARE(loader.open(design, document).outcome, CardReading::Outcome::Read);
    design.setPortraitView(true);
    PrintChoices choices;
    choices.paperKind = paperKind;
    const std::vector<PrintJob> jobs = printjob::prepare(design, choices);
    QCOMPARE(int(jobs.size()), 1);
    QVERIFY(jobs.front().portrait);
    const QString fromDesign = path(QStringLiteral("design"));
    PrintShopOptions shopOptions;
    if (options.contains(QStringLiteral("--bleed")))
        shopOptions = {2, false};
    QVERIFY(shop ? PrintShopPdf::write(fromDesign, jobs, shopOptions)
                 : CardPrinter::writePdf(fromDesign, jobs));

    const QString fromTool = path(QStringLiteral("tool"));
    const ToolRun run = runVelmoPrint(QStringList{document, fromTool, "--portrait"} + options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const PdfProbe tool(fromTool);
    QVERIFY(std::abs(tool.pageSizeMm().width() - page.width()) < 0.36);
    QVERIFY(std::abs(tool.pageSizeMm().height() - page.height()) < 0.36);
    constexpr int dpi = 100;
    const QImage want = PdfProbe(fromDesign).render(1, dpi);
    QVERIFY(!want.isNull());
    QCOMPARE(tool.render(1, dpi), want);
    if (shop)
        QCOMPARE(pdfBoxes(fromTool), pdfBoxes(fromDesign));
    // The text runs down the page: its box is taller than wide.
    const QRectF word = wordBox(fromTool, QStringLiteral("Velmo"));
    QVERIFY2(word.height() > 2 * word.width(), qPrintable(boxText(word)));
}

// A list's people each get a portrait page, their own text where the landscape card has
// it, turned.
void TestPrintPortrait::listOfPeopleTurned() {
    const QString document = m_dir.filePath(QStringLiteral("一覧"));
    QVERIFY(CardDocument::save(markedDesign(), document).ok);
    const QString list = m_dir.filePath(QStringLiteral("people.csv"));
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("1\nAlpha\nBravo\n") > 0);
    file.close();
    const QStringList options = {QStringLiteral("--cut"), QStringLiteral("--merge"), list};
    const QString lying = path(QStringLiteral("list"));
    QCOMPARE(runVelmoPrint(QStringList{document, lying} + options).exitCode, 0);
    const QString out = path(QStringLiteral("list-portrait"));
    const ToolRun run =
        runVelmoPrint(QStringList{document, out, QStringLiteral("--portrait")} + options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const PdfProbe pdf(out);
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY(std::abs(pdf.pageSizeMm().width() - 55) < 0.36);
    QVERIFY(std::abs(pdf.pageSizeMm().height() - 91) < 0.36);
    const QString people[] = {QStringLiteral("Alpha"), QStringLiteral("Bravo")};
    for (int page = 1; page <= 2; ++page) {
        // The card's corner is the page's: the design's margins are 0.
        const QRectF flat = wordBox(lying, people[page - 1], page);
        QVERIFY(!flat.isEmpty());
        const QRectF want(QPointF(55 - flat.bottom(), flat.left()),
                          QPointF(55 - flat.top(), flat.right()));
        const QRectF word = wordBox(out, people[page - 1], page);
        QVERIFY2(near(word, want, 0.3),
                 qPrintable(boxText(word) + QStringLiteral(", want ") + boxText(want)));
    }
}

VELMO_TEST_MAIN(TestPrintPortrait)
#include "tst_printportrait.moc"
