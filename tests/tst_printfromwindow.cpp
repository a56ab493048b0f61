#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "CardDesign.h"
#include "tst_printpdf.h"

#include "CommandButton.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PrintCommand.h"
#include "PrintDialog.h"
#include "ScriptedDialogs.h"
#include "StyleBar.h"
#include "TestTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#include <sys/stat.h>

// Printing from the window: the print button, the print dialog's PDF output and the
// card as the window shows it, at the same places on paper.
class TestPrintFromWindow : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void printsWhatTheCardShows();
    void cancelPrintsNothing();
    void samePrintEverywhere_data();
    void samePrintEverywhere();
    void pdfFailureIsTold_data();
    void pdfFailureIsTold();
    void listOfPeople();
    void sameCodeForEveryoneIsTold_data();
    void sameCodeForEveryoneIsTold();
    void noPrinterIsTold_data();
    void noPrinterIsTold();
    void listAboveTheBound();
    void longPrintShowsProgress_data();
    void longPrintShowsProgress();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Ticks the list box in the print dialog (the file dialog answers the list) and
    // presses PDF保存 (it answers pdf).
    void printListToPdf(const QString& list, const QString& pdf);
};

QString TestPrintFromWindow::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir::homePath() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestPrintFromWindow::printListToPdf(const QString& list, const QString& pdf) {
    m_dialogs->answerFile(list);
    m_dialogs->answerFile(pdf);
    inPrintDialog(this, [](PrintDialog& prt) {
        auto* box = prt.findChild<QCheckBox*>(QStringLiteral("CheckMerge"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        QTest::mouseClick(prt.findChild<QPushButton*>(QStringLiteral("CommandPdf")),
                          Qt::LeftButton);
    });
}

void TestPrintFromWindow::init() {
    QVERIFY(openWindow());
}

void TestPrintFromWindow::cleanup() {
    m_form.reset();
}

void TestPrintFromWindow::printsWhatTheCardShows() {
    VELMO_NEED_TOOL(testtools::poppler);
    const QString pdf = QDir::homePath() + QStringLiteral("/card.pdf");
    m_form->itemInput(0)->setText(QStringLiteral("YAMADA"));
    m_form->design().setItemPlace(0, 20, 30);
    m_form->paperField(PaperField::CardWidth)->setText(QStringLiteral("5"));
    m_form->paperField(PaperField::Rows)->setText(QStringLiteral("1"));
    m_dialogs->answerFile(pdf);
    pressInPrintDialog(this, QStringLiteral("CommandPdf"));
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);

    // A width below 10 is put back to 91 before anything is drawn.
    QCOMPARE(m_form->paperField(PaperField::CardWidth)->text(), QStringLiteral("91"));
    QVERIFY(QFile::exists(pdf));
    const PdfProbe probe(pdf);
    QCOMPARE(probe.pageCount(), 1);
    // Two cards of one row; the text stands where the label stood on the card when the
    // user asked to print, and stands on screen still.
    const auto corners = probe.wordCorners(QStringLiteral("YAMADA"));
    QCOMPARE(int(corners.size()), 2);
    QVERIFY2(std::abs(corners[0].x() - 20) < 1.0, qPrintable(QString::number(corners[0].x())));
    QVERIFY(std::abs(corners[1].x() - 111) < 1.0);
    QCOMPARE(m_form->design().itemLeft(0), 20.f);
    QCOMPARE(m_form->design().itemTop(0), 30.f);
}

void TestPrintFromWindow::samePrintEverywhere_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("cardWidth");
    QTest::newRow("light palette") << false << QStringLiteral("91");
    QTest::newRow("dark palette") << true << QStringLiteral("91");
    // Printing types 91 over a width below 10 mm, in the window and in velmo-print alike.
    QTest::newRow("width 5") << false << QStringLiteral("5");
}

// One design printed three ways: the print command on a printer that writes PDF, the
// dialog's PDF button, and velmo-print on the saved document. The pages are the same to
// the pixel, whatever the screen's palette. (The frame is not kept in the document, so it
// is left off.)
void TestPrintFromWindow::samePrintEverywhere() {
    VELMO_NEED_TOOL(testtools::poppler);
    QFETCH(bool, dark);
    QFETCH(QString, cardWidth);
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([light] { QApplication::setPalette(light); });
    if (dark) {
        m_form.reset();
        QPalette palette = light;
        palette.setColor(QPalette::Base, QColor(30, 30, 30));
        palette.setColor(QPalette::Window, QColor(45, 45, 45));
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Text, Qt::white);
        QApplication::setPalette(palette);
        QVERIFY(openWindow());
    }

    const QString home = QDir::homePath();
    // A PNG with transparent parts, taken in as a dropped file is.
    QImage mark(60, 60, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    {
        QPainter painter(&mark);
        painter.setBrush(QColor(200, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(20, 20, 20, 20));
    }
    QVERIFY(mark.save(home + QStringLiteral("/mark.png"), "PNG"));
    m_form->onePointPicture().takeOnePointFile(home + QStringLiteral("/mark.png"));
    QVERIFY(m_form->onePointImage()->isVisible());
    m_form->itemInput(0)->setText(QStringLiteral("YAMADA"));
    m_form->styleBar().setCardColour(QColor(255, 250, 200));
    m_form->paperField(PaperField::CardWidth)->setText(cardWidth);
    m_form->design().setItemPlace(0, 40, 30);
    const QString document = home + QStringLiteral("/card");
    QVERIFY(m_form->writeCardDocument(document));

    const QString fromButton = home + QStringLiteral("/button.pdf");
    m_dialogs->answerFile(fromButton);
    pressInPrintDialog(this, QStringLiteral("CommandPdf"));
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    QVERIFY(QFile::exists(fromButton));

    const QString fromPrinter = home + QStringLiteral("/printer.pdf");
    QPrinter& printer = m_form->printCommand().dialog().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fromPrinter);
    // A printer that can print to the paper's edge, as the PDF writer does.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    pressInPrintDialog(this, QStringLiteral("CommandPrt0"));
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    QVERIFY(QFile::exists(fromPrinter));

    const QString fromTool = home + QStringLiteral("/tool.pdf");
    const ToolRun tool = runVelmoPrint({document, fromTool});
    QVERIFY2(tool.exitCode == 0, qPrintable(tool.errors));

    constexpr int dpi = 100;
    const QImage page = PdfProbe(fromButton).render(1, dpi);
    QVERIFY(!page.isNull());
    QCOMPARE(PdfProbe(fromPrinter).render(1, dpi), page);
    QCOMPARE(PdfProbe(fromTool).render(1, dpi), page);
}

void TestPrintFromWindow::cancelPrintsNothing() {
    pressInPrintDialog(this, QStringLiteral("CommandPrt1"));
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    PrintDialog& prt = m_form->printCommand().dialog();
    QVERIFY(prt.lastRequest() && !prt.lastRequest()->print);
    QVERIFY(prt.isHidden());
    // The dialog is kept for the run: the next print shows the same one.
    QCOMPARE(&m_form->printCommand().dialog(), &prt);
}

void TestPrintFromWindow::pdfFailureIsTold_data() {
    QTest::addColumn<bool>("fifo"); // the chosen name is a FIFO, else the disk is full
    QTest::newRow("full disk") << false;
    QTest::newRow("FIFO") << true;
}

void TestPrintFromWindow::pdfFailureIsTold() {
    QFETCH(bool, fifo);
    const QString pdf = QDir::homePath() + QStringLiteral("/kept.pdf");
    QFile::remove(pdf);
    const QByteArray old = "%PDF-1.4 old " + QByteArray(2000, 'o');
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(pdf).constData(), 0600), 0);
    else
        QVERIFY(writeAll(pdf, old));
    m_dialogs->answerFile(pdf);
    pressInPrintDialog(this, QStringLiteral("CommandPdf"));
    {
        std::optional<FileSizeLimit> full;
        if (!fifo)
            full.emplace(64);
        QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    }
    // Without a printer the dialog has said so first.
    const QStringList told = m_dialogs->messageTexts();
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last(), QStringLiteral("PDFファイルを保存できませんでした\r\n") + pdf);
    if (fifo) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(pdf).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    } else {
        QCOMPARE(readAll(pdf), old);
    }
    QFile::remove(pdf);
}

void TestPrintFromWindow::listOfPeople() {
    VELMO_NEED_TOOL(testtools::poppler);
    const QString pdf = QDir::homePath() + QStringLiteral("/office.pdf");
    const QString list = QDir::homePath() + QStringLiteral("/office.csv");
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF\xE2\x91\xA0\r\nAlpha\r\nBravo-Bravo-Bravo\r\n");
    }
    // The list's ① is the line beside the number ①, wherever it stands in the document.
    const int one = itemnumbering::indexOfNumber(1);
    m_form->itemInput(one)->setText(QStringLiteral("YAMADA"));
    m_form->design().centreItem(one);
    m_form->paperField(PaperField::Rows)->setText(QStringLiteral("1"));
    const float left = m_form->design().itemLeft(one);

    // In the dialog: tick the list box (the file dialog answers the list), then PDF.
    m_dialogs->answerFile(list);
    m_dialogs->answerFile(pdf);
    QTimer::singleShot(0, this, [this] {
        auto* prt = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(prt);
        auto* box = prt->findChild<QCheckBox*>(QStringLiteral("CheckMerge"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        QTest::mouseClick(prt->findChild<QPushButton*>(QStringLiteral("CommandPdf")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    QVERIFY(m_dialogs->scriptUsedUp());
    // No row refused, nothing about the list (the machine may have no printer: that is told).
    for (const QString& text : m_dialogs->messageTexts())
        QVERIFY2(!text.contains(QStringLiteral("office.csv")), qPrintable(text));

    // One page each, in the list's order, each name centred on its cards as the design
    // centres item 1; nobody gets the card's own text.
    const PdfProbe probe(pdf);
    QCOMPARE(probe.pageCount(), 2);
    const double centre = m_form->design().canvasInnerMm().width() / 2;
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Bravo-Bravo-Bravo")};
    for (int page = 1; page <= 2; ++page) {
        QCOMPARE(probe.wordCorners(QStringLiteral("YAMADA"), page).size(), size_t(0));
        QCOMPARE(probe.wordCorners(names[2 - page], page).size(), size_t(0));
        int found = 0;
        for (const PdfProbe::Word& word : probe.words()) {
            if (word.page != page || word.text != names[page - 1])
                continue;
            ++found;
            const double middle = std::fmod(word.boxMm.center().x(), 91.0);
            QVERIFY2(std::abs(middle - centre) < 1.0, qPrintable(QString::number(middle)));
        }
        QCOMPARE(found, 2);
    }
    // The card on screen is as it was.
    QCOMPARE(m_form->itemInput(one)->text(), QStringLiteral("YAMADA"));
    QCOMPARE(m_form->design().itemText(one), QStringLiteral("YAMADA"));
    QCOMPARE(m_form->design().itemLeft(one), left);
}

void TestPrintFromWindow::noPrinterIsTold_data() {
    QTest::addColumn<int>("paperKind");
    QTest::addColumn<QSizeF>("pageMm"); // portrait
    QTest::newRow("sheet paper") << 0 << QSizeF(210, 297);
    QTest::newRow("cut cards") << 1 << QSizeF(55, 91);
}

// With no printer at all, 印刷開始 says why nothing can print and the dialog stays with the
// user's choices; PDF保存 then makes the PDF on either paper kind.
void TestPrintFromWindow::noPrinterIsTold() {
    QFETCH(int, paperKind);
    QFETCH(QSizeF, pageMm);
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("this machine has a printer");
    VELMO_NEED_TOOL(testtools::poppler);
    const QString pdf = QDir::homePath() + QStringLiteral("/no-printer.pdf");
    QFile::remove(pdf);
    m_dialogs->answerFile(pdf);
    bool stayed = false;
    int kindAfter = -1;
    QString copiesAfter;
    inPrintDialog(this, [&](PrintDialog& dialog) {
        PrintDialog* prt = &dialog;
        auto* kinds = prt->findChild<QComboBox*>(QStringLiteral("ComboPaperType"));
        QVERIFY(kinds->isEnabled());
        QCOMPARE(kinds->currentIndex(), 0);
        if (paperKind == 1)
            QTest::keyClick(kinds, Qt::Key_Down);
        auto* copies = prt->findChild<QLineEdit*>(QStringLiteral("TextPrt"));
        copies->selectAll();
        QTest::keyClicks(copies, QStringLiteral("3"));
        QTest::mouseClick(prt->findChild<QPushButton*>(QStringLiteral("CommandPrt0")),
                          Qt::LeftButton);
        stayed = prt->isVisible() && QApplication::activeModalWidget() == prt;
        kindAfter = prt->paperKind();
        copiesAfter = prt->copies();
        QTest::mouseClick(prt->findChild<QPushButton*>(QStringLiteral("CommandPdf")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);

    QVERIFY(stayed);
    QCOMPARE(kindAfter, paperKind);
    QCOMPARE(copiesAfter, QStringLiteral("3"));
    const std::vector<platform::MessageRequest>& told = m_dialogs->messages();
    QVERIFY(!told.empty());
    QCOMPARE(told.back().text,
             QStringLiteral("プリンタを開けませんでした：（プリンタなし）\r\n"
                            "プリンタが接続されていないか、プリンタドライバがインストールされて"
                            "いません\r\nPDF保存 はプリンタがなくてもできます"));
    QCOMPARE(told.back().title, QStringLiteral("印刷"));
    QVERIFY(m_dialogs->scriptUsedUp());

    const PdfProbe probe(pdf);
    QVERIFY(probe.pageCount() >= 1);
    const QSizeF page = probe.pageSizeMm();
    QVERIFY2(std::abs(std::min(page.width(), page.height()) - pageMm.width()) < 0.5 &&
                 std::abs(std::max(page.width(), page.height()) - pageMm.height()) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    QFile::remove(pdf);
}

void TestPrintFromWindow::sameCodeForEveryoneIsTold_data() {
    QTest::addColumn<bool>("pictureTaken");
    QTest::addColumn<bool>("listChosen");
    QTest::addColumn<bool>("told");
    QTest::newRow("picture of unknown origin, list") << true << true << true;
    QTest::newRow("picture of unknown origin, no list") << true << false << false;
    QTest::newRow("no picture, list") << false << true << false;
}

// A picture taken in from a file may be a QR code Velmo did not make: before a list of
// people prints, the dialog says the same picture goes on every card.
void TestPrintFromWindow::sameCodeForEveryoneIsTold() {
    QFETCH(bool, pictureTaken);
    QFETCH(bool, listChosen);
    QFETCH(bool, told);
    const QString home = QDir::homePath();
    if (pictureTaken) {
        QImage mark(40, 40, QImage::Format_RGB32);
        mark.fill(Qt::black);
        QVERIFY(mark.save(home + QStringLiteral("/code.bmp"), "BMP"));
        m_form->onePointPicture().takeOnePointFile(home + QStringLiteral("/code.bmp"));
        QVERIFY(m_form->onePointImage()->isVisible());
    }
    const QString list = home + QStringLiteral("/people.csv");
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xE2\x91\xA0\nAlpha\nBravo\n");
    }
    if (listChosen)
        m_dialogs->answerFile(list);
    bool shown = !told;
    inPrintDialog(this, [&](PrintDialog& prt) {
        if (listChosen) {
            auto* box = prt.findChild<QCheckBox*>(QStringLiteral("CheckMerge"));
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
        shown = prt.findChild<QLabel*>(QStringLiteral("LabelMergeSame"))->isVisible();
    });
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);
    QCOMPARE(shown, told);
}

// A list whose print would make more than printjob::maxListCards cards is refused with
// its total, the PDF already there is kept, and the dialog comes back with the list.
void TestPrintFromWindow::listAboveTheBound() {
    const QString list = writeFile(QStringLiteral("many.csv"), "1,部数\nAlpha,1\nBravo,1\n");
    const QString pdf = writeFile(QStringLiteral("kept.pdf"), "before");
    // 2 people × 1 sheet × 2 columns of 25,001 rows: 100,004 cards.
    m_form->paperField(PaperField::Rows)->setText(QStringLiteral("25001"));
    printListToPdf(list, pdf);
    bool cameBack = false;
    bool listKept = false;
    // The dialog's second showing is cancelled; a dialog that never comes back leaves
    // nothing waiting for it after the test.
    QObject second;
    QTimer::singleShot(0, &second, [&] {
        inPrintDialog(&second, [&](PrintDialog& prt) {
            cameBack = true;
            listKept = prt.findChild<QCheckBox*>(QStringLiteral("CheckMerge"))->isChecked();
            QTest::mouseClick(prt.findChild<QPushButton*>(QStringLiteral("CommandPrt1")),
                              Qt::LeftButton);
        });
    });
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);

    QVERIFY(m_dialogs->scriptUsedUp());
    QVERIFY(cameBack);
    QVERIFY(listKept);
    QVERIFY(!m_dialogs->messages().empty());
    QCOMPARE(
        m_dialogs->messages().back().text,
        QStringLiteral("名簿の印刷は合計100,004枚になり、一度に印刷できる100,000枚を超えています"));
    QCOMPARE(readAll(pdf), QByteArray("before"));
}

void TestPrintFromWindow::longPrintShowsProgress_data() {
    QTest::addColumn<int>("cancelAt"); // the page after which 中止 is pressed; 0 for none
    QTest::newRow("cancelled") << 3;
    QTest::newRow("to the end") << 0;
}

// A long print shows its pages in a progress dialog over the window; 中止 there stops it
// between pages and the PDF already there is kept, with no failure told.
void TestPrintFromWindow::longPrintShowsProgress() {
    QFETCH(int, cancelAt);
    VELMO_NEED_TOOL(testtools::poppler);
    // 30 sheets: long enough for the dialog.
    const QString list = writeFile(QStringLiteral("long.csv"), "1,部数\nAlpha,15\nBravo,15\n");
    const QString pdf = writeFile(QStringLiteral("long.pdf"), "before");
    m_form->paperField(PaperField::Rows)->setText(QStringLiteral("1"));
    qint64 lastSeen = 0;
    bool modalOverWindow = true;
    m_form->printCommand().setProgressWatch([&](QProgressDialog& progress, qint64 done) {
        lastSeen = done;
        modalOverWindow = modalOverWindow && progress.isVisible() &&
                          progress.windowModality() == Qt::WindowModal &&
                          progress.parentWidget() == m_form.get();
        if (done == cancelAt) {
            auto* stop = progress.findChild<QPushButton*>();
            QVERIFY(stop);
            QCOMPARE(stop->text(), QStringLiteral("中止"));
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    });
    printListToPdf(list, pdf);
    QTest::mouseClick(m_form->commandButton(Command::Print), Qt::LeftButton);

    QVERIFY(m_dialogs->scriptUsedUp());
    QVERIFY(modalOverWindow);
    QVERIFY(!m_form->findChild<QProgressDialog*>());
    for (const QString& text : m_dialogs->messageTexts())
        QVERIFY2(!text.contains(QStringLiteral("PDF")), qPrintable(text));
    if (cancelAt > 0) {
        // No page after the one it was stopped at.
        QCOMPARE(lastSeen, qint64(cancelAt));
        QCOMPARE(readAll(pdf), QByteArray("before"));
    } else {
        QCOMPARE(lastSeen, qint64(30));
        QCOMPARE(PdfProbe(pdf).pageCount(), 30);
    }
}

VELMO_TEST_MAIN(TestPrintFromWindow)
#include "tst_printfromwindow.moc"
