#include "TestMain.h"
#include "tst_printpdf.h"

#include "CardDocument.h"
#include "TestTools.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// velmo-print on a saved design with its companion folder: the PDF it writes, its options
// and its failures.
class TestPrintCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sheet();
    void cutCardOnThePage();
    void options_data();
    void options();
    void failures_data();
    void failures();
    void unusedOptions_data();
    void unusedOptions();
    void sameInEveryLocale_data();
    void sameInEveryLocale();
    void pictures_data();
    void pictures();
    void everyItemIsText_data();
    void everyItemIsText();
    void rowsOffTheSheet();

private:
    QTemporaryDir m_dir;
    QString m_design;
};

namespace {

constexpr int dpi = 100;

} // namespace

void TestPrintCommand::initTestCase() {
    VELMO_NEED_TOOL(testtools::poppler);
    QVERIFY(m_dir.isValid());
    m_design = m_dir.filePath(QStringLiteral("山田"));
    const QString companion = m_design + QStringLiteral(".files");
    QVERIFY(QDir().mkpath(companion));

    // Background: left half green, right half blue.
    QImage surface(344, 208, QImage::Format_RGB32);
    surface.fill(Qt::green);
    QPainter(&surface).fillRect(172, 0, 172, 208, Qt::blue);
    QVERIFY(surface.save(companion + QStringLiteral("/背景"), "BMP"));
    // One-point picture: 40 x 40 pixels red, 10.58 mm at 96 dots per inch.
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(companion + QStringLiteral("/velmOPic"), "BMP"));

    DesignContent design = markedDesign();
    design.paper.marginLeft = QStringLiteral("5");
    design.paper.marginTop = QStringLiteral("3");
    design.paper.rows = QStringLiteral("3");
    design.background = QColor(255, 255, 0);
    // Saved on another machine: the picture is found in the companion folder.
    design.onePointPath = QStringLiteral("C:\\Users\\yamada\\AppData\\Roaming\\velmo\\velmOPic");
    design.onePointShown = true;
    design.imageLeft = QStringLiteral("60");
    design.imageTop = QStringLiteral("5");
    design.scaleIndex = 8;
    QVERIFY(CardDocument::save(design, m_design).ok);
}

void TestPrintCommand::sheet() {
    const QString out = m_dir.filePath(QStringLiteral("sheet.pdf"));
    QCOMPARE(runVelmoPrint({m_design, out}).exitCode, 0);
    const PdfProbe pdf(out);
    QCOMPARE(pdf.pageCount(), 1);
    const std::vector<QPointF> corners = pdf.wordCorners(QStringLiteral("Velmo"));
    QCOMPARE(int(corners.size()), 6);
    QVERIFY(std::abs(corners[0].x() - 35) < 0.3);
    QVERIFY(std::abs(corners[0].y() - 33) < 1);
    QVERIFY(std::abs(corners[5].x() - (5 + 91 + 30)) < 0.3);
    QVERIFY(std::abs(corners[5].y() - (3 + 110 + 30)) < 1);

    const QImage page = pdf.render(1, dpi);
    // Card colour on the whole page, the background in each card, the picture on it.
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, 2, 1), QColor(255, 255, 0)));
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, 5 + 91 + 10, 3 + 55 + 40), Qt::green));
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, 5 + 91 + 80, 3 + 55 + 40), Qt::blue));
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, 5 + 65, 3 + 10), Qt::red));
    QVERIFY(isColour(PdfProbe::pixelAt(page, dpi, 5 + 72, 3 + 10), Qt::blue));
    QCOMPARE(pdf.imageObjects(), 2);
}

void TestPrintCommand::cutCardOnThePage() {
    const QString out = m_dir.filePath(QStringLiteral("cut.pdf"));
    QCOMPARE(runVelmoPrint({m_design, out, QStringLiteral("--cut")}).exitCode, 0);
    const PdfProbe pdf(out);
    const std::vector<QPointF> corners = pdf.wordCorners(QStringLiteral("Velmo"));
    QCOMPARE(int(corners.size()), 1);
    // Where the canvas shows it, from the card's corner at the margins (5, 3).
    QVERIFY(std::abs(corners[0].x() - 35) < 0.3);
    QVERIFY(std::abs(corners[0].y() - 33) < 1);
    const QImage page = pdf.render(1, 300);
    // The picture's top-left corner at (60, 5) on the card, the background round it.
    QVERIFY(isColour(PdfProbe::pixelAt(page, 300, 5 + 60.6, 3 + 5.6), Qt::red));
    QVERIFY(isColour(PdfProbe::pixelAt(page, 300, 5 + 59.4, 3 + 7), Qt::blue));
    QVERIFY(isColour(PdfProbe::pixelAt(page, 300, 5 + 62, 3 + 4.4), Qt::blue));
    QVERIFY(isColour(PdfProbe::pixelAt(page, 300, 5 + 10, 3 + 40), Qt::green));
}

void TestPrintCommand::options_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("cardsPerPage");
    QTest::addColumn<QSizeF>("pageMm");
    QTest::newRow("3 copies") << QStringList{"--copies", "3"} << 3 << 6 << QSizeF(210, 297);
    QTest::newRow("test print") << QStringList{"--test"} << 1 << 2 << QSizeF(210, 297);
    QTest::newRow("cut, 2 copies")
        << QStringList{"--cut", "--copies", "2"} << 2 << 1 << QSizeF(91, 55);
}

void TestPrintCommand::options() {
    QFETCH(QStringList, options);
    QFETCH(int, pages);
    QFETCH(int, cardsPerPage);
    QFETCH(QSizeF, pageMm);
    const QString out = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    QCOMPARE(runVelmoPrint(QStringList{m_design, out} + options).exitCode, 0);
    const PdfProbe pdf(out);
    QCOMPARE(pdf.pageCount(), pages);
    QVERIFY(std::abs(pdf.pageSizeMm().width() - pageMm.width()) < 0.5);
    QVERIFY(std::abs(pdf.pageSizeMm().height() - pageMm.height()) < 0.5);
    for (int page = 1; page <= pages; ++page)
        QCOMPARE(int(pdf.wordCorners(QStringLiteral("Velmo"), page).size()), cardsPerPage);
}

void TestPrintCommand::failures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no such design") << QStringList{"nothing-here"} << 1;
    QTest::newRow("no output named") << QStringList{} << 2;
}

void TestPrintCommand::failures() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    const QString out = m_dir.filePath(QStringLiteral("failed.pdf"));
    QStringList all;
    if (!arguments.isEmpty())
        all << m_dir.filePath(arguments.front()) << out;
    else
        all << m_design;
    QCOMPARE(runVelmoPrint(all).exitCode, exitCode);
    QVERIFY(!QFileInfo::exists(out));
}

// An option the kind of output would not use stops the run before anything is written.
void TestPrintCommand::unusedOptions_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("calibration");
    QTest::addColumn<QString>("refused");
    QTest::newRow("calibration, list") << QStringList{"--merge", "list.csv"} << true << "--merge";
    QTest::newRow("calibration, copies") << QStringList{"--copies", "2"} << true << "--copies";
    QTest::newRow("calibration, crop marks")
        << QStringList{"--crop-marks"} << true << "--crop-marks";
    QTest::newRow("calibration, cut") << QStringList{"--cut"} << true << "--cut";
    // The calibration page lies over a sheet, whose cards do not turn.
    QTest::newRow("calibration, portrait") << QStringList{"--portrait"} << true << "--portrait";
    QTest::newRow("crop marks, cut") << QStringList{"--crop-marks", "--cut"} << false << "--cut";
    QTest::newRow("bleed, test print")
        << QStringList{"--bleed", "2", "--test"} << false << "--test";
    QTest::newRow("crop marks, frame")
        << QStringList{"--crop-marks", "--frame"} << false << "--frame";
}

void TestPrintCommand::unusedOptions() {
    QFETCH(QStringList, options);
    QFETCH(bool, calibration);
    QFETCH(QString, refused);
    const QString out = m_dir.filePath(QStringLiteral("refused.pdf"));
    const QStringList target = calibration ? QStringList{QStringLiteral("--calibration"), out}
                                           : QStringList{m_design, out};
    const ToolRun run = runVelmoPrint(target + options);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.errors.contains(refused), qPrintable(run.errors));
    QVERIFY(!QFileInfo::exists(out));
}

void TestPrintCommand::sameInEveryLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << QStringLiteral("C.UTF-8");
    QTest::newRow("Japanese") << QStringLiteral("ja_JP.UTF-8");
    QTest::newRow("decimal comma") << QStringLiteral("de_DE.UTF-8");
}

void TestPrintCommand::sameInEveryLocale() {
    QFETCH(QString, locale);
    // Fontconfig and Qt name the IPA fonts in Japanese under ja_JP; a card from Windows
    // names the fonts they stand for, upright and vertical.
    DesignContent design;
    const QString fonts[] = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ ゴシック"),
                             QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("ＭＳ 明朝")};
    for (int i = 0; i < DesignContent::itemCount; ++i) {
        CardItem& item = design.items[i];
        item.text = QStringLiteral("名刺の文字 Ab1");
        item.style.fontName = (i / 4 % 2 ? QStringLiteral("@") : QString()) + fonts[i % 4];
        item.style.pointSize = 8;
    }
    const QString path = m_dir.filePath(QStringLiteral("fonts"));
    QVERIFY(CardDocument::save(design, path).ok);

    const QString reference = m_dir.filePath(QStringLiteral("fonts-C.pdf"));
    const QString out = m_dir.filePath(QStringLiteral("fonts-%1.pdf").arg(locale));
    QCOMPARE(runVelmoPrint({path, reference, QStringLiteral("--cut")}, QStringLiteral("C.UTF-8"))
                 .exitCode,
             0);
    QCOMPARE(runVelmoPrint({path, out, QStringLiteral("--cut")}, locale).exitCode, 0);
    const PdfProbe expected(reference);
    const PdfProbe got(out);
    if (locale == QLatin1String("C.UTF-8")) {
        const QString embedded = expected.fontLines().join(u'\n');
        if (!embedded.contains(QLatin1String("IPAPMincho")))
            QSKIP("IPA fonts are not installed");
        for (const char* face : {"IPAPGothic", "IPAGothic", "IPAMincho", "IPAPMincho"})
            QVERIFY2(embedded.contains(QLatin1String(face)), face);
    }
    QCOMPARE(got.render(1, dpi), expected.render(1, dpi));
}

void TestPrintCommand::pictures_data() {
    QTest::addColumn<QString>("onePoint");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("refused"); // the file named on stderr; empty: printed
    // A phone photo is more than Qt's default allocation limit of 128 MB.
    QTest::newRow("48-megapixel photo") << "photo" << true << "bmp"
                                        << "";
    QTest::newRow("cut-off one-point picture") << "cut" << true << "bmp"
                                               << "velmOPic";
    QTest::newRow("cut-off picture, box unticked") << "cut" << false << "bmp"
                                                   << "";
    QTest::newRow("PNG content as one-point picture") << "png" << true << "bmp"
                                                      << "velmOPic";
    QTest::newRow("background no picture") << "bmp" << true << "text"
                                           << "背景";
}

void TestPrintCommand::pictures() {
    QFETCH(QString, onePoint);
    QFETCH(bool, shown);
    QFETCH(QString, background);
    QFETCH(QString, refused);
    const QString folder = m_dir.filePath(QTest::currentDataTag());
    const QString design = folder + QStringLiteral("/design");
    const QString companion = design + QStringLiteral(".files");
    QVERIFY(QDir().mkpath(companion));

    const auto write = [&](const QString& kind, const QString& path) {
        // The background blue, so that only the one-point picture makes the spot red.
        QImage small(40, 40, QImage::Format_RGB32);
        small.fill(path.endsWith(QStringLiteral("背景")) ? Qt::blue : Qt::red);
        if (kind == QStringLiteral("photo")) {
            QImage photo(8000, 6000, QImage::Format_RGB32);
            photo.fill(Qt::red);
            return photo.save(path, "JPEG");
        }
        if (kind == QStringLiteral("png"))
            return small.save(path, "PNG");
        if (kind == QStringLiteral("text")) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("not a picture") > 0;
        }
        QByteArray bmp;
        QBuffer buffer(&bmp);
        if (!buffer.open(QIODevice::WriteOnly) || !small.save(&buffer, "BMP"))
            return false;
        if (kind == QStringLiteral("cut"))
            bmp.chop(bmp.size() / 2);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bmp) == bmp.size();
    };
    QVERIFY(write(onePoint, companion + QStringLiteral("/velmOPic")));
    QVERIFY(write(background, companion + QStringLiteral("/背景")));

    DesignContent card;
    for (CardItem& item : card.items)
        item.text.clear();
    card.items[0].text = QStringLiteral("Velmo");
    card.onePointPath = QStringLiteral("C:\\Users\\yamada\\velmOPic");
    card.onePointShown = shown;
    card.imageLeft = QStringLiteral("60");
    card.imageTop = QStringLiteral("5");
    card.scaleIndex = 8;
    QVERIFY(CardDocument::save(card, design).ok);

    const QString out = folder + QStringLiteral("/out.pdf");
    const ToolRun result = runVelmoPrint({design, out});
    const QString& errors = result.errors;
    if (!refused.isEmpty()) {
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(errors.contains(companion + u'/' + refused), qPrintable(errors));
        QVERIFY(!QFileInfo::exists(out));
        return;
    }
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    const QImage page = PdfProbe(out).render(1, dpi);
    // The picture at 60, 5 on the card, a margin of 0 from the page's corner.
    QCOMPARE(isColour(PdfProbe::pixelAt(page, dpi, 65, 10), Qt::red), shown);
}

void TestPrintCommand::everyItemIsText_data() {
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("vertical") << QStringLiteral("@ＭＳ ゴシック") << false << false;
    // The IPA faces have no bold or italic: both are faked.
    QTest::newRow("bold") << QStringLiteral("ＭＳ Ｐ明朝") << true << false;
    QTest::newRow("bold italic") << QStringLiteral("ＭＳ Ｐゴシック") << true << true;
    QTest::newRow("vertical bold") << QStringLiteral("@ＭＳ ゴシック") << true << false;
    QTest::newRow("vertical bold italic") << QStringLiteral("@ＭＳ 明朝") << true << true;
}

// Every item goes into the PDF as text in an embedded font, not as an outline of every
// glyph on every card: it can be found and copied, once for each card.
void TestPrintCommand::everyItemIsText() {
    QFETCH(QString, fontName);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    DesignContent card;
    for (CardItem& item : card.items)
        item.text.clear();
    card.items[0].text = QStringLiteral("縦書名刺");
    card.items[0].style.fontName = fontName;
    card.items[0].style.bold = bold;
    card.items[0].style.italic = italic;
    const QString design = m_dir.filePath(QStringLiteral("text"));
    QVERIFY(CardDocument::save(card, design).ok);
    const QString out = m_dir.filePath(QStringLiteral("text.pdf"));
    QCOMPARE(runVelmoPrint({design, out}).exitCode, 0);
    const PdfProbe pdf(out);
    int found = 0;
    for (const PdfProbe::Word& word : pdf.words())
        found += word.text.count(QStringLiteral("名"));
    QCOMPARE(found, 10); // once on each card of the sheet
    QVERIFY(!pdf.fontLines().isEmpty());
}

// Rows the sheet cannot hold print nothing: a design asking for the most rows a document
// can hold prints the same page as one asking for the rows that reach the sheet, and an
// item placed far above its card still shows from a card below the sheet.
void TestPrintCommand::rowsOffTheSheet() {
    DesignContent card;
    for (CardItem& item : card.items)
        item.text.clear();
    card.items[0].text = QStringLiteral("Velmo");
    card.items[0].left = 10;
    card.items[0].top = 20;
    card.items[1].text = QStringLiteral("Orva");
    card.items[1].left = 40;
    card.items[1].top = -300; // from the cards of rows 7 to 11, below the sheet, onto it
    card.paper.rows = QStringLiteral("32767");
    const QString many = m_dir.filePath(QStringLiteral("rows32767"));
    QVERIFY(CardDocument::save(card, many).ok);
    card.paper.rows = QStringLiteral("11");
    const QString few = m_dir.filePath(QStringLiteral("rows11"));
    QVERIFY(CardDocument::save(card, few).ok);

    const QString manyOut = m_dir.filePath(QStringLiteral("rows32767.pdf"));
    const QString fewOut = m_dir.filePath(QStringLiteral("rows11.pdf"));
    QCOMPARE(runVelmoPrint({many, manyOut}).exitCode, 0);
    QCOMPARE(runVelmoPrint({few, fewOut}).exitCode, 0);
    const QImage manyPage = PdfProbe(manyOut).render(1, dpi);
    QCOMPARE(manyPage, PdfProbe(fewOut).render(1, dpi));
    // Rows 7 to 11 put their second item 30 to 250 mm down the sheet, in both columns.
    QCOMPARE(int(PdfProbe(manyOut).wordCorners(QStringLiteral("Orva")).size()), 10);
}

VELMO_TEST_MAIN(TestPrintCommand)
#include "tst_printcommand.moc"
