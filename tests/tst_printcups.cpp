/*
 * Checks printing on a real CUPS queue end to end: the card paper its driver lists, the dialog's
 * choice of it, and the PDFs its backend writes. initTestCase skips the whole class unless the
 * environment names a CUPS server and an output folder and the queue exists. Each print row
 * snapshots the folder's PDFs, prints, waits for a new file to appear and stop growing, then reads
 * its pages and page size.
 */
#include "TestMain.h"
#include "tst_printpdf.h"

#include "CardPrinter.h"
#include "PrintDialog.h"
#include "PrinterOutput.h"
#include "PrinterPapers.h"
#include "ScriptedDialogs.h"
#include "TestTools.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Printing on a real CUPS queue (cups-pdf, started by scripts/cups-test-printer.sh) that
// offers the 55 x 91 mm card: its paper list, the dialog's paper scan, and the jobs that
// arrive.
class TestPrintCups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cardPaperOffered();
    void dialogFindsCardPaper();
    void printsThroughQueue_data();
    void printsThroughQueue();

private:
    QString waitForNewPdf(const QStringList& before) const;
    QStringList outputFiles() const;

    // Folder the backend writes PDFs into, taken from VELMO_CUPS_OUT; it stays empty when
    // initTestCase skips.
    QString m_outFolder;
    // Holds the print dialog's settings file, so the tests never touch a real one.
    QTemporaryDir m_dir;
};

namespace {

// Name of the CUPS queue the helper script sets up; the tests look it up by this name.
const QString queue = QStringLiteral("velmo-test");

} // namespace

void TestPrintCups::initTestCase() {
    m_outFolder = qEnvironmentVariable("VELMO_CUPS_OUT");
    if (qEnvironmentVariable("CUPS_SERVER").isEmpty() || m_outFolder.isEmpty())
        QSKIP("no test printer: run through ctest, which starts scripts/cups-test-printer.sh");
    if (QPrinterInfo::printerInfo(queue).isNull())
        QSKIP("the CUPS test printer is not running (cupsd needs root and the cups-pdf backend)");
    VELMO_NEED_TOOL(testtools::poppler);
    // Scripted dialogs stand in for message and file boxes, so no test waits on a user.
    platform::installDialogs(std::make_unique<platform::ScriptedDialogs>());
}

void TestPrintCups::cardPaperOffered() {
    const std::vector<PrinterPapers::Paper> papers = PrinterPapers::ofPrinter(queue);
    // cutCardCode picks the card paper's code out of the driver's list; an empty result means the
    // queue offers no card.
    const auto code = PrinterPapers::cutCardCode(papers);
    QVERIFY(code);
    // Not a standard paper: named by its place in the driver's list.
    QVERIFY(*code >= 256);
    const auto size = PrinterPapers::pageSizeForCode(QPrinterInfo::printerInfo(queue), *code);
    QVERIFY(size);
    QVERIFY(PrinterPapers::isCutCard(size->size(QPageSize::Millimeter)));
    // Code 9 must still come back as Qt's A4, so standard codes resolve beside the card's.
    const auto a4 = PrinterPapers::pageSizeForCode(QPrinterInfo::printerInfo(queue), 9);
    QVERIFY(a4);
    QCOMPARE(a4->id(), QPageSize::A4);
}

void TestPrintCups::dialogFindsCardPaper() {
    // Only a settings path is given here, so the paper scan runs against the system's printers;
    // the checks require the queue to be listed and chosen.
    PrintDialog form(m_dir.filePath(QStringLiteral("oxprtvelmo")));
    QVERIFY(form.findChild<QComboBox*>(QStringLiteral("ComboPrt"))->findText(queue) >= 0);
    QCOMPARE(form.currentPrinterName(), queue);
    QCOMPARE(form.printer().printerName(), queue);
    const auto code = PrinterPapers::cutCardCode(PrinterPapers::ofPrinter(queue));
    QVERIFY(code);
    // The dialog's cut-paper code is the same number cutCardCode finds, held as text.
    QCOMPARE(form.cutPaperCode(), QString::number(*code));
    QVERIFY(form.findChild<QComboBox*>(QStringLiteral("ComboPaperType"))->isEnabled());
}

QStringList TestPrintCups::outputFiles() const {
    return QDir(m_outFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

QString TestPrintCups::waitForNewPdf(const QStringList& before) const {
    QElapsedTimer timer;
    timer.start();
    QString found;
    qint64 lastSize = -1;
    // Polls every 300 ms for up to 60 s. Any PDF not in before counts as new; with several, the
    // last one listed wins. It is returned once two polls in a row see the same non-zero size,
    // e.g. sizes 0, 4096, 8192, 8192 return at the fourth poll.
    while (timer.elapsed() < 60000) {
        for (const QString& name : outputFiles()) {
            if (!before.contains(name))
                found = QDir(m_outFolder).filePath(name);
        }
        if (!found.isEmpty()) {
            // Done once the backend has stopped writing it.
            const qint64 size = QFileInfo(found).size();
            if (size > 0 && size == lastSize)
                return found;
            lastSize = size;
        }
        QTest::qWait(300);
    }
    // On timeout this is empty if nothing arrived, or the last file seen even if it was still
    // growing.
    return found;
}

void TestPrintCups::printsThroughQueue_data() {
    QTest::addColumn<int>("paperKind");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QSizeF>("pagePoints");
    // In points, as the driver lists them: the card is the driver's own 155.91 x 257.95, not
    // a size of Qt's rounded to whole points.
    QTest::newRow("cut paper, 3 copies") << 1 << "3" << QSizeF(155.91, 257.95);
    // A4 in whole points.
    QTest::newRow("sheet paper, 2 copies") << 0 << "2" << QSizeF(595, 842);
}

void TestPrintCups::printsThroughQueue() {
    QFETCH(int, paperKind);
    QFETCH(QString, copies);
    QFETCH(QSizeF, pagePoints);
    PrintDialog form(m_dir.filePath(QStringLiteral("oxprtvelmo")));
    PrintJob job;
    job.items[0].text = QStringLiteral("Velmo");
    job.items[0].style.fontName = QStringLiteral("DejaVu Sans");
    job.items[0].left = 10;
    job.items[0].top = 10;
    job.frame = true;
    // The cut-paper code comes from the dialog's scan of the live queue, not from a fixed number.
    job.cutPaperCode = form.choices().cutPaperCode;
    job.paperKind = paperKind;
    job.copies = copies;

    // Snapshot taken before printing, so waitForNewPdf can tell this job's file from earlier ones.
    const QStringList before = outputFiles();
    // The data tag in the document name tells the two rows' jobs apart.
    form.printer().setDocName(QStringLiteral("velmo-%1").arg(QTest::currentDataTag()));
    QVERIFY(PrinterOutput::printCards(form.printer(), job));
    const QString arrived = waitForNewPdf(before);
    QVERIFY2(!arrived.isEmpty(), "no PDF arrived from the queue");
    const PdfProbe pdf(arrived);
    // Each copy arrives as one page: "3" copies must give 3 pages.
    QCOMPARE(pdf.pageCount(), copies.toInt());
    // The landscape card arrives turned onto the paper as it is fed, in portrait.
    const QSizeF size = pdf.pageSizeMm() * (72 / 25.4);
    QVERIFY2(std::abs(size.width() - pagePoints.width()) < 0.02 &&
                 std::abs(size.height() - pagePoints.height()) < 0.02,
             qPrintable(QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height())));
}

VELMO_TEST_MAIN(TestPrintCups)
#include "tst_printcups.moc"
