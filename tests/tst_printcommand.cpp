#include "TestMain.h"
#include "tst_printpdf.h"

#include "CardDocument.h"
#include "DesignPrintJob.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// velmo-print on a saved design with its companion folder: the PDF it writes, its options
// and its failures.
class TestPrintCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void scaleText_data();
    void scaleText();
    void clampToCanvas_data();
    void clampToCanvas();
    void sheet();
    void options_data();
    void options();
    void failures_data();
    void failures();
    void sameInEveryLocale_data();
    void sameInEveryLocale();

private:
    // locale, when given, is the child's LANG and LC_ALL.
    int run(const QStringList& arguments, const QString& locale = {});

    QTemporaryDir m_dir;
    QString m_design;
};

namespace {

constexpr int dpi = 100;

bool isColour(const QColor& c, const QColor& expected) {
    return std::abs(c.red() - expected.red()) < 40 && std::abs(c.green() - expected.green()) < 40 &&
           std::abs(c.blue() - expected.blue()) < 40;
}

} // namespace

void TestPrintCommand::initTestCase() {
    if (!PdfProbe::available())
        QSKIP("poppler-utils are not installed");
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

    CardDesign design;
    for (CardItem& item : design.items)
        item.text.clear();
    design.items[0].text = QStringLiteral("Velmo");
    design.items[0].style.fontName = QStringLiteral("DejaVu Sans");
    design.items[0].left = 30;
    design.items[0].top = 30;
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

int TestPrintCommand::run(const QStringList& arguments, const QString& locale) {
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), locale);
        environment.insert(QStringLiteral("LC_ALL"), locale);
        environment.remove(QStringLiteral("LANGUAGE"));
        process.setProcessEnvironment(environment);
    }
    process.start(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmo-print")),
        arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestPrintCommand::scaleText_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 0 << "0.2";
    QTest::newRow("start-up") << 8 << "1.0";
    QTest::newRow("last") << 18 << "2.0";
    QTest::newRow("none") << -1 << "";
    QTest::newRow("past the list") << 19 << "";
}

void TestPrintCommand::scaleText() {
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(DesignPrintJob::scaleText(index), text);
}

void TestPrintCommand::clampToCanvas_data() {
    QTest::addColumn<QPointF>("place");
    QTest::addColumn<QPointF>("shown");
    // A 20 x 10 mm image on a 91 x 55 canvas.
    QTest::newRow("on the canvas") << QPointF(30, 20) << QPointF(30, 20);
    QTest::newRow("partly over the left") << QPointF(-15, 20) << QPointF(-15, 20);
    QTest::newRow("wholly left and above") << QPointF(-25, -11) << QPointF(0, 0);
    QTest::newRow("wholly right and below") << QPointF(92, 56) << QPointF(71, 45);
}

void TestPrintCommand::clampToCanvas() {
    QFETCH(QPointF, place);
    QFETCH(QPointF, shown);
    PrintJob::OnePoint image;
    image.left = float(place.x());
    image.top = float(place.y());
    image.width = 20;
    image.height = 10;
    DesignPrintJob::clampToCanvas(image, 91, 55);
    QCOMPARE(QPointF(image.left, image.top), shown);
}

void TestPrintCommand::sheet() {
    const QString out = m_dir.filePath(QStringLiteral("sheet.pdf"));
    QCOMPARE(run({m_design, out}), 0);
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
    QCOMPARE(run(QStringList{m_design, out} + options), 0);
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
    QCOMPARE(run(all), exitCode);
    QVERIFY(!QFileInfo::exists(out));
}

void TestPrintCommand::sameInEveryLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << QStringLiteral("C.UTF-8");
    QTest::newRow("Japanese") << QStringLiteral("ja_JP.UTF-8");
}

void TestPrintCommand::sameInEveryLocale() {
    QFETCH(QString, locale);
    // Fontconfig and Qt name the IPA fonts in Japanese under ja_JP; a card from Windows
    // names the fonts they stand for, upright and vertical.
    CardDesign design;
    const QString fonts[] = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("ＭＳ ゴシック"),
                             QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("ＭＳ 明朝")};
    for (int i = 0; i < CardDesign::itemCount; ++i) {
        CardItem& item = design.items[i];
        item.text = QStringLiteral("名刺の文字 Ab1");
        item.style.fontName = (i / 4 % 2 ? QStringLiteral("@") : QString()) + fonts[i % 4];
        item.style.pointSize = 8;
    }
    const QString path = m_dir.filePath(QStringLiteral("fonts"));
    QVERIFY(CardDocument::save(design, path).ok);

    const QString reference = m_dir.filePath(QStringLiteral("fonts-C.pdf"));
    const QString out = m_dir.filePath(QStringLiteral("fonts-%1.pdf").arg(locale));
    QCOMPARE(run({path, reference, QStringLiteral("--cut")}, QStringLiteral("C.UTF-8")), 0);
    QCOMPARE(run({path, out, QStringLiteral("--cut")}, locale), 0);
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

VELMO_TEST_MAIN(TestPrintCommand)
#include "tst_printcommand.moc"
