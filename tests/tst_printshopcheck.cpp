/*
 * Tests PrintShopCheck::check on one-card and many-card lists, and the velmo-print command that
 * runs it. warnings_data changes one property of a plain card at a time, on each side of a limit:
 * distance to the trim, picture resolution, point size with colour, and bleed. warnings() then
 * requires exactly the listed kinds, in that order, each on card 1 and each with a description.
 * command() saves a design into m_dir, runs the tool, and reads its exit code, the output file and
 * stderr. longReportCut covers how report() shortens a long list.
 */
#include "TestMain.h"
#include "TestTools.h"
#include "tst_printpdf.h"

#include "CardDocument.h"
#include "ItemNumbering.h"
#include "ItemRenderer.h"
#include "PrintShopCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using Warning = PrintShopCheck::Warning;
using Kind = PrintShopCheck::Warning::Kind;
// These declarations let PrintJob and QList<Kind> travel through QTest data columns, which store
// their values as QVariant.
Q_DECLARE_METATYPE(PrintJob)
Q_DECLARE_METATYPE(QList<Kind>)

// The print shop's check: each kind of design gives exactly its warnings; velmo-print
// tells them on stderr and writes the file, and exits apart with --strict.
class TestPrintShopCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void warnings_data();
    void warnings();
    void eachCardOfAList();
    void command_data();
    void command();
    void longReportCut();

private:
    // Holds the saved design and out.pdf for every command() row; the directory is removed with
    // the test object.
    QTemporaryDir m_dir;
};

namespace {

// One text, "Velmo" in DejaVu Sans 10 pt, well inside a white 91 x 55 card.
PrintJob plainJob() {
    // Clearing the second text leaves item 0 as the only text the check can warn about, so each
    // row's expectation depends on that one item.
    PrintJob job = twoTextJob(Qt::white);
    job.items[1].text.clear();
    job.items[0].left = 30;
    return job;
}

// Gives the laid-out text size in mm, so the rows can put the text's right or bottom edge a chosen
// distance from the 91 x 55 trim.
QSizeF textSize(const PrintJob& job) {
    return ItemRenderer::layout(job.items[0].style, job.items[0].text).sizeMm();
}

// A square picture shown 15 mm wide at the resolution given.
QImage pictureAt(double ppi) {
    // At 150 ppi this is round(15 / 25.4 * 150) = round(88.58) = 89 px a side; at 300 ppi it is
    // 177 px.
    const int side = int(std::lround(15 / 25.4 * ppi));
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return picture;
}

} // namespace

void TestPrintShopCheck::warnings_data() {
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<double>("bleed");
    QTest::addColumn<QList<Kind>>("expected");

    const PrintJob plain = plainJob();
    QTest::newRow("nothing to say") << plain << 3.0 << QList<Kind>{};

    PrintJob job = plain;
    // The 2.9 and 3.1 mm rows bracket the check's limit: 2.9 mm warns and 3.1 mm does not.
    job.items[0].left = 2.9f;
    QTest::newRow("text 2.9 mm from the left") << job << 3.0 << QList<Kind>{Kind::TextNearTrim};
    job.items[0].left = 3.1f;
    QTest::newRow("text 3.1 mm from the left") << job << 3.0 << QList<Kind>{};
    job = plain;
    // The right edge lands at 91 - 2.9 = 88.1 mm, which is 2.9 mm inside the right trim.
    job.items[0].left = float(91 - 2.9 - textSize(job).width());
    QTest::newRow("text 2.9 mm from the right") << job << 3.0 << QList<Kind>{Kind::TextNearTrim};
    job = plain;
    job.items[0].top = float(55 - 3.1 - textSize(job).height());
    QTest::newRow("text 3.1 mm from the bottom") << job << 3.0 << QList<Kind>{};
    job = plain;
    // A negative top puts the text past the trim, and the check still reports it as TextNearTrim.
    job.items[0].top = -1;
    QTest::newRow("text past the top") << job << 3.0 << QList<Kind>{Kind::TextNearTrim};

    job = plain;
    placeOnePoint(job, pictureAt(150), 60, 20);
    QTest::newRow("picture at 150 ppi") << job << 3.0 << QList<Kind>{Kind::LowResolution};
    job = plain;
    placeOnePoint(job, pictureAt(300), 60, 20);
    QTest::newRow("picture at 300 ppi") << job << 3.0 << QList<Kind>{};
    job = plain;
    placeOnePoint(job, pictureAt(150), 60, 20);
    // A picture that is hidden is not checked, so its low resolution is not reported.
    job.onePoint.shown = false;
    QTest::newRow("picture not printed") << job << 3.0 << QList<Kind>{};

    job = plain;
    // The limit lies between 5 and 6 pt, and it applies only to coloured text: the grey text
    // warns, the black text does not.
    job.items[0].style.pointSize = 5;
    job.items[0].style.colour = QColor(128, 128, 128);
    QTest::newRow("5 pt grey text") << job << 3.0 << QList<Kind>{Kind::SmallColouredText};
    job.items[0].style.colour = Qt::black;
    QTest::newRow("5 pt black text") << job << 3.0 << QList<Kind>{};
    job.items[0].style.pointSize = 6;
    job.items[0].style.colour = QColor(128, 128, 128);
    QTest::newRow("6 pt grey text") << job << 3.0 << QList<Kind>{};

    job = plain;
    job.cardColour = QColor(200, 220, 255);
    // Only a coloured card needs bleed: 2 mm is too little, 3 mm is enough, and a white card with
    // no bleed gives no warning.
    QTest::newRow("coloured card, 3 mm bleed") << job << 3.0 << QList<Kind>{};
    QTest::newRow("coloured card short of the bleed")
        << job << 2.0 << QList<Kind>{Kind::ShortBleed};
    QTest::newRow("white card, no bleed") << plain << 0.0 << QList<Kind>{};
    job = plain;
    // int(91 / 25.4 * 300) + 1 = 1075 by int(649.6) + 1 = 650 px, just over 300 ppi across the
    // card.
    job.surface = QImage(int(91 / 25.4 * 300) + 1, int(55 / 25.4 * 300) + 1, QImage::Format_RGB32);
    job.surface.fill(Qt::yellow);
    QTest::newRow("background picture at 300 ppi") << job << 3.0 << QList<Kind>{};
    QTest::newRow("background picture short of the bleed")
        << job << 1.0 << QList<Kind>{Kind::ShortBleed};
    // Halving each side brings the background to about 150 ppi, below the limit.
    job.surface = job.surface.scaled(job.surface.size() / 2);
    QTest::newRow("background picture at 150 ppi")
        << job << 3.0 << QList<Kind>{Kind::LowResolution};
}

void TestPrintShopCheck::warnings() {
    QFETCH(PrintJob, job);
    QFETCH(double, bleed);
    QFETCH(QList<Kind>, expected);
    // The job is the only card in the list, so every warning must name card 1.
    const std::vector<Warning> found = PrintShopCheck::check({job}, {bleed, true});
    QList<Kind> kinds;
    QStringList lines;
    for (const Warning& warning : found) {
        kinds << warning.kind;
        lines << PrintShopCheck::describe(warning);
        QCOMPARE(warning.card, 1);
        QVERIFY(!lines.back().isEmpty());
    }
    // The whole list is compared, so an extra warning, a missing one or a change of order fails
    // the row; the described lines are printed to show what was found.
    QVERIFY2(kinds == expected, qPrintable(lines.join(u'\n')));
}

// A list's people are told apart by their page; a person down for no cards has none.
void TestPrintShopCheck::eachCardOfAList() {
    // Left at 1 mm, this job is inside the 3 mm limit.
    PrintJob near = plainJob();
    near.items[0].left = 1;
    PrintJob none = near;
    // Copies "0" gives this person no page, so the near job that follows is card 2 rather than
    // card 3.
    none.copies = QStringLiteral("0");
    const std::vector<Warning> found =
        PrintShopCheck::check({plainJob(), none, near}, PrintShopOptions{});
    QCOMPARE(int(found.size()), 1);
    QCOMPARE(found[0].card, 2);
    QCOMPARE(found[0].item, 0);
    // The value is the text's distance from the trim in mm, here the 1 mm left position.
    QCOMPARE(found[0].value, 1.0);
    QVERIFY2(PrintShopCheck::describe(found[0]).contains(QStringLiteral("文字切れの恐れ")),
             qPrintable(PrintShopCheck::describe(found[0])));

    // Past the edge: said so, not as a distance below zero.
    near.items[0].left = -2;
    // At left -2 the text crosses the trim, and describe() uses the wording for outside the trim
    // line rather than giving a distance.
    const std::vector<Warning> past = PrintShopCheck::check({near}, PrintShopOptions{});
    QCOMPARE(int(past.size()), 1);
    QCOMPARE(PrintShopCheck::describe(past[0]),
             QStringLiteral("カード1: ") + itemnumbering::itemNumber(0) +
                 QStringLiteral("の文字が仕上がり線の外にはみ出しています: 文字切れの恐れ"));
}

void TestPrintShopCheck::command_data() {
    QTest::addColumn<float>("left");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("warned");
    // Exit status 4 appears only when --strict meets a warning; without --strict a warning is
    // printed on stderr and the exit code stays 0.
    QTest::newRow("clean") << 30.f << QStringList{"--crop-marks"} << 0 << true << false;
    QTest::newRow("clean, strict")
        << 30.f << QStringList{"--crop-marks", "--strict"} << 0 << true << false;
    QTest::newRow("near the trim") << 2.f << QStringList{"--crop-marks"} << 0 << true << true;
    QTest::newRow("near the trim, strict")
        << 2.f << QStringList{"--crop-marks", "--strict"} << 4 << true << true;
    // A sheet is not a print shop's file: not checked, and --strict is refused.
    QTest::newRow("sheet") << 2.f << QStringList{} << 0 << true << false;
    // Without --crop-marks the tool makes a sheet, and --strict on a sheet gives status 2 and
    // writes no file.
    QTest::newRow("strict on a sheet") << 2.f << QStringList{"--strict"} << 2 << false << false;
}

void TestPrintShopCheck::command() {
    QFETCH(float, left);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(bool, written);
    QFETCH(bool, warned);
    VELMO_NEED_TOOL(testtools::poppler);
    DesignContent design = markedDesign();
    design.items[0].left = left;
    const QString path = m_dir.filePath(QStringLiteral("design"));
    QVERIFY(CardDocument::save(design, path).ok);
    const QString out = m_dir.filePath(QStringLiteral("out.pdf"));
    // The old output is removed, so QFile::exists reflects this run alone.
    QFile::remove(out);
    const ToolRun run = runVelmoPrint(QStringList{path, out} + options);
    QCOMPARE(run.exitCode, status);
    QCOMPARE(QFile::exists(out), written);
    QCOMPARE(run.errors.contains(QStringLiteral("文字切れの恐れ")), warned);
    if (warned)
        QVERIFY2(run.errors.contains(QStringLiteral("カード1: ") + itemnumbering::itemNumber(0)),
                 qPrintable(run.errors));
}

// A list with a warning on every card: the window's message shows the first twenty.
void TestPrintShopCheck::longReportCut() {
    PrintJob near = plainJob();
    near.items[0].left = 1;
    const std::vector<Warning> found =
        PrintShopCheck::check(std::vector<PrintJob>(25, near), PrintShopOptions{});
    QCOMPARE(int(found.size()), 25);
    const QStringList lines = PrintShopCheck::report(found).split(QStringLiteral("\r\n"));
    // One heading line, the first twenty warnings, then one line counting the rest, here 25 - 20 =
    // 5.
    QCOMPARE(lines.size(), 1 + 20 + 1);
    // Index 20 is the twentieth warning, because index 0 holds the heading.
    QVERIFY(lines[20].startsWith(QStringLiteral("カード20: ")));
    QCOMPARE(lines.last(), QStringLiteral("ほか 5 件"));
    // With a limit of 25 nothing is cut: 1 heading line plus 25 warning lines gives 26.
    QCOMPARE(PrintShopCheck::report(found, 25).split(QStringLiteral("\r\n")).size(), 26);
}

VELMO_TEST_MAIN(TestPrintShopCheck)
#include "tst_printshopcheck.moc"
