/*
 * Checks the controls table in the docs against live widget trees and accessors. tableRows reads
 * one section of the markdown file into Rows and returns an empty list on any malformed row.
 * checkTable then matches those rows against the children of one root object. Three slots each
 * check one section against the main window, the print dialog or the QR dialog; a minimum row
 * count catches a table that was not found or not parsed. rolesGiveTheirControls then checks each
 * accessor against a fixed name.
 */
#include "TestMain.h"
#include "WindowTest.h"

#include "CalibrationDialog.h"
#include "CardCanvas.h"
#include "CommandBar.h"
#include "CommandButton.h"
#include "HoverMask.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "PaperSettingsPanel.h"
#include "PrintDialog.h"
#include "QrDialog.h"
#include "Ruler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>

// The controls table in docs/controls.md against the program: each control it lists is
// found by its objectName, once, and is of the class it gives; no control carries a name
// the table lacks; and each role accessor gives the control of its original name.
class TestControls : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tableMatchesWindow();
    void tableMatchesPrintDialog();
    void tableMatchesQrDialog();
    void rolesGiveTheirControls();

private:
    // name is the objectName after array expansion, such as Text1_3; className is checked with
    // inherits, so subclasses pass.
    struct Row {
        QString name;
        QString className;
    };
    // The rows of the table under the heading that starts with `section`, each element
    // of a control array as a row of its own.
    static QList<Row> tableRows(const QString& section);
    static void checkTable(const QObject& root, const QList<Row>& rows);
};

void TestControls::init() {
    QVERIFY(openWindow(false));
}

void TestControls::cleanup() {
    m_form.reset();
}

QList<TestControls::Row> TestControls::tableRows(const QString& section) {
    // An unreadable file gives an empty list, which the callers' row-count checks turn into a
    // failure.
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/../../docs/controls.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // | `Text1(0)`–`Text1(12)` | `Text1_0`–`Text1_12` | role | `ItemInput` |
    static const QRegularExpression names(
        QStringLiteral("^`(\\w+?)(?:_(\\d+))?`(?:–`\\w+_(\\d+)`)?$"));
    QList<Row> rows;
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Each "## " heading resets the section, so only rows under a heading starting with
        // section are read.
        if (line.startsWith(QStringLiteral("## ")))
            inSection = line.mid(3).startsWith(section);
        // Only rows whose first cell starts with a backtick are taken, which skips the header and
        // separator rows.
        if (!inSection || !line.startsWith(QStringLiteral("| `")))
            continue;
        // A four-column row split on '|' gives six pieces, including the empty ends. Names are in
        // piece 2 and the class in piece 4; any other shape empties the whole result.
        const QStringList cells = line.split(u'|');
        if (cells.size() != 6)
            return {};
        const QRegularExpressionMatch m = names.match(cells[2].trimmed());
        if (!m.hasMatch())
            return {};
        const QString className = cells[4].trimmed().remove(u'`');
        if (m.captured(2).isEmpty()) {
            rows.append({m.captured(1), className});
            continue;
        }
        // A single indexed name like LabelVVer_0 has no range end, so last equals first and one
        // row is added.
        const int last = m.captured(3).isEmpty() ? m.captured(2).toInt() : m.captured(3).toInt();
        for (int i = m.captured(2).toInt(); i <= last; ++i)
            rows.append({m.captured(1) + u'_' + QString::number(i), className});
    }
    return rows;
}

void TestControls::checkTable(const QObject& root, const QList<Row>& rows) {
    // listed catches duplicate rows and later serves the reverse check.
    QSet<QString> listed;
    for (const Row& row : rows) {
        QVERIFY2(!listed.contains(row.name),
                 qPrintable(row.name + QStringLiteral(" listed twice")));
        listed.insert(row.name);
        // findChildren searches all descendants by name, so the name must occur exactly once
        // anywhere under root.
        const QList<QObject*> found = root.findChildren<QObject*>(row.name);
        QVERIFY2(found.size() == 1,
                 qPrintable(row.name + QStringLiteral(" found ") + QString::number(found.size()) +
                            QStringLiteral(" times")));
        QVERIFY2(found.front()->inherits(row.className.toLatin1().constData()),
                 qPrintable(row.name + QStringLiteral(" is a ") +
                            QString::fromLatin1(found.front()->metaObject()->className())));
    }
    // The program's names start with a capital; Qt's own children are named in lower case.
    for (const QObject* child : root.findChildren<QObject*>()) {
        const QString name = child->objectName();
        if (!name.isEmpty() && name.front().isUpper())
            QVERIFY2(listed.contains(name),
                     qPrintable(name + QStringLiteral(" is not in the table")));
    }
}

void TestControls::tableMatchesWindow() {
    const QList<Row> rows = tableRows(QStringLiteral("Main window"));
    // A QVERIFY failing inside checkTable returns only from that helper, but the slot is still
    // marked failed.
    QVERIFY2(rows.size() > 100, "the main window's table was not read");
    checkTable(*m_form, rows);
}

void TestControls::tableMatchesPrintDialog() {
    const QList<Row> rows = tableRows(QStringLiteral("Print dialog"));
    QVERIFY2(rows.size() > 10, "the print dialog's table was not read");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The settings path lies in the temporary folder. The folder is declared first, so it outlives
    // the dialog.
    PrintDialog dialog(folder.filePath(QStringLiteral("print.ini")), PrinterSource());
    checkTable(dialog, rows);
}

void TestControls::tableMatchesQrDialog() {
    const QList<Row> rows = tableRows(QStringLiteral("QR code dialog"));
    QVERIFY2(rows.size() > 10, "the QR code dialog's table was not read");
    const QrDialog dialog(QrContact(), nullptr);
    checkTable(dialog, rows);
}

void TestControls::rolesGiveTheirControls() {
    const MainWindow& w = *m_form;
    const PaperSettingsPanel& paper = *w.paperSettings();
    const LibraryPanel& library = m_form->libraryPanel();
    const CommandBar& bar = m_form->commandBar();
    // One name may appear twice when two accessors give the same control, as with
    // paperSettingsTitle and the panel's title.
    const std::pair<const QObject*, const char*> roles[] = {
        {w.versionBand(), "LabelVVer_0"},
        {w.paperSettingsTitle(), "LabelVVer_1"},
        {paper.title(), "LabelVVer_1"},
        {w.libraryTitle(), "LabelVVer_2"},
        {w.commandButton(Command::PaperSettings), "CommandOption_0"},
        {w.commandButton(Command::Print), "CommandOption_4"},
        {w.commandButton(Command::ClosePaperSettings), "CommandOption_6"},
        {paper.closeButton(), "CommandOption_6"},
        {w.commandButton(Command::ItemLeft), "CommandOption_7"},
        {w.commandButton(Command::Save), "CommandOption_9"},
        {w.commandButton(Command::Open), "CommandOption_10"},
        {w.commandButton(Command::CentreItem), "CommandOption_14"},
        {w.commandButton(Command::ResetItemPlace), "CommandOption_19"},
        {w.commandButton(Command::CloseLibrary), "CommandOption_20"},
        {w.heading(StyleHeading::Coordinates), "Label2_0"},
        {w.heading(StyleHeading::Font), "Label2_2"},
        {w.heading(StyleHeading::CardColour), "Label2_6"},
        {w.styleBand(), "Label3"},
        {w.cardShadow(), "Label4"},
        {w.placeReadout(), "Label5"},
        {w.fontList(), "ComboFont"},
        {w.fontSizeBox(), "ComboFS"},
        {w.styleToggle(StyleToggle::Bold), "Check1_0"},
        {w.styleToggle(StyleToggle::Vertical), "Check1_3"},
        {w.colourSwatch(ColourSwatch::Text), "CommandCo_0"},
        {w.colourSwatch(ColourSwatch::Card), "CommandCo_1"},
        {w.onePointCheckBox(), "CheckImg1"},
        {w.backgroundCheckBox(), "CheckImg2"},
        {w.imageScaleBox(), "ComboIbai"},
        {w.qrButton(), "CommandQR"},
        {w.cardCanvas(), "Picture1"},
        {w.horizontalRuler(), "PictureH"},
        {w.verticalRuler(), "PictureV"},
        {w.onePointImage(), "Image1"},
        {w.paperSettings(), "PictureOption"},
        {w.paperField(PaperField::CardWidth), "TextMS_0"},
        {w.paperField(PaperField::CardHeight), "TextMS_1"},
        {w.paperField(PaperField::GapAcross), "TextMS_2"},
        {w.paperField(PaperField::GapDown), "TextMS_3"},
        {w.paperField(PaperField::MarginLeft), "TextIchi_0"},
        {w.paperField(PaperField::MarginTop), "TextIchi_1"},
        {w.paperField(PaperField::Rows), "TextTK"},
        {w.frameCheckBox(), "CheckWaku"},
        {paper.resetButton(), "Command2"},
        {paper.sheetIllustration(), "Image2"},
        {paper.fieldLabel(12), "LabelF_12"},
        {paper.sheetBox(), "ComboSheet"},
        {paper.calibrationButton(), "CommandCalib"},
        {&w.calibrationDialog(), "FormCalib"},
        {w.calibrationDialog().offsetField(1), "TextCalib_1"},
        {w.libraryFrame(), "PictureM"},
        {w.libraryFolderLabel(), "LabelAlb"},
        {library.designList(), "FileAlb"},
        {library.button(LibraryButton::Main), "Command1_0"},
        {library.button(LibraryButton::Delete), "Command1_1"},
        {library.nameHeading(), "LabelM"},
        {library.nameField(), "TextAlb"},
        {library.bundleCheckBox(), "CheckOXU"},
        {w.scaleNote(), "PictureIbai"},
        {w.scaleNoteText(), "LabelIbai"},
        {w.scaleNoteClose(), "CommandIbai"},
        {w.overflowNote(), "PicturelblOut"},
        {w.overflowNoteText(), "LabellblOut"},
        {w.nudgeTimer(), "Timer1"},
        {bar.hoverMask(HoverLayer::Window), "ShapeCMask_0"},
        {bar.hoverMask(HoverLayer::PaperSettings), "ShapeCMask_1"},
        {bar.hoverMask(HoverLayer::Library), "ShapeCMask_2"},
    };
    for (const auto& [control, name] : roles) {
        // A null accessor fails here with the expected name, before objectName is read through it.
        QVERIFY2(control, name);
        QCOMPARE(control->objectName(), QLatin1String(name));
    }
    // Item labels and inputs for indices 0 to itemCount-1 follow the Label1_N and Text1_N
    // patterns.
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        QCOMPARE(w.itemLabel(i)->objectName(), QStringLiteral("Label1_%1").arg(i));
        QCOMPARE(w.itemInput(i)->objectName(), QStringLiteral("Text1_%1").arg(i));
    }
}

VELMO_TEST_MAIN(TestControls)
#include "tst_controls.moc"
