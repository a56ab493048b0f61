/*
 * Exercises the sheet presets: parsing the tab-separated data file row by row into sheets plus
 * problems keyed by line, matching and applying a sheet to a CardDesign, the one-id choice file,
 * and shifting margins by calibration readings. The calibration page is checked through PdfProbe's
 * extracted words and a 300 dpi rendering. The print program is run through runVelmoPrint, and its
 * exit code, standard output and errors are compared with the shipped or merged list. Helpers
 * build rows under a fixed header and PaperFields from text, and the colour predicates classify
 * rendered pixels with loose thresholds. usersOwnSheets writes the user sheet file under the
 * test's home and removes it through a scope guard.
 */
#include "TestMain.h"
#include "tst_printpdf.h"

#include "CalibrationPage.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "NumberRules.h"
#include "SheetChoiceFile.h"
#include "SheetPresets.h"
#include "TestTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// The sheet list (its data file, the checks on a row, applying a sheet to the design),
// the calibration page read back from its PDF, and velmo-print's --list-sheets, --sheet
// and --calibration.
class TestSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void shippedList();
    void badRows_data();
    void badRows();
    void badFiles_data();
    void badFiles();
    void appliedToDesign();
    void choiceFile_data();
    void choiceFile();
    void shiftMargins_data();
    void shiftMargins();
    void calibrationMarks_data();
    void calibrationMarks();
    void sheetOption();
    void listAndUnknownSheet();
    void usersOwnSheets();

private:
    // One temporary folder for the whole case; the tests write distinct file names into it.
    QTemporaryDir m_dir;
};

// Registers PaperFields with the meta-type system so it can be a QTest data column and be fetched
// by QFETCH.
Q_DECLARE_METATYPE(PaperFields)

namespace {

// The twelve column names in the order the parser expects; renaming one makes the header line
// itself the problem, as badFiles shows.
const QByteArray header =
    "id\tmaker\tproduct\twidth\theight\tcolumns\trows\ttop\tleft\tgap_across\tgap_down\tsource\n";

// Wraps eight tab-separated figures with maker, product (including non-ASCII text) and source,
// giving a full twelve-field row ending in a newline.
QByteArray row(const QByteArray& id, const QByteArray& figures) {
    return id + "\tMaker\tP-1 名刺\t" + figures + "\tfrom the pack\n";
}

// Card 85 x 49, 2 x 4, gaps 3 across and 2 down, margins 20 top and 12 left.
const QByteArray oddFigures = "85\t49\t2\t4\t20\t12\t3\t2";

// The argument order differs from the file's column order: width, height, both gaps, then left
// before top, then rows. For example oddFigures (top 20 before left 12 in the file) matches
// fields("85", "49", "3", "2", "12", "20", "4").
PaperFields fields(const char* width, const char* height, const char* gapAcross,
                   const char* gapDown, const char* left, const char* top, const char* rows) {
    PaperFields f;
    f.cardWidth = QString::fromLatin1(width);
    f.cardHeight = QString::fromLatin1(height);
    f.gapAcross = QString::fromLatin1(gapAcross);
    f.gapDown = QString::fromLatin1(gapDown);
    f.marginLeft = QString::fromLatin1(left);
    f.marginTop = QString::fromLatin1(top);
    f.rows = QString::fromLatin1(rows);
    return f;
}

// Strict comparison: a difference equal to slack does not count as near.
bool near(double a, double b, double slack) {
    return std::abs(a - b) < slack;
}

// Loose thresholds let anti-aliased edges still classify. isGrey also needs red below 215 and the
// three channels within 20 of each other, so white fails it.
bool isRed(const QColor& c) {
    return c.red() > 180 && c.green() < 120 && c.blue() < 120;
}

bool isWhite(const QColor& c) {
    return c.red() > 235 && c.green() > 235 && c.blue() > 235;
}

bool isGrey(const QColor& c) {
    return c.red() < 215 && std::abs(c.red() - c.green()) < 20 && std::abs(c.red() - c.blue()) < 20;
}

} // namespace

void TestSheets::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void TestSheets::shippedList() {
    // The file the build copies beside the programs, as the window and velmo-print read it.
    const SheetPresets presets = SheetPresets::load(SheetPresets::installedPath());
    for (const SheetPresets::Problem& problem : presets.problems())
        qWarning() << problem.line << problem.text;
    QVERIFY(presets.problems().empty());
    QVERIFY(presets.sheets().size() >= 10);
    for (const SheetPreset& sheet : presets.sheets()) {
        QVERIFY(!sheet.source.isEmpty());
        QCOMPARE(sheet.columns, 2);
        // Every shipped sheet fills A4 symmetrically: what is left across and down is
        // split evenly, as the makers' 10-card sheets are cut.
        const double across = sheet.columns * sheet.cardWidth + sheet.gapAcross;
        // Across adds a single gapAcross because there are exactly two columns. For the example
        // sheet the cards take 2 × 91 = 182 across and 5 × 55 = 275 down, leaving margins (210 −
        // 182) / 2 = 14 and (297 − 275) / 2 = 11.
        const double down = sheet.rows * sheet.cardHeight + (sheet.rows - 1) * sheet.gapDown;
        QVERIFY2(near(sheet.marginLeft, (210 - across) / 2, 0.05), qPrintable(sheet.id));
        QVERIFY2(near(sheet.marginTop, (297 - down) / 2, 0.05), qPrintable(sheet.id));
    }
    // The example sheet's fields are checked through paperFields in the argument order of the
    // fields helper.
    const SheetPreset* example = presets.find(QStringLiteral("aone-51002"));
    QVERIFY(example);
    QCOMPARE(example->paperFields(), fields("91", "55", "0", "0", "14", "11", "5"));
}

void TestSheets::badRows_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("badLine"); // the data row is on line 3 of the file

    // Built without row(): id, maker, product and eight figures give eleven fields with no source.
    QTest::newRow("a field short") << QByteArray("x\tMaker\tP\t91\t55\t2\t5\t11\t14\t0\t0\n") << 3;
    QTest::newRow("a field more") << QByteArray(row("x", "91\t55\t2\t5\t11\t14\t0\t0\t7")) << 3;
    QTest::newRow("letter in a figure") << row("x", "9l\t55\t2\t5\t11\t14\t0\t0") << 3;
    QTest::newRow("negative margin") << row("x", "91\t55\t2\t5\t-1\t14\t0\t0") << 3;
    QTest::newRow("comma decimal") << row("x", "91\t55\t2\t5\t11,5\t14\t0\t0") << 3;
    QTest::newRow("full-width digit") << row("x", "９1\t55\t2\t5\t11\t14\t0\t0") << 3;
    QTest::newRow("three columns") << row("x", "60\t55\t3\t5\t11\t14\t0\t0") << 3;
    QTest::newRow("no rows") << row("x", "91\t55\t2\t0\t11\t14\t0\t0") << 3;
    QTest::newRow("huge row count") << row("x", "91\t55\t2\t999\t11\t14\t0\t0") << 3;
    QTest::newRow("card below 10 mm") << row("x", "91\t9\t2\t5\t11\t14\t0\t0") << 3;
    // Left 28.1 makes 28.1 + 2 × 91 = 210.1 mm, past A4's 210. In the next row, top 22.1 makes
    // 22.1 + 5 × 55 = 297.1 mm, past 297.
    QTest::newRow("too wide for A4") << row("x", "91\t55\t2\t5\t11\t28.1\t0\t0") << 3;
    QTest::newRow("too tall for A4") << row("x", "91\t55\t2\t5\t22.1\t14\t0\t0") << 3;
    QTest::newRow("bad id") << row("X Y", "91\t55\t2\t5\t11\t14\t0\t0") << 3;
    // The source field is a single space, so a blank source is treated as missing.
    QTest::newRow("no source") << QByteArray("x\tM\tP\t91\t55\t2\t5\t11\t14\t0\t0\t \n") << 3;
}

// A bad row is left out with its line number; the rows round it still count.
void TestSheets::badRows() {
    QFETCH(QByteArray, body);
    QFETCH(int, badLine);
    const QByteArray file = "# sheets\n" + header + body + "\n# later\n" + row("good", oddFigures);
    const SheetPresets presets = SheetPresets::parse(file);
    QCOMPARE(int(presets.problems().size()), 1);
    QCOMPARE(presets.problems().front().line, badLine);
    QCOMPARE(int(presets.sheets().size()), 1);
    QCOMPARE(presets.sheets().front().id, QStringLiteral("good"));
    QVERIFY(!presets.find(QStringLiteral("x")));
}

void TestSheets::badFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QList<int>>("problemLines");

    QTest::newRow("empty") << QByteArray() << 0 << QList<int>{0};
    QTest::newRow("columns renamed")
        << QByteArray(QByteArray(header).replace("top", "upper") + row("a", oddFigures)) << 0
        << QList<int>{1};
    QTest::newRow("not UTF-8") << QByteArray(header + row("a", oddFigures) + "\x82\xa0\n") << 0
                               << QList<int>{0};
    QTest::newRow("same id twice")
        << QByteArray(header + row("a", oddFigures) + row("a", oddFigures)) << 1 << QList<int>{3};
    // Top 22 and left 28 fill A4 exactly: 28 + 182 = 210 and 22 + 275 = 297, so nothing is
    // reported.
    QTest::newRow("cards to the sheet's very edge")
        << QByteArray(header + row("a", "91\t55\t2\t5\t22\t28\t0\t0")) << 1 << QList<int>{};
    QTest::newRow("CR LF lines") << QByteArray(header + row("a", oddFigures)).replace("\n", "\r\n")
                                 << 1 << QList<int>{};
    // The header alone already goes past maxFileBytes once the filler is added.
    QTest::newRow("larger than the limit")
        << QByteArray(header + QByteArray(SheetPresets::maxFileBytes, '#')) << 0 << QList<int>{0};
}

void TestSheets::badFiles() {
    QFETCH(QByteArray, file);
    QFETCH(int, sheets);
    QFETCH(QList<int>, problemLines);
    const SheetPresets presets = SheetPresets::parse(file);
    QCOMPARE(int(presets.sheets().size()), sheets);
    QList<int> lines;
    for (const SheetPresets::Problem& problem : presets.problems())
        lines.append(problem.line);
    QCOMPARE(lines, problemLines);

    // Read from a file the same, the size checked before reading.
    const QString path = m_dir.filePath(QStringLiteral("sheets.tsv"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(out.write(file), file.size());
    out.close();
    // load must give the same counts as parse on the same bytes; only the number of problems is
    // compared, not their lines.
    QCOMPARE(int(SheetPresets::load(path).sheets().size()), sheets);
    QCOMPARE(int(SheetPresets::load(path).problems().size()), int(problemLines.size()));
}

void TestSheets::appliedToDesign() {
    const SheetPresets presets = SheetPresets::parse(header + row("odd", oddFigures));
    QCOMPARE(int(presets.sheets().size()), 1);
    const SheetPreset& sheet = presets.sheets().front();

    CardDesign design;
    design.setItemPlace(0, 60, 40);
    // A default design's paper matches no sheet before the sheet is applied.
    QVERIFY(!presets.matching(design.paperTexts()));
    // apply copies the sheet's paper fields and moves the items to the default places for that
    // card size, which is checked against a fresh design given only the width and height.
    SheetPresets::apply(design, sheet);
    QCOMPARE(design.paperTexts(), fields("85", "49", "3", "2", "12", "20", "4"));
    QCOMPARE(presets.matching(design.paperTexts()), &sheet);
    // The card takes the sheet's size, and the items their default places on it.
    QVERIFY(near(design.canvasOuterMm().width(), 85, 0.3));
    QVERIFY(near(design.canvasOuterMm().height(), 49, 0.3));
    CardDesign fresh;
    fresh.setPaperText(PaperFields::Field::CardWidth, QStringLiteral("85"));
    fresh.setPaperText(PaperFields::Field::CardHeight, QStringLiteral("49"));
    QCOMPARE(design.itemLeft(0), fresh.itemLeft(0));
    QCOMPARE(design.itemTop(0), fresh.itemTop(0));

    // The fields read with their number rule: "12.0" is still the sheet's 12 ...
    design.setPaperText(PaperFields::Field::MarginLeft, QStringLiteral("12.0"));
    QCOMPARE(presets.matching(design.paperTexts()), &sheet);
    // ... a margin a tenth off is not.
    design.setPaperText(PaperFields::Field::MarginLeft, QStringLiteral("12.1"));
    QVERIFY(!presets.matching(design.paperTexts()));
}

void TestSheets::choiceFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("id");
    // Only one line holding a valid id is read, with or without CR LF or a final newline. A
    // path-like string, two ids, 200 bytes or an empty file all read as empty.
    QTest::newRow("as written") << QByteArray("aone-51002\n") << "aone-51002";
    QTest::newRow("CR LF, no end") << QByteArray("hisago-bx01\r\n") << "hisago-bx01";
    QTest::newRow("not an id") << QByteArray("../../etc/passwd\n") << "";
    QTest::newRow("two lines") << QByteArray("aone-51002\nhisago-bx01\n") << "";
    QTest::newRow("longer than an id") << QByteArray(200, 'a') << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestSheets::choiceFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, id);
    const QString path = SheetChoiceFile::path(m_dir.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
    file.close();
    QCOMPARE(SheetChoiceFile::read(path), id);
    // Writing is tried only after a valid read; the written id must replace the old content.
    if (id.isEmpty())
        return;
    QVERIFY(SheetChoiceFile::write(path, QStringLiteral("kokuyo-kj-v10")));
    QCOMPARE(SheetChoiceFile::read(path), QStringLiteral("kokuyo-kj-v10"));
}

void TestSheets::shiftMargins_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("down");
    QTest::addColumn<QString>("newLeft");
    QTest::addColumn<QString>("newTop");
    // 14 + 1.5 = 15.5 and 11 − 0.3 = 10.7. Results are kept to a tenth, so shifting by 0.04 leaves
    // 14 and 11. A margin may go below 0, as 0.5 − 1 = −0.5 shows.
    QTest::newRow("right and up") << "14"
                                  << "11" << 1.5 << -0.3 << "15.5"
                                  << "10.7";
    QTest::newRow("left past 0") << "0.5"
                                 << "3" << -1.0 << 0.0 << "-0.5"
                                 << "3";
    QTest::newRow("to a tenth") << "14"
                                << "11" << 0.04 << -0.04 << "14"
                                << "11";
    // Nothing read on a scale leaves that margin as typed.
    QTest::newRow("no offset") << "3.25"
                               << "11.75" << 0.0 << 0.0 << "3.25"
                               << "11.75";
    // Only the leading number of "10mm" is read: 10 + 2.25 = 12.25 gives 12.3, and 5 + 0.05 gives
    // 5.1.
    QTest::newRow("text after the number") << "10mm"
                                           << "5" << 2.25 << 0.05 << "12.3"
                                           << "5.1";
}

void TestSheets::shiftMargins() {
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(double, right);
    QFETCH(double, down);
    QFETCH(QString, newLeft);
    QFETCH(QString, newTop);
    CardDesign design;
    design.setPaperText(PaperFields::Field::MarginLeft, left);
    design.setPaperText(PaperFields::Field::MarginTop, top);
    CalibrationPage::shiftMargins(design, right, down);
    QCOMPARE(design.paperText(PaperFields::Field::MarginLeft), newLeft);
    QCOMPARE(design.paperText(PaperFields::Field::MarginTop), newTop);
}

void TestSheets::calibrationMarks_data() {
    QTest::addColumn<PaperFields>("paper");
    QTest::addColumn<QString>("sheet"); // by velmo-print --sheet; empty: written here
    QTest::addColumn<int>("downFrom");  // where the scale down starts
    QTest::newRow("velmo-print --sheet aone-51002")
        << fields("91", "55", "0", "0", "14", "11", "5") << "aone-51002" << -10;
    // 7 mm from the sheet's top edge: the scale stops at the edge.
    QTest::newRow("velmo-print --sheet aone-51678, gaps")
        << fields("91", "55", "4", "2", "12", "7", "5") << "aone-51678" << -7;
    QTest::newRow("odd sheet") << fields("85", "49", "3", "2", "12", "20", "4") << "" << -10;
}

// Each mark where the cards of that sheet would print: outlines, both scales with their
// numbers 1 mm apart a millimetre each, and the crosshairs.
void TestSheets::calibrationMarks() {
    // Skips when poppler is not available, since the checks below extract words and render the
    // page.
    VELMO_NEED_TOOL(testtools::poppler);
    QFETCH(PaperFields, paper);
    QFETCH(QString, sheet);
    QFETCH(int, downFrom);
    const QString out = m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".pdf"));
    // With no sheet id, the page is written here directly under a caption instead of by the print
    // program.
    if (sheet.isEmpty())
        QVERIFY(CalibrationPage::writePdf(out, paper, QStringLiteral("カスタム")));
    else
        QCOMPARE(
            runVelmoPrint({QStringLiteral("--calibration"), out, QStringLiteral("--sheet"), sheet})
                .exitCode,
            0);

    const PdfProbe pdf(out);
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY(near(pdf.pageSizeMm().width(), 210, 0.5));
    QVERIFY(near(pdf.pageSizeMm().height(), 297, 0.5));

    // The marks are computed from the same fields, and the rest of the test checks the PDF against
    // them.
    const CalibrationPage::Marks marks = CalibrationPage::marks(paper);
    const double left = numbers::leadingNumber(paper.marginLeft);
    const double top = numbers::leadingNumber(paper.marginTop);
    const double width = numbers::leadingNumber(paper.cardWidth);
    const double height = numbers::leadingNumber(paper.cardHeight);
    const int rows = paper.rows.toInt();
    // Two columns, so the page holds 2 × rows card outlines.
    QCOMPARE(int(marks.cards.size()), 2 * rows);
    // The across scale's zero is at the left margin, half a card down; the down scale's zero is at
    // the top margin, half a card across. For the example sheet these are (14, 38.5) and (59.5,
    // 11).
    QCOMPARE(marks.acrossZero, QPointF(left, top + height / 2));
    QCOMPARE(marks.downZero, QPointF(left + width / 2, top));

    QCOMPARE(marks.acrossFrom, -CalibrationPage::scaleReach);
    // The down scale starts at −10 unless the sheet edge is nearer: with top 7 it starts at −7.
    QCOMPARE(marks.downFrom, downFrom);

    // The numbers of the scales: across, centred over their ticks above the scale;
    // down, level with their ticks left of it. Only those on the sheet.
    const std::vector<PdfProbe::Word> words = pdf.words();
    // For every fifth value, a label must lie within 0.6 mm of zero plus the value: under 8 mm
    // above the across scale, or under 10 mm left of the down scale. It must be present exactly
    // when the value is at or past that scale's start.
    for (int value = -CalibrationPage::scaleReach; value <= CalibrationPage::scaleReach;
         value += 5) {
        const QString text = QString::number(value);
        bool across = false;
        bool down = false;
        for (const PdfProbe::Word& word : words) {
            if (word.text != text)
                continue;
            const QPointF c = word.boxMm.center();
            across |= near(c.x(), marks.acrossZero.x() + value, 0.6) &&
                      c.y() < marks.acrossZero.y() && c.y() > marks.acrossZero.y() - 8;
            down |= near(c.y(), marks.downZero.y() + value, 0.6) && c.x() < marks.downZero.x() &&
                    c.x() > marks.downZero.x() - 10;
        }
        QCOMPARE(across, value >= marks.acrossFrom);
        QCOMPARE(down, value >= marks.downFrom);
    }
    // Each crosshair labelled with where it is.
    const QPointF last = marks.crosshairs.back();
    // The last crosshair is the bottom-right corner of the block of cards. For the example sheet
    // that is 14 + 182 + 0 = 196 across and 11 + 5 × 55 = 286 down.
    QCOMPARE(last,
             QPointF(left + 2 * width + numbers::leadingNumber(paper.gapAcross),
                     top + rows * height + (rows - 1) * numbers::leadingNumber(paper.gapDown)));
    // Each crosshair's label is looked up by the shortest decimal of its x position.
    for (const QPointF& at : marks.crosshairs)
        QVERIFY(!pdf.wordCorners(numbers::shortestDouble(at.x())).empty());

    // pixelAt takes positions in millimetres and converts them at this resolution.
    constexpr int dpi = 300;
    const QImage page = pdf.render(1, dpi);
    // The arms are red 4 mm left, 4 mm below and 2 mm right of the centre, while the diagonal
    // point 4 mm left and 4 mm below is white, so the mark is a cross and not a filled square.
    for (const QPointF& at : marks.crosshairs) {
        QVERIFY(isRed(PdfProbe::pixelAt(page, dpi, at.x() - 4, at.y())));
        QVERIFY(isRed(PdfProbe::pixelAt(page, dpi, at.x(), at.y() + 4)));
        QVERIFY(isRed(PdfProbe::pixelAt(page, dpi, at.x() + 2, at.y())));
        QVERIFY(isWhite(PdfProbe::pixelAt(page, dpi, at.x() - 4, at.y() + 4)));
    }
    // Every card's outline: its edges grey, inside and the gaps white.
    for (const QRectF& card : marks.cards) {
        // Edges are sampled 20 mm right of centre on the top edge and 10 mm below centre on the
        // right edge; 1 mm inward must already be white.
        QVERIFY(isGrey(PdfProbe::pixelAt(page, dpi, card.center().x() + 20, card.top())));
        QVERIFY(isGrey(PdfProbe::pixelAt(page, dpi, card.right(), card.center().y() + 10)));
        QVERIFY(isWhite(PdfProbe::pixelAt(page, dpi, card.center().x() + 20, card.top() + 1)));
        QVERIFY(isWhite(PdfProbe::pixelAt(page, dpi, card.right() - 1, card.center().y() + 10)));
    }
    // A millimetre tick of each scale, and the space between two.
    QVERIFY(!isWhite(
        PdfProbe::pixelAt(page, dpi, marks.acrossZero.x() + 3, marks.acrossZero.y() - 0.8)));
    QVERIFY(isWhite(
        PdfProbe::pixelAt(page, dpi, marks.acrossZero.x() + 3.5, marks.acrossZero.y() - 0.8)));
    QVERIFY(
        !isWhite(PdfProbe::pixelAt(page, dpi, marks.downZero.x() - 0.8, marks.downZero.y() + 3)));
    QVERIFY(
        isWhite(PdfProbe::pixelAt(page, dpi, marks.downZero.x() - 0.8, marks.downZero.y() + 3.5)));
}

// --sheet prints the design on that sheet: its margins, rows and card size, not the
// design's own.
void TestSheets::sheetOption() {
    VELMO_NEED_TOOL(testtools::poppler);
    // The design's own paper has left margin 5, top 3 and 3 rows; every check adds 30 mm to the
    // margins for the marker word's place inside a card.
    DesignContent content = markedDesign();
    content.paper = fields("91", "55", "0", "0", "5", "3", "3");
    const QString design = m_dir.filePath(QStringLiteral("design"));
    QVERIFY(CardDocument::save(content, design).ok);

    const QString own = m_dir.filePath(QStringLiteral("own.pdf"));
    QCOMPARE(runVelmoPrint({design, own}).exitCode, 0);
    const std::vector<QPointF> ownCorners = PdfProbe(own).wordCorners(QStringLiteral("Velmo"));
    // 2 columns × 3 rows give 6 marker words at the design's own left margin.
    QCOMPARE(int(ownCorners.size()), 6);
    QVERIFY(near(ownCorners.front().x(), 5 + 30, 0.3));

    const QString onSheet = m_dir.filePath(QStringLiteral("on-sheet.pdf"));
    QCOMPARE(
        runVelmoPrint({design, onSheet, QStringLiteral("--sheet"), QStringLiteral("aone-51002")})
            .exitCode,
        0);
    const std::vector<QPointF> corners = PdfProbe(onSheet).wordCorners(QStringLiteral("Velmo"));
    // On the sheet there are 2 × 5 = 10 words. The last one sits at 14 + 91 + 30 across and 11 + 4
    // × 55 + 30 = 261 down, so margins, rows and card size all come from the sheet.
    QCOMPARE(int(corners.size()), 10);
    QVERIFY(near(corners.front().x(), 14 + 30, 0.3));
    QVERIFY(near(corners.front().y(), 11 + 30, 1));
    QVERIFY(near(corners.back().x(), 14 + 91 + 30, 0.3));
    QVERIFY(near(corners.back().y(), 11 + 4 * 55 + 30, 1));
}

void TestSheets::listAndUnknownSheet() {
    // --list-sheets prints one line per sheet, in list order: the id, a tab, then the caption.
    const ToolRun listed = runVelmoPrint({QStringLiteral("--list-sheets")});
    QCOMPARE(listed.exitCode, 0);
    const QByteArray& listing = listed.output;
    const SheetPresets& presets = SheetPresets::available();
    const QList<QByteArray> lines = listing.trimmed().split('\n');
    QCOMPARE(int(lines.size()), int(presets.sheets().size()));
    for (int i = 0; i < lines.size(); ++i) {
        const SheetPreset& sheet = presets.sheets()[std::size_t(i)];
        QCOMPARE(QString::fromUtf8(lines[i]), sheet.id + u'\t' + sheet.caption());
    }

    const QString out = m_dir.filePath(QStringLiteral("unknown.pdf"));
    // An unknown sheet id ends with exit code 2 before any output file is created.
    QCOMPARE(runVelmoPrint({QStringLiteral("--calibration"), out, QStringLiteral("--sheet"),
                            QStringLiteral("no-such-sheet")})
                 .exitCode,
             2);
    QVERIFY(!QFile::exists(out));
}

// A user's own file: a sheet with a listed id takes that sheet's place, a new one follows
// the list, and a bad row is told with the user's file; velmo-print lists them and prints
// on them.
void TestSheets::usersOwnSheets() {
    const SheetPresets shipped = SheetPresets::load(SheetPresets::installedPath());
    QVERIFY(shipped.sheets().size() > 2);
    // The second shipped sheet is the one replaced, so its place in the list can be checked.
    const QString replaced = shipped.sheets()[1].id;
    const QString userFile = SheetPresets::userPath();
    // The test's own home, never a real user's.
    QVERIFY(userFile.startsWith(QDir::homePath() + u'/'));
    QVERIFY(QDir().mkpath(QFileInfo(userFile).path()));
    QFile file(userFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header + row(replaced.toUtf8(), oddFigures) +
               row("office-10", "91\t55\t2\t5\t12\t13\t0\t0") +
               row("x", "91\t9\t2\t5\t11\t14\t0\t0"));
    file.close();
    // The guard removes the user file even when a failed check returns early.
    const auto removed = qScopeGuard([&] { QFile::remove(userFile); });

    SheetPresets list = shipped;
    list.addOver(SheetPresets::load(userFile));
    // The list grows by one: the replacement takes an existing place, the new sheet is added, and
    // the bad row is dropped.
    QCOMPARE(list.sheets().size(), shipped.sheets().size() + 1);
    QCOMPARE(list.sheets()[1].id, replaced);
    QCOMPARE(list.sheets()[1].paperFields(), fields("85", "49", "3", "2", "12", "20", "4"));
    QCOMPARE(list.sheets().back().id, QStringLiteral("office-10"));
    QCOMPARE(int(list.problems().size()), 1);
    // The problem carries the user file's path and its own line number, not a line in the shipped
    // file.
    QCOMPARE(list.problems().front().line, 4);
    QCOMPARE(list.problems().front().file, userFile);

    const ToolRun listed = runVelmoPrint({QStringLiteral("--list-sheets")});
    QCOMPARE(listed.exitCode, 0);
    const QList<QByteArray> lines = listed.output.trimmed().split('\n');
    QCOMPARE(int(lines.size()), int(list.sheets().size()));
    for (int i = 0; i < lines.size(); ++i) {
        const SheetPreset& sheet = list.sheets()[std::size_t(i)];
        QCOMPARE(QString::fromUtf8(lines[i]), sheet.id + u'\t' + sheet.caption());
    }
    // The print program still lists the sheets while reporting the bad row on standard error as
    // the path, a colon, the line number and a colon.
    QVERIFY2(listed.errors.contains(userFile + QStringLiteral(":4:")), qPrintable(listed.errors));

    // The user's new sheet can be printed on by its id, just like a shipped one.
    const QString out = m_dir.filePath(QStringLiteral("office.pdf"));
    QCOMPARE(runVelmoPrint({QStringLiteral("--calibration"), out, QStringLiteral("--sheet"),
                            QStringLiteral("office-10")})
                 .exitCode,
             0);
    QVERIFY(QFile::exists(out));
}

VELMO_TEST_MAIN(TestSheets)
#include "tst_sheets.moc"
