/*
 * Drives the main window's print dialog toward print-shop PDFs through WindowTest. m_dialogs
 * answers file requests and collects message texts, and pressInPrintDialog or inPrintDialog
 * chooses what happens inside the dialog that the Print button opens. The resulting files are read
 * with poppler's pdfinfo, qpdf and PdfProbe. Several tests save the card document first and run
 * velmo-print on it, then require the window's page, boxes, pixels or messages to match the tool's
 * output exactly.
 */
#include "TestMain.h"
#include "WindowTest.h"
#include "tst_printpdf.h"

#include "CardDesign.h"
#include "CommandButton.h"
#include "PrintCommand.h"
#include "PrintDialog.h"
#include "TestTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

// The print dialog's "入稿用PDF" from the window: the print shop's page is written, the
// next PDF is a plain one again, and a file that cannot be written is told.
class TestPrintShopWindow : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    // Every test starts from a freshly opened window.
    void init();
    void cleanup();
    void printShopPage();
    void portraitPageLikeVelmoPrint();
    void cmykPageLikeVelmoPrint();
    void failureIsTold();
    void checkToldLikeVelmoPrint();
};

void TestPrintShopWindow::init() {
    QVERIFY(openWindow());
}

// Releasing the form lets the next init open a new window, so no dialog state carries over between
// tests.
void TestPrintShopWindow::cleanup() {
    m_form.reset();
}

void TestPrintShopWindow::printShopPage() {
    VELMO_NEED_TOOL(testtools::poppler);
    m_form->itemInput(0)->setText(QStringLiteral("YAMADA"));
    // Item 0 sits 20 mm from the card's left edge, which the word position checked below depends
    // on.
    m_form->design().setItemPlace(0, 20, 30);
    const QString pdf = QDir::homePath() + QStringLiteral("/shop.pdf");
    // The answer has no extension, and the test expects the window to add .pdf and write shop.pdf.
    m_dialogs->answerFile(QDir::homePath() + QStringLiteral("/shop"));
    // The press is arranged before the Print click, because that click is what opens the dialog.
    pressInPrintDialog(this, QStringLiteral("CommandPrintShopPdf"));
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);

    QCOMPARE(m_dialogs->fileRequests().back().title, QStringLiteral("入稿用PDF"));
    QVERIFY(m_form->printCommand().dialog().lastRequest()->printShop);
    const PdfProbe shop(pdf);
    QCOMPARE(shop.pageCount(), 1);
    // The page is the 91 mm card plus a 13 mm margin on each side, 117 mm in all; 0.36 mm allows
    // about one point of rounding.
    QVERIFY(std::abs(shop.pageSizeMm().width() - (91 + 2 * 13)) < 0.36);
    const auto corners = shop.wordCorners(QStringLiteral("YAMADA"));
    QCOMPARE(int(corners.size()), 1);
    // The word should start near 13 + 20 = 33 mm on the page.
    QVERIFY(std::abs(corners[0].x() - (13 + 20)) < 1.0);
    // 13 mm is 13 / 25.4 * 72 = 36.85 pt, so the trim box begins where the card begins.
    QVERIFY(PdfProbe::run(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf})
                .contains(QRegularExpression(QStringLiteral("TrimBox:\\s+36\\.85"))));

    // "PDF保存" afterwards makes the sheet again.
    const QString sheet = QDir::homePath() + QStringLiteral("/sheet.pdf");
    m_dialogs->answerFile(sheet);
    pressInPrintDialog(this, QStringLiteral("CommandPdf"));
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    // The flag is cleared after a plain PDF save, so one print-shop export does not stick to later
    // saves.
    QVERIFY(!m_form->printCommand().dialog().lastRequest()->printShop);
    // A plain save lays cards out on an A4 sheet, 210 x 297 mm.
    QCOMPARE(PdfProbe(sheet).pageSizeMm().toSize(), QSize(210, 297));
}

// A design read as a portrait card: the window's page stands upright, the same to the
// pixel as velmo-print --portrait makes from the saved document.
void TestPrintShopWindow::portraitPageLikeVelmoPrint() {
    VELMO_NEED_TOOL(testtools::poppler);
    m_form->itemInput(0)->setText(QStringLiteral("YAMADA"));
    m_form->design().setItemPlace(0, 20, 30);
    // Portrait view swaps the page to 55 + 26 = 81 mm wide by 91 + 26 = 117 mm tall.
    m_form->design().setPortraitView(true);
    const QString document = QDir::homePath() + QStringLiteral("/card");
    // The document is written before printing, so velmo-print reads the same design the window
    // prints.
    QVERIFY(m_form->writeCardDocument(document));
    const QString pdf = QDir::homePath() + QStringLiteral("/shop.pdf");
    m_dialogs->answerFile(pdf);
    pressInPrintDialog(this, QStringLiteral("CommandPrintShopPdf"));
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);

    const PdfProbe shop(pdf);
    QCOMPARE(shop.pageCount(), 1);
    QVERIFY(std::abs(shop.pageSizeMm().width() - (55 + 2 * 13)) < 0.36);
    QVERIFY(std::abs(shop.pageSizeMm().height() - (91 + 2 * 13)) < 0.36);
    const QString tool = QDir::homePath() + QStringLiteral("/tool.pdf");
    const ToolRun run = runVelmoPrint(
        {document, tool, QStringLiteral("--portrait"), QStringLiteral("--crop-marks")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    // The page's boxes as pdfinfo reads them: MediaBox, CropBox, BleedBox, TrimBox, ArtBox.
    const auto boxes = [](const QString& file) {
        return PdfProbe::run(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), file})
            .split(u'\n')
            .filter(QStringLiteral("Box:"));
    };
    QVERIFY(boxes(pdf).join(u'\n').contains(QStringLiteral("TrimBox")));
    // The box lines are compared as text, so every box must match to the printed digit.
    QCOMPARE(boxes(tool), boxes(pdf));
    constexpr int dpi = 100;
    const QImage page = shop.render(1, dpi);
    QVERIFY(!page.isNull());
    // At 100 dpi the two renderings must be equal pixel for pixel.
    QCOMPARE(PdfProbe(tool).render(1, dpi), page);
}

// The box beside 入稿用PDF ticked: the window writes the CMYK page that velmo-print --pdfx
// writes from the saved document, the same to the pixel, and the next print-shop page is
// RGB again once it is cleared.
void TestPrintShopWindow::cmykPageLikeVelmoPrint() {
    VELMO_NEED_TOOL(testtools::poppler);
    m_form->itemInput(0)->setText(QStringLiteral("YAMADA"));
    m_form->design().setItemPlace(0, 20, 30);
    m_form->design().setCardColour(QColor(250, 200, 120));
    const QString document = QDir::homePath() + QStringLiteral("/card");
    QVERIFY(m_form->writeCardDocument(document));
    const QString pdf = QDir::homePath() + QStringLiteral("/shop.pdf");
    // A click toggles the box, so it is clicked only when its state differs from the one wanted; x
    // = 5 aims at the box's left end.
    const auto printShop = [&](bool cmyk) {
        m_dialogs->answerFile(pdf);
        inPrintDialog(this, [cmyk](PrintDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("CheckPrintShopCmyk"));
            QVERIFY(box && box->isVisible());
            if (box->isChecked() != cmyk)
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CommandPrintShopPdf")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    };
    // Reads the 8-byte header, such as %PDF-1.3, or an empty array if the file cannot be opened.
    const auto version = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
    };
    printShop(true);
    QVERIFY(m_form->printCommand().dialog().lastRequest()->printShopCmyk);
    // A CMYK page is written as PDF 1.3; after the box is cleared, the same export gives a 1.4
    // file.
    QCOMPARE(version(pdf), QByteArray("%PDF-1.3"));

    const QString tool = QDir::homePath() + QStringLiteral("/shop-tool.pdf");
    const ToolRun run =
        runVelmoPrint({document, tool, QStringLiteral("--crop-marks"), QStringLiteral("--pdfx")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QCOMPARE(version(tool), QByteArray("%PDF-1.3"));
    const QString conformance = QStringLiteral("/GTS_PDFXConformance");
    // qpdf --qdf writes the file uncompressed to stdout, so the conformance key can be found as
    // plain text.
    QVERIFY(
        PdfProbe::run(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), pdf, QStringLiteral("-")})
            .contains(conformance));
    constexpr int dpi = 100;
    const QImage page = PdfProbe(pdf).render(1, dpi);
    QVERIFY(!page.isNull());
    QCOMPARE(PdfProbe(tool).render(1, dpi), page);
    QCOMPARE(PdfProbe(tool).wordCorners(QStringLiteral("YAMADA")),
             PdfProbe(pdf).wordCorners(QStringLiteral("YAMADA")));

    printShop(false);
    QVERIFY(!m_form->printCommand().dialog().lastRequest()->printShopCmyk);
    QCOMPARE(version(pdf), QByteArray("%PDF-1.4"));
}

void TestPrintShopWindow::failureIsTold() {
    const QString pdf = QDir::homePath() + QStringLiteral("/fifo.pdf");
    // A named pipe stands where the PDF should go; the export must fail and tell the user so.
    QCOMPARE(::mkfifo(QFile::encodeName(pdf).constData(), 0600), 0);
    m_dialogs->answerFile(pdf);
    pressInPrintDialog(this, QStringLiteral("CommandPrintShopPdf"));
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    const QStringList told = m_dialogs->messageTexts();
    QVERIFY(!told.isEmpty());
    // The message is one line of text, then CRLF, then the path.
    QCOMPARE(told.last(), QStringLiteral("PDFファイルを保存できませんでした\r\n") + pdf);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(pdf).constData(), &st), 0);
    // The pipe is still a FIFO, so the failed export did not replace it with a regular file.
    QVERIFY(S_ISFIFO(st.st_mode));
}

// Text near the trim: the window says so before it writes the file, in the words
// velmo-print says on stderr for the same document, and the file is written.
void TestPrintShopWindow::checkToldLikeVelmoPrint() {
    VELMO_NEED_TOOL(testtools::poppler);
    m_form->itemInput(0)->setText(QStringLiteral("YAMADA"));
    // Placing the item 2 mm from the left puts it inside the trim limit, which triggers the
    // warning.
    m_form->design().setItemPlace(0, 2, 30);
    const QString document = QDir::homePath() + QStringLiteral("/near");
    QVERIFY(m_form->writeCardDocument(document));
    const QString pdf = QDir::homePath() + QStringLiteral("/near.pdf");
    m_dialogs->answerFile(pdf);
    pressInPrintDialog(this, QStringLiteral("CommandPrintShopPdf"));
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    const QStringList told = m_dialogs->messageTexts();
    QVERIFY(!told.isEmpty());
    QVERIFY2(told.last().contains(QStringLiteral("文字切れの恐れ")), qPrintable(told.last()));
    // The warning does not stop the export: the file is still written with the text in it.
    QCOMPARE(PdfProbe(pdf).wordCorners(QStringLiteral("YAMADA")).size(), size_t(1));

    const ToolRun run = runVelmoPrint(
        {document, QDir::homePath() + QStringLiteral("/tool.pdf"), QStringLiteral("--crop-marks")});
    QCOMPARE(run.exitCode, 0);
    QStringList said = run.errors.split(u'\n', Qt::SkipEmptyParts);
    // velmo-print prefixes each stderr line with its name; stripping it leaves the bare warning
    // lines.
    said.replaceInStrings(QStringLiteral("velmo-print: "), QString());
    QStringList shown = told.last().split(QStringLiteral("\r\n"));
    // The first line of the window's message is a heading with no counterpart on stderr; the
    // remaining lines must equal the tool's lines in order.
    shown.removeFirst();
    QCOMPARE(shown, said);
}

VELMO_TEST_MAIN(TestPrintShopWindow)
#include "tst_printshopwindow.moc"
