/*
 * Drives the print dialog through its named controls, with a fake printer source of three
 * printers, and checks what it reads, shows, writes and returns. Each test starts with no settings
 * file and a fresh set of scripted dialogs, so message boxes and file choosers answer from a
 * script and their requests can be counted. makeForm can write a settings file first, since the
 * dialog reads it only when made; that file is five CRLF lines, the printer name in CP932 and then
 * the cut-paper code or 0. Closing by any button, key or close box rewrites the file, and
 * lastRequest holds what the closing asked for.
 */
#include "TestMain.h"

#include "Cp932Codec.h"
#include "ItemNumbering.h"
#include "PrintDialog.h"
#include "PrintSettingsFile.h"
#include "ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <map>

// The print dialog driven through its controls, with printers and papers from a fake
// driver list: the settings file, the paper scan, the paper kinds, the copies and the
// outcome.
class TestPrintDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void settingsPath();
    void savedChoiceRoundTrip();
    void loadFallbacks_data();
    void loadFallbacks();
    void closingWritesSettings_data();
    void closingWritesSettings();
    void laterShowsKeepChoices();
    void paperKindRules();
    void copies_data();
    void copies();
    void arrowsFollowCopiesField();
    void fullWidthCopies_data();
    void fullWidthCopies();
    void noPrinter();
    void pdfButton();
    void printShopCmyk();
    void propertiesButton();
    void mergeList();

private:
    std::unique_ptr<PrintDialog> makeForm(const QByteArray* settings = nullptr);
    QByteArray settingsBytes() const;
    static QByteArray fileFor(const QString& printer, const QString& code);

    QTemporaryDir m_dir;
    // Path of the settings file inside m_dir, named as PrintSettingsFile::path gives it.
    QString m_settings;
    // Borrowed pointer to the scripted dialogs installed by init; ownership passes to
    // platform::installDialogs.
    platform::ScriptedDialogs* m_dialogs = nullptr;
};

namespace {

using Paper = PrinterSource::Paper;
// The printer with one card paper, code 257; its non-ASCII name exercises the CP932 encoding of
// the settings file.
const QString cardPrinter = QStringLiteral("名刺プリンタ");

PrinterSource fakeSource() {
    // Alpha has no card paper and is the default. The card printer has one card size. Duo has two,
    // 300 at exactly 55 x 91 mm and 258 at 55.03 x 91.02 mm, listed in that order so tests can see
    // which one the scan keeps.
    static const std::map<QString, std::vector<Paper>> papers = {
        {QStringLiteral("Alpha"), {{9, {210, 297}}, {11, {148, 210}}}},
        {cardPrinter, {{9, {210, 297}}, {257, {55.03, 91.02}}}},
        {QStringLiteral("Duo"), {{300, {55, 91}}, {9, {210, 297}}, {258, {55.03, 91.02}}}},
    };
    PrinterSource source;
    source.names = [] {
        return QStringList{QStringLiteral("Alpha"), cardPrinter, QStringLiteral("Duo")};
    };
    source.defaultName = [] { return QStringLiteral("Alpha"); };
    source.papers = [](const QString& name) {
        const auto it = papers.find(name);
        // An unknown name gives no papers rather than failing.
        return it == papers.end() ? std::vector<Paper>() : it->second;
    };
    return source;
}

// Looks up a control by object name; qFatal stops the run when it is missing, instead of letting a
// test dereference null.
template <typename T> T* control(QWidget& form, const char* name) {
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

} // namespace

void TestPrintDialog::initTestCase() {
    QVERIFY(m_dir.isValid());
    // With the program at /opt/velmo/velmo this is m_dir's path plus /oxprtvelmo, as settingsPath
    // checks.
    m_settings = PrintSettingsFile::path(m_dir.path(), QStringLiteral("/opt/velmo/velmo"));
}

void TestPrintDialog::init() {
    // Each test starts without a settings file, so only makeForm's bytes or the dialog's own
    // writes can be there.
    QFile::remove(m_settings);
    // A fresh script per test keeps message and file requests from one test out of the next.
    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    m_dialogs = dialogs.get();
    platform::installDialogs(std::move(dialogs));
}

std::unique_ptr<PrintDialog> TestPrintDialog::makeForm(const QByteArray* settings) {
    // Null leaves the file absent; given bytes are written whole before the dialog is made, since
    // it reads the file only then.
    if (settings) {
        QFile file(m_settings);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the settings file");
        file.write(*settings);
    }
    return std::make_unique<PrintDialog>(m_settings, fakeSource());
}

QByteArray TestPrintDialog::settingsBytes() const {
    QFile file(m_settings);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QByteArray TestPrintDialog::fileFor(const QString& printer, const QString& code) {
    // Printer name in CP932, the code, then three empty lines, each ending in CRLF; for Alpha and
    // 0 the bytes are Alpha, CRLF, 0 and four more CRLFs.
    return Cp932Codec::encode(printer) + "\r\n" + code.toLatin1() + "\r\n\r\n\r\n\r\n";
}

void TestPrintDialog::settingsPath() {
    // The name is oxprt plus the program's base name, case kept and any .exe dropped, inside the
    // given folder.
    QCOMPARE(PrintSettingsFile::path(QStringLiteral("/u/velmo"), QStringLiteral("/p/velmo")),
             QStringLiteral("/u/velmo/oxprtvelmo"));
    QCOMPARE(PrintSettingsFile::path(QStringLiteral("/u/x"), QStringLiteral("C:/p/Velmo.exe")),
             QStringLiteral("/u/x/oxprtVelmo"));
}

void TestPrintDialog::savedChoiceRoundTrip() {
    // The saved code replaces the one the scan finds (257).
    const QByteArray saved = fileFor(cardPrinter, QStringLiteral("300"));
    auto form = makeForm(&saved);
    form->show();
    QCOMPARE(control<QComboBox>(*form, "ComboPrt")->currentText(), cardPrinter);
    QCOMPARE(form->currentPrinterName(), cardPrinter);
    QCOMPARE(form->paperKind(), 1);
    QCOMPARE(form->cutPaperCode(), QStringLiteral("300"));
    QVERIFY(control<QComboBox>(*form, "ComboPaperType")->isEnabled());
    // The test-print box is hidden on cut paper, and the F0 and F1 labels swap with the kind.
    QVERIFY(!control<QCheckBox>(*form, "CheckTprt")->isVisible());
    QVERIFY(control<QLabel>(*form, "LabelF0")->isVisible());
    QVERIFY(!control<QLabel>(*form, "LabelF1")->isVisible());
    // No request exists before a button is pressed.
    QVERIFY(!form->lastRequest());

    // Removing the file first shows that printing writes it again, byte for byte as it was loaded.
    QFile::remove(m_settings);
    QTest::mouseClick(control<QPushButton>(*form, "CommandPrt0"), Qt::LeftButton);
    QVERIFY(form->lastRequest() && form->lastRequest()->print);
    QVERIFY(form->printRequested());
    QVERIFY(form->isHidden());
    QCOMPARE(settingsBytes(), saved);

    const PrintChoices choices = form->lastRequest()->choices;
    QCOMPARE(choices.paperKind, 1);
    QCOMPARE(choices.cutPaperCode, QStringLiteral("300"));
    // Copies start at "1", and a printer job carries no PDF path.
    QCOMPARE(choices.copies, QStringLiteral("1"));
    QVERIFY(!choices.testPrint);
    QVERIFY(form->lastRequest()->pdfPath.isEmpty());
}

void TestPrintDialog::loadFallbacks_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("paperKind");
    QTest::addColumn<QString>("code");
    // Each row gives the saved bytes, then the printer, kind and code the dialog must settle on;
    // an empty settings value means no file.
    QTest::newRow("no file") << QByteArray() << "Alpha" << 0 << "";
    // A saved printer that is not listed falls back to the default, Alpha, which has no card
    // paper.
    QTest::newRow("printer gone") << fileFor(QStringLiteral("Gone"), QStringLiteral("300"))
                                  << "Alpha" << 0 << "";
    // Names match case-sensitively: duo is not Duo.
    QTest::newRow("case counts") << fileFor(QStringLiteral("duo"), QStringLiteral("0")) << "Alpha"
                                 << 0 << "";
    QTest::newRow("line 2 is 0") << fileFor(cardPrinter, QStringLiteral("0")) << cardPrinter << 0
                                 << "257";
    // A file holding only the printer line still loads.
    QTest::newRow("only line 1") << Cp932Codec::encode(cardPrinter) + "\r\n"
                                 << cardPrinter << 0 << "257";
    // Bare LF line endings are read too.
    QTest::newRow("LF ends") << Cp932Codec::encode(cardPrinter) + "\n258\n"
                             << cardPrinter << 1 << "258";
    // A saved code is dropped when the printer has no card paper.
    QTest::newRow("code but no card paper")
        << fileFor(QStringLiteral("Alpha"), QStringLiteral("257")) << "Alpha" << 0 << "";
    // Duo lists 300 then 258; both count as card paper, and the last one found, 258, is kept.
    QTest::newRow("two card papers, last wins")
        << fileFor(QStringLiteral("Duo"), QStringLiteral("0")) << "Duo" << 0 << "258";
}

void TestPrintDialog::loadFallbacks() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, printer);
    QFETCH(int, paperKind);
    QFETCH(QString, code);
    auto form = makeForm(settings.isEmpty() ? nullptr : &settings);
    QCOMPARE(control<QComboBox>(*form, "ComboPrt")->currentText(), printer);
    QCOMPARE(form->currentPrinterName(), printer);
    QCOMPARE(form->paperKind(), paperKind);
    QCOMPARE(form->cutPaperCode(), code);
    // The paper-kind combo is enabled only when a cut-paper code was found.
    QCOMPARE(control<QComboBox>(*form, "ComboPaperType")->isEnabled(), !code.isEmpty());
    // None of these fallbacks shows a message.
    QVERIFY(m_dialogs->messages().empty());
}

void TestPrintDialog::closingWritesSettings_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("outcome");
    // Outcome 0 means a print was requested and 1 that the dialog was cancelled; either way the
    // settings are written.
    QTest::newRow("print button") << "CommandPrt0"
                                  << "0";
    QTest::newRow("Enter") << "enter"
                           << "0";
    QTest::newRow("cancel button") << "CommandPrt1"
                                   << "1";
    QTest::newRow("Esc") << "escape"
                         << "1";
    QTest::newRow("close box") << "close"
                               << "1";
}

void TestPrintDialog::closingWritesSettings() {
    QFETCH(QString, how);
    QFETCH(QString, outcome);
    auto form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Choose the card printer and cut paper as a user would.
    auto* printers = control<QComboBox>(*form, "ComboPrt");
    // Down moves from Alpha, first in the list and the default, to the card printer second.
    QTest::keyClick(printers, Qt::Key_Down);
    QCOMPARE(form->currentPrinterName(), cardPrinter);
    QTest::keyClick(control<QComboBox>(*form, "ComboPaperType"), Qt::Key_Down);
    QCOMPARE(form->paperKind(), 1);

    // "enter" presses Return in the copies field, "escape" and "close" use Esc and close(), and
    // anything else is a button's object name.
    if (how == QLatin1String("enter"))
        QTest::keyClick(control<QLineEdit>(*form, "TextPrt"), Qt::Key_Return);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(form.get(), Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        QVERIFY(form->close());
    else
        QTest::mouseClick(control<QPushButton>(*form, how.toLatin1().constData()), Qt::LeftButton);

    QVERIFY(form->lastRequest());
    QCOMPARE(form->lastRequest()->print, outcome == QLatin1String("0"));
    QCOMPARE(form->printRequested(), outcome == QLatin1String("0"));
    QVERIFY(form->isHidden());
    // Every way of closing writes the current printer and its cut-paper code, 257, even when
    // cancelled.
    QCOMPARE(settingsBytes(), fileFor(cardPrinter, QStringLiteral("257")));
}

void TestPrintDialog::laterShowsKeepChoices() {
    const QByteArray saved = fileFor(cardPrinter, QStringLiteral("257"));
    auto form = makeForm(&saved);
    form->show();
    control<QLineEdit>(*form, "TextPrt")->setText(QStringLiteral("4"));
    // Cancel hides the form but keeps it, with copies typed as 4.
    QTest::mouseClick(control<QPushButton>(*form, "CommandPrt1"), Qt::LeftButton);

    // The file is read only when the dialog is made.
    QFile file(m_settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileFor(QStringLiteral("Alpha"), QStringLiteral("0")));
    file.close();
    form->show();
    // The second show keeps the first show's choices and ignores the rewritten file.
    QCOMPARE(form->currentPrinterName(), cardPrinter);
    QCOMPARE(form->paperKind(), 1);
    QCOMPARE(form->copies(), QStringLiteral("4"));
    QTest::mouseClick(control<QPushButton>(*form, "CommandPrt0"), Qt::LeftButton);
    QVERIFY(form->lastRequest() && form->lastRequest()->print);
    // Printing writes the in-memory choice, which puts back the bytes first saved.
    QCOMPARE(settingsBytes(), saved);
}

void TestPrintDialog::paperKindRules() {
    const QByteArray saved = fileFor(cardPrinter, QStringLiteral("0"));
    auto form = makeForm(&saved);
    form->show();
    auto* kind = control<QComboBox>(*form, "ComboPaperType");
    auto* test = control<QCheckBox>(*form, "CheckTprt");
    // Sheet paper on the card printer: the test-print box and LabelF1 are shown.
    QVERIFY(test->isVisible());
    QVERIFY(control<QLabel>(*form, "LabelF1")->isVisible());
    QVERIFY(!control<QLabel>(*form, "LabelF0")->isVisible());
    QTest::mouseClick(test, Qt::LeftButton);
    QVERIFY(form->testPrint());

    // Cut paper hides the box and clears the test print.
    QTest::keyClick(kind, Qt::Key_Down);
    QCOMPARE(form->paperKind(), 1);
    QVERIFY(!test->isVisible());
    QVERIFY(!form->testPrint());
    QVERIFY(control<QLabel>(*form, "LabelF0")->isVisible());
    QVERIFY(!control<QLabel>(*form, "LabelF1")->isVisible());

    // Back on sheet paper the box returns but stays clear; the earlier tick is not restored.
    QTest::keyClick(kind, Qt::Key_Up);
    QCOMPARE(form->paperKind(), 0);
    QVERIFY(test->isVisible());
    QVERIFY(!form->testPrint());

    // Choosing a printer again scans its papers again: back to sheet paper.
    QTest::keyClick(kind, Qt::Key_Down);
    auto* printers = control<QComboBox>(*form, "ComboPrt");
    QTest::keyClick(printers, Qt::Key_Up);
    QCOMPARE(form->currentPrinterName(), QStringLiteral("Alpha"));
    QCOMPARE(form->paperKind(), 0);
    // Alpha has no card paper, so the kind combo is disabled and the code empty.
    QVERIFY(!kind->isEnabled());
    QCOMPARE(form->cutPaperCode(), QString());
}

void TestPrintDialog::copies_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("result");
    // Each row gives the start text, the action (an arrow button's object name, up, down or type)
    // and the text expected after it.
    QTest::newRow("▼ on 2") << "2"
                            << "CommandC1"
                            << "1";
    QTest::newRow("▼ on 5") << "5"
                            << "CommandC1"
                            << "3";
    QTest::newRow("▲ on 1") << "1"
                            << "CommandC0"
                            << "2";
    QTest::newRow("▲ on 999") << "999"
                              << "CommandC0"
                              << "1000";
    // An arrow button keeps the fraction, 2.5 to 3.5, where the Up key on the same text gives a
    // whole 3.
    QTest::newRow("▲ on 2.5") << "2.5"
                              << "CommandC0"
                              << "3.5";
    QTest::newRow("▲ on empty") << ""
                                << "CommandC0"
                                << "1";
    QTest::newRow("Up on 9") << "9"
                             << "up"
                             << "10";
    QTest::newRow("Down on 1") << "1"
                               << "down"
                               << "1";
    QTest::newRow("Down on 5") << "5"
                               << "down"
                               << "4";
    QTest::newRow("Up on 2.5") << "2.5"
                               << "up"
                               << "3";
    // Empty or non-numeric text steps to 1, and Down stops at 1.
    QTest::newRow("Up on empty") << ""
                                 << "up"
                                 << "1";
    QTest::newRow("Up on letters") << "ab"
                                   << "up"
                                   << "1";
    // The field takes at most three characters: a fourth typed digit is refused, while an emptied
    // field takes it.
    QTest::newRow("typing stops at 3") << "123"
                                       << "type"
                                       << "123";
    QTest::newRow("typing into an emptied field") << ""
                                                  << "type"
                                                  << "4";
}

void TestPrintDialog::copies() {
    QFETCH(QString, start);
    QFETCH(QString, action);
    QFETCH(QString, result);
    auto form = makeForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* field = control<QLineEdit>(*form, "TextPrt");
    field->setText(start);
    if (action == QLatin1String("up") || action == QLatin1String("down")) {
        QTest::keyClick(field, action == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);
    } else if (action == QLatin1String("type")) {
        // End then 4 appends a digit to whatever start left in the field.
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_4);
    } else {
        // Focus goes to the print button first, so the hasFocus check shows the arrow hands focus
        // back to the field.
        control<QPushButton>(*form, "CommandPrt0")->setFocus();
        QTest::mouseClick(control<QPushButton>(*form, action.toLatin1().constData()),
                          Qt::LeftButton);
        QVERIFY(field->hasFocus());
    }
    QCOMPARE(field->text(), result);
}

void TestPrintDialog::arrowsFollowCopiesField() {
    auto form = makeForm();
    auto* field = control<QLineEdit>(*form, "TextPrt");
    // Disabling the field before show must carry over to both arrow buttons.
    field->setEnabled(false);
    form->show();
    QVERIFY(!control<QPushButton>(*form, "CommandC0")->isEnabled());
    QVERIFY(!control<QPushButton>(*form, "CommandC1")->isEnabled());
    form->hide();
    // enableCopies while hidden turns the field and both arrows back on at the next show.
    form->enableCopies();
    form->show();
    QVERIFY(field->isEnabled());
    QVERIFY(control<QPushButton>(*form, "CommandC0")->isEnabled());
    QVERIFY(control<QPushButton>(*form, "CommandC1")->isEnabled());
}

void TestPrintDialog::fullWidthCopies_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("copies");
    // Each row gives what is typed and what copies() reports after Cancel: full-width digits
    // become ASCII, the ideographic space an ASCII space, other characters stay as typed, and a
    // lone zero becomes 1.
    QTest::newRow("１２") << "１２"
                          << "12";
    QTest::newRow("３部") << "３部"
                          << "3部";
    QTest::newRow("０") << "０"
                        << "1";
    QTest::newRow("　５") << "　５"
                          << " 5";
}

void TestPrintDialog::fullWidthCopies() {
    QFETCH(QString, typed);
    QFETCH(QString, copies);
    auto form = makeForm();
    form->show();
    control<QLineEdit>(*form, "TextPrt")->setText(typed);
    // Cancel is enough: copies() reflects the field after closing.
    QTest::mouseClick(control<QPushButton>(*form, "CommandPrt1"), Qt::LeftButton);
    QCOMPARE(form->copies(), copies);
}

void TestPrintDialog::noPrinter() {
    // A saved card printer and code that the empty source cannot match.
    const QByteArray saved = fileFor(cardPrinter, QStringLiteral("257"));
    QFile file(m_settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(saved);
    file.close();
    // A source with no printers, an empty default and no papers.
    PrinterSource none;
    none.names = [] { return QStringList(); };
    none.defaultName = [] { return QString(); };
    none.papers = [](const QString&) { return std::vector<Paper>(); };
    // Building the dialog alone must raise exactly one critical message with an OK button.
    PrintDialog form(m_settings, none);
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& message = m_dialogs->messages().front();
    QCOMPARE(message.text,
             QStringLiteral(
                 "プリンタが接続されていないか、プリンタドライバがインストールされていません"));
    QCOMPARE(message.title, QStringLiteral("印刷"));
    QCOMPARE(message.icon, platform::MessageIcon::Critical);
    QCOMPARE(message.buttons, platform::MessageButtons::Ok);
    QCOMPARE(control<QComboBox>(form, "ComboPrt")->count(), 0);
    // The saved cut paper was the saved printer's: sheet paper, no code. Both kinds can
    // be chosen for a PDF.
    QCOMPARE(form.paperKind(), 0);
    QCOMPARE(form.cutPaperCode(), QString());
    QVERIFY(control<QComboBox>(form, "ComboPaperType")->isEnabled());

    // Nothing to print on: said, and the dialog stays.
    form.show();
    QTest::mouseClick(control<QPushButton>(form, "CommandPrt0"), Qt::LeftButton);
    QVERIFY(form.isVisible());
    QVERIFY(!form.lastRequest());
    QCOMPARE(m_dialogs->messages().size(), size_t(2));
    // Only the start of the second message is checked: the fixed text up to its CRLF.
    QVERIFY(m_dialogs->messages().back().text.startsWith(
        QStringLiteral("プリンタを開けませんでした：（プリンタなし）\r\n")));
    QTest::mouseClick(control<QPushButton>(form, "CommandPrt1"), Qt::LeftButton);
    // Cancelling writes an empty printer line and 0 for sheet paper.
    QCOMPARE(settingsBytes(), QByteArray("\r\n0\r\n\r\n\r\n\r\n"));
}

void TestPrintDialog::pdfButton() {
    auto form = makeForm();
    form->show();
    auto* pdf = control<QPushButton>(*form, "CommandPdf");

    // A cancelled file chooser leaves the dialog up, with no request and no settings written.
    m_dialogs->cancel();
    QTest::mouseClick(pdf, Qt::LeftButton);
    QVERIFY(form->isVisible());
    QVERIFY(!form->lastRequest());
    QVERIFY(!QFile::exists(m_settings));

    // This answer has no extension; the dialog adds .pdf.
    m_dialogs->answerFile(m_dir.filePath(QStringLiteral("名刺")));
    QTest::mouseClick(pdf, Qt::LeftButton);
    // Two file requests: the cancelled one and this one.
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(2));
    const platform::FileRequest& request = m_dialogs->fileRequests().back();
    QVERIFY(request.save);
    QCOMPARE(request.filter, QStringLiteral("PDF (*.pdf)"));
    QVERIFY(form->isHidden());
    QVERIFY(form->lastRequest() && form->lastRequest()->print);
    QVERIFY(form->printRequested());
    QCOMPARE(form->pdfPath(), m_dir.filePath(QStringLiteral("名刺.pdf")));
    QCOMPARE(form->lastRequest()->pdfPath, form->pdfPath());
    // A saved PDF counts as a print, so the settings file is written.
    QVERIFY(QFile::exists(m_settings));

    // The print button goes back to the printer.
    form->show();
    QTest::mouseClick(control<QPushButton>(*form, "CommandPrt0"), Qt::LeftButton);
    // pdfPath is cleared, so this request goes to the printer.
    QCOMPARE(form->pdfPath(), QString());
}

// The CMYK box goes with 入稿用PDF: shown with it, clear of the other controls on either
// paper kind, and only that button's request carries it; PDF保存 stays a plain PDF.
void TestPrintDialog::printShopCmyk() {
    // A printer with cut-card paper, so both kinds can be chosen.
    const QByteArray saved = fileFor(cardPrinter, QStringLiteral("257"));
    auto form = makeForm(&saved);
    form->show();
    auto* box = control<QCheckBox>(*form, "CheckPrintShopCmyk");
    auto* shop = control<QPushButton>(*form, "CommandPrintShopPdf");
    auto* kinds = control<QComboBox>(*form, "ComboPaperType");
    // On both kinds the box and the print-shop button show, and no other visible direct child
    // overlaps the box's rectangle.
    for (const int kind : {PrintDialog::sheetPaper, PrintDialog::cutPaper}) {
        kinds->setCurrentIndex(kind);
        QVERIFY(box->isVisible() && shop->isVisible());
        for (const QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != box && other->isVisible())
                QVERIFY2(!other->geometry().intersects(box->geometry()),
                         qPrintable(other->objectName()));
        }
    }
    // Clicks near the left edge, on the box's indicator, at half its height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(form->printShopCmyk());

    m_dialogs->answerFile(m_dir.filePath(QStringLiteral("plain")));
    // The plain PDF button ignores the checked box: neither flag is set.
    QTest::mouseClick(control<QPushButton>(*form, "CommandPdf"), Qt::LeftButton);
    QVERIFY(!form->lastRequest()->printShop);
    QVERIFY(!form->lastRequest()->printShopCmyk);

    form->show();
    m_dialogs->answerFile(m_dir.filePath(QStringLiteral("shop")));
    // The print-shop button carries both flags.
    QTest::mouseClick(shop, Qt::LeftButton);
    QVERIFY(form->lastRequest()->printShop);
    QVERIFY(form->lastRequest()->printShopCmyk);
    // The choice stays for the next show, as the test print does.
    form->show();
    QVERIFY(box->isChecked());
}

void TestPrintDialog::propertiesButton() {
    auto form = makeForm();
    form->show();
    QPrinter* shown = nullptr;
    // The page setup dialog is modal: note which printer it edits, then close it.
    QTimer::singleShot(0, this, [&shown] {
        if (auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->printer();
            dialog->reject();
        }
    });
    // The click blocks in the modal page setup dialog until the queued lambda rejects it.
    QTest::mouseClick(control<QPushButton>(*form, "Command2"), Qt::LeftButton);
    // The page setup dialog must edit the form's own QPrinter, compared by address.
    QCOMPARE(shown, &form->printer());
    QVERIFY(form->isVisible());
    // Closing page setup neither closes the form nor makes a request.
    QVERIFY(!form->lastRequest());
}

void TestPrintDialog::mergeList() {
    auto form = makeForm();
    form->show();
    auto* box = control<QCheckBox>(*form, "CheckMerge");
    auto* note = control<QLabel>(*form, "LabelMerge");
    // Clicks at x 6, on the box's indicator, at half its height.
    const auto clickBox = [box] {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    };
    // Writes the bytes to a file in m_dir and returns its path; a failed open or short write stops
    // the run.
    const auto writeList = [this](const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the list");
        return path;
    };

    // Cancelling the file dialog leaves the box clear.
    m_dialogs->cancel();
    clickBox();
    // Checking the box asks for one file to open, filtered to CSV and text files.
    QCOMPARE(m_dialogs->fileRequests().size(), size_t(1));
    QCOMPARE(m_dialogs->fileRequests().back().filter, QStringLiteral("CSV (*.csv *.txt)"));
    QVERIFY(!m_dialogs->fileRequests().back().save);
    QVERIFY(!box->isChecked());

    // A list nobody can be printed from: told why, the box clear.
    m_dialogs->answerFile(writeList(QStringLiteral("names.csv"), "name\nAlpha\n"));
    clickBox();
    // A header with one row gives a message starting with the checked text, and the box stays
    // clear.
    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    QVERIFY(m_dialogs->messages().back().text.startsWith(QStringLiteral("名簿を使えません")));
    QVERIFY(!box->isChecked());

    // A row refused: the user is told its line; the others count.
    const QString list = writeList(
        QStringLiteral("社員.csv"),
        Cp932Codec::encode(QStringLiteral("①,②\r\n山田,営業\r\n鈴木,開発,余分\r\n佐藤,総務\r\n")));
    m_dialogs->answerFile(list);
    clickBox();
    QCOMPARE(m_dialogs->messages().size(), size_t(2));
    const platform::MessageRequest& message = m_dialogs->messages().back();
    // The message names the file and the refused line, 3, under a Warning icon.
    QCOMPARE(message.text,
             QStringLiteral("社員.csv の次の行は印刷しません\r\n3行目: 列が多すぎます"));
    QCOMPARE(message.icon, platform::MessageIcon::Warning);
    QVERIFY(box->isChecked());
    // The note shows the file name and how many people count.
    QCOMPARE(note->text(), QStringLiteral("社員.csv：2人"));
    // The list chosen last is offered again.
    QCOMPARE(m_dialogs->fileRequests().back().initialPath, m_dir.filePath("names.csv"));

    QTest::mouseClick(control<QPushButton>(*form, "CommandPrt0"), Qt::LeftButton);
    QVERIFY(form->lastRequest() && form->lastRequest()->print);
    const std::optional<MergeList>& chosen = form->lastRequest()->mergeList;
    QVERIFY(chosen);
    QCOMPARE(chosen->people().size(), size_t(2));
    // Person 1 is the line-4 row, so its text numbered 1 holds that row's first value.
    QCOMPARE(*chosen->people()[1].texts[itemnumbering::indexOfNumber(1)], QStringLiteral("佐藤"));

    // Clearing the box drops the list; so does the next print.
    form->show();
    clickBox();
    QVERIFY(!box->isChecked());
    QCOMPARE(note->text(), QString());
    // This print carries no list, since the box was cleared.
    QTest::mouseClick(control<QPushButton>(*form, "CommandPrt0"), Qt::LeftButton);
    QVERIFY(!form->lastRequest()->mergeList);

    // Answers are given in the order the choosers ask: the list for the box first, then the PDF
    // name below.
    m_dialogs->answerFile(list);
    // ask blocks in the dialog's own loop, so the queued lambda clicks inside it; the box starts
    // clear because the last print dropped the list.
    QTimer::singleShot(0, this, [&] {
        QCOMPARE(box->isChecked(), false);
        clickBox();
        QTest::mouseClick(control<QPushButton>(*form, "CommandPdf"), Qt::LeftButton);
    });
    m_dialogs->answerFile(m_dir.filePath(QStringLiteral("社員")));
    const PrintDialog::Request request = form->ask();
    QVERIFY(request.print);
    // The answered name gains .pdf, as with the PDF button before.
    QCOMPARE(request.pdfPath, m_dir.filePath(QStringLiteral("社員.pdf")));
    QVERIFY(request.mergeList);
    // After a print with a list, the next show starts with the box clear and its print carries no
    // list.
    QTimer::singleShot(0, this, [&] {
        QVERIFY(!box->isChecked());
        QTest::mouseClick(control<QPushButton>(*form, "CommandPrt0"), Qt::LeftButton);
    });
    QVERIFY(!form->ask().mergeList);
}

VELMO_TEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
