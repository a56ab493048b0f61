/*
 * The print dialog with FormPrt's controls plus a print-shop PDF with an optional CMYK export and
 * merge printing from a CSV list of people, on a form made taller for the merge row and its note.
 * ask takes an Output, drops any merge list, shows through showControlsFor only the controls that
 * output uses and runs the dialog; askAgain runs it again keeping both. With no printer installed
 * the paper kinds stay open for PDF output, and the print button refuses with a message unless the
 * QPrinter writes to a file. Every close goes through finish, which writes the settings and
 * records the request that currentRequest builds from the controls and the merge list.
 */
#include "PrintDialog.h"

#include <algorithm>
#include <initializer_list>

#include "Dialogs.h"
#include "MergeJobs.h"
#include "NumberRules.h"
#include "PrintSettingsFile.h"
#include "PrinterOutput.h"
#include "PrinterPapers.h"
#include "Screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

const QString caption = QStringLiteral("印刷");
const QString listFontName = QStringLiteral("ＭＳ Ｐゴシック");
constexpr double listFontSize = 14.25;
constexpr double formFontSize = 9;
constexpr double arrowFontSize = 6;
constexpr int copiesMaxLength = 3;
// Added to the form's height for the row holding the merge check box and its note.
constexpr int mergeRowHeight = 480;
// Two lines for the note that the one-point picture is the same for every person.
constexpr int mergeWarningHeight = 480;

// Turns a position or length in the form's design units into whole pixels at the screen's dots per
// inch.
int px(int twips) {
    return qRound(numbers::designTwipsToPixels(twips, screen::dotsPerInch()));
}

// A zero width sizes the control to its own text with adjustSize; a given width must come with its
// height.
void place(QWidget* widget, int left, int top, int width = 0, int height = 0) {
    widget->move(px(left), px(top));
    if (width > 0)
        widget->resize(px(width), px(height));
    else
        widget->adjustSize();
}

QFont listFont() {
    QFont font(listFontName);
    font.setPointSizeF(listFontSize);
    return font;
}

// Steps the box's font down until its widest entry fits: the installed stand-in for the
// design font is wider, and a clipped entry hides the paper size.
void fitEntries(QComboBox* box) {
    // The room is the text field's width at the box's present size less 4 pixels, so the box must
    // already be placed and filled.
    QStyleOptionComboBox option;
    option.initFrom(box);
    const int room =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .width() -
        4;
    QFont font = box->font();
    // Measures with the font captured by reference, so each test sees the size just reduced.
    const auto widest = [&] {
        const QFontMetrics metrics(font);
        int width = 0;
        for (int i = 0; i < box->count(); ++i)
            width = std::max(width, metrics.horizontalAdvance(box->itemText(i)));
        return width;
    };
    // From 14.25 pt in steps of 0.75 pt the loop reaches the 9 pt floor after seven steps and
    // stops there even if an entry still overflows.
    while (font.pointSizeF() > formFontSize && widest() > room)
        font.setPointSizeF(font.pointSizeF() - 0.75);
    box->setFont(font);
}

// Changes only the WindowText role, the one labels and check boxes draw their text in.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Full-width letters, digits and signs, and the ideographic space, as their half-width
// forms.
QString narrow(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // Full-width U+FF01 to U+FF5E lie 0xFEE0 above ASCII 0x21 to 0x7E: １ (U+FF11) becomes 1
        // (U+0031).
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return result;
}

QString numberText(double value) {
    // A product of 0 and a negative number is -0, which reads back as 0 anyway.
    return numbers::shortestDouble(value == 0 ? 0.0 : value);
}

} // namespace

// Only a title bar and a close button are asked for; the high-resolution QPrinter belongs to the
// dialog and is what the properties dialog edits.
PrintDialog::PrintDialog(const QString& settingsPath, PrinterSource source, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
    , m_settingsPath(settingsPath)
    , m_source(std::move(source))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setWindowTitle(caption);
    // The form's own font, which the labels, check box and buttons take.
    QFont formFont(listFontName);
    formFont.setPointSizeF(formFontSize);
    setFont(formFont);
    // Taller than the original form by the row of the list of people and its note.
    setFixedSize(px(5415), px(3960 + mergeRowHeight + mergeWarningHeight));
    // The controls must exist before the printer is named and load fills the lists.
    buildControls();
    // The fallback load uses when the settings name no installed printer.
    m_currentPrinter = m_source.defaultName ? m_source.defaultName() : QString();
    if (!m_currentPrinter.isEmpty())
        m_printer->setPrinterName(m_currentPrinter);
    load();
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::buildControls() {
    auto* labelPrt0 = new QLabel(QStringLiteral("プリンタ名"), this);
    labelPrt0->setObjectName(QStringLiteral("LabelPrt0"));
    place(labelPrt0, 360, 360);

    m_printerList = new QComboBox(this);
    m_printerList->setObjectName(QStringLiteral("ComboPrt"));
    m_printerList->setFont(listFont());
    place(m_printerList, 360, 600, 4695, 405);
    // activated comes only from the user's choice; load calls selectPrinter itself after choosing
    // by code.
    connect(m_printerList, &QComboBox::activated, this, &PrintDialog::selectPrinter);

    m_sheetPaperNote = new QLabel(
        QStringLiteral(
            "フチなし印刷機能・フィットページ印刷機能はOFFにしておいて下さい（標準印刷にする）→"),
        this);
    m_sheetPaperNote->setObjectName(QStringLiteral("LabelF1"));
    m_sheetPaperNote->setWordWrap(true);
    setTextColour(m_sheetPaperNote, Qt::red);
    place(m_sheetPaperNote, 360, 1080, 3450, 420);
    // Hidden until showControlsFor shows it for sheet paper or for output other than cards.
    m_sheetPaperNote->hide();

    m_propertiesButton = new QPushButton(QStringLiteral("プロパティ"), this);
    m_propertiesButton->setObjectName(QStringLiteral("Command2"));
    m_propertiesButton->setAutoDefault(false);
    place(m_propertiesButton, 3840, 1080, 1215, 300);
    connect(m_propertiesButton, &QPushButton::clicked, this, &PrintDialog::showProperties);

    m_paperKindLabel = new QLabel(QStringLiteral("用紙の種類"), this);
    m_paperKindLabel->setObjectName(QStringLiteral("LabelPrt2"));
    place(m_paperKindLabel, 360, 1560);

    m_paperKindList = new QComboBox(this);
    m_paperKindList->setObjectName(QStringLiteral("ComboPaperType"));
    m_paperKindList->setFont(listFont());
    m_paperKindList->addItem(QStringLiteral("シート用紙（2x5枚などの用紙）"));
    m_paperKindList->addItem(QStringLiteral("カット用紙（1枚ずつの用紙55x91mm）"));
    m_paperKindList->setCurrentIndex(-1);
    // Disabled with no kind chosen until scanPapers, or load when there are no printers, decides.
    m_paperKindList->setEnabled(false);
    place(m_paperKindList, 360, 1800, 4695, 405);
    // Runs after the entries are added and the box is sized, since both decide whether the text
    // fits.
    fitEntries(m_paperKindList);
    // Connected after the index is cleared, so only later changes reach paperKindChanged.
    connect(m_paperKindList, &QComboBox::currentIndexChanged, this, &PrintDialog::paperKindChanged);

    m_cutPaperNote = new QLabel(QStringLiteral("※用紙は縦長でプリンタにセットして下さい"), this);
    m_cutPaperNote->setObjectName(QStringLiteral("LabelF0"));
    setTextColour(m_cutPaperNote, Qt::blue);
    place(m_cutPaperNote, 360, 2280);
    m_cutPaperNote->hide();

    m_testPrintCheckBox =
        new QCheckBox(QStringLiteral("テスト印刷（2枚のカードのみの印刷）"), this);
    m_testPrintCheckBox->setObjectName(QStringLiteral("CheckTprt"));
    place(m_testPrintCheckBox, 360, 2880, 3135, 255);

    m_pdfButton = new QPushButton(QStringLiteral("PDF保存"), this);
    m_pdfButton->setObjectName(QStringLiteral("CommandPdf"));
    m_pdfButton->setAutoDefault(false);
    place(m_pdfButton, 3960, 2820, 1215, 390);
    connect(m_pdfButton, &QPushButton::clicked, this, &PrintDialog::saveAsPdf);

    // Beside the other PDF output, where one looks for a file rather than a printer.
    m_printShopButton = new QPushButton(QStringLiteral("入稿用PDF"), this);
    m_printShopButton->setObjectName(QStringLiteral("CommandPrintShopPdf"));
    m_printShopButton->setAutoDefault(false);
    // Placed above the PDF button.
    place(m_printShopButton, 3960, 2340, 1215, 390);
    connect(m_printShopButton, &QPushButton::clicked, this, &PrintDialog::saveForPrintShop);

    // How 入稿用PDF writes; it applies to that button alone and shows with it.
    m_printShopCmykCheckBox = new QCheckBox(QStringLiteral("CMYKで書き出す (PDF/X-1a)"), this);
    m_printShopCmykCheckBox->setObjectName(QStringLiteral("CheckPrintShopCmyk"));
    m_printShopCmykCheckBox->setToolTip(QStringLiteral(
        "入稿用PDF を CMYK（FOGRA39、スミ K100、透明効果なし）の PDF/X-1a で保存します"));
    // Read by currentRequest only when the print-shop button closed the dialog.
    place(m_printShopCmykCheckBox, 360, 2580, 3495, 255);

    m_copiesLabel = new QLabel(QStringLiteral("印刷部数"), this);
    m_copiesLabel->setObjectName(QStringLiteral("LabelPrt1"));
    place(m_copiesLabel, 360, 3360);

    m_copiesField = new QLineEdit(QStringLiteral("1"), this);
    m_copiesField->setObjectName(QStringLiteral("TextPrt"));
    m_copiesField->setFont(listFont());
    // Typing stops at three characters; the ▲ button may still go past 999.
    m_copiesField->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\s\\S]{0,%1}").arg(copiesMaxLength)), m_copiesField));
    place(m_copiesField, 1200, 3360, 615, 420);
    // Lets eventFilter take the Up and Down keys first.
    m_copiesField->installEventFilter(this);

    QFont arrowFont = font();
    arrowFont.setPointSizeF(arrowFontSize);
    m_copiesUpButton = new QPushButton(QStringLiteral("▲"), this);
    m_copiesUpButton->setObjectName(QStringLiteral("CommandC0"));
    m_copiesDownButton = new QPushButton(QStringLiteral("▼"), this);
    m_copiesDownButton->setObjectName(QStringLiteral("CommandC1"));
    for (QPushButton* arrow : {m_copiesUpButton, m_copiesDownButton}) {
        arrow->setFont(arrowFont);
        arrow->setAutoDefault(false);
    }
    place(m_copiesUpButton, 1800, 3360, 495, 210);
    place(m_copiesDownButton, 1800, 3570, 495, 210);
    connect(m_copiesUpButton, &QPushButton::clicked, this, [this] { stepCopies(1); });
    connect(m_copiesDownButton, &QPushButton::clicked, this, [this] { stepCopies(-2); });

    m_printButton = new QPushButton(QStringLiteral("印刷開始"), this);
    m_printButton->setObjectName(QStringLiteral("CommandPrt0"));
    // Enter presses this button; the others turn autoDefault off so that focus on them does not
    // take Enter.
    m_printButton->setDefault(true);
    place(m_printButton, 2640, 3360, 1215, 495);
    // Goes through printOnPrinter, which refuses to close when there is nowhere to print.
    connect(m_printButton, &QPushButton::clicked, this, &PrintDialog::printOnPrinter);

    m_cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cancelButton->setObjectName(QStringLiteral("CommandPrt1"));
    m_cancelButton->setAutoDefault(false);
    place(m_cancelButton, 3960, 3360, 1215, 495);
    connect(m_cancelButton, &QPushButton::clicked, this, &PrintDialog::reject);

    m_mergeCheckBox = new QCheckBox(QStringLiteral("差し込み印刷（CSVの名簿）"), this);
    m_mergeCheckBox->setObjectName(QStringLiteral("CheckMerge"));
    place(m_mergeCheckBox, 360, 3990, 2535, 255);
    // clicked is emitted only on the user's click, not by setChecked, so the setChecked calls in
    // mergeClicked and clearMergeList do not come back here.
    connect(m_mergeCheckBox, &QCheckBox::clicked, this, &PrintDialog::mergeClicked);

    m_mergeNote = new QLabel(this);
    m_mergeNote->setObjectName(QStringLiteral("LabelMerge"));
    // Holds the list's file name and head count once a list is read, with the full path as
    // tooltip.
    place(m_mergeNote, 2960, 3990, 2215, 255);

    m_sameForEveryoneNote = new QLabel(printjob::sameForEveryoneText(), this);
    m_sameForEveryoneNote->setObjectName(QStringLiteral("LabelMergeSame"));
    m_sameForEveryoneNote->setWordWrap(true);
    setTextColour(m_sameForEveryoneNote, Qt::red);
    place(m_sameForEveryoneNote, 360, 4320, 4815, 480);
    // Shown only by showSameForEveryone.
    m_sameForEveryoneNote->hide();
}

// The caller states whether the one-point picture prints the same for every person; the note
// follows at once.
void PrintDialog::setOnePointSameForEveryone(bool same) {
    m_onePointSameForEveryone = same;
    showSameForEveryone();
}

void PrintDialog::showSameForEveryone() {
    // Needs all three: card output, the same picture for everyone, and a merge list that was read.
    m_sameForEveryoneNote->setVisible(m_output == Output::Cards && m_onePointSameForEveryone &&
                                      m_mergeList.has_value());
}

// Unchecking drops the list; checking opens a chooser and reads the file, and only a list with
// someone to print leaves the box checked.
void PrintDialog::mergeClicked(bool checked) {
    if (!checked) {
        clearMergeList();
        return;
    }
    // The box stays clear until a list with somebody to print is read.
    m_mergeCheckBox->setChecked(false);
    platform::FileRequest request;
    request.title = QStringLiteral("差し込み印刷の名簿");
    request.filter = QStringLiteral("CSV (*.csv *.txt)");
    // The chooser starts at the last file chosen, kept even when that list could not be used.
    request.initialPath = m_mergePath;
    const std::optional<QString> chosen = platform::dialogs().chooseFile(request);
    if (!chosen || chosen->isEmpty())
        return;
    m_mergePath = *chosen;
    MergeList list = MergeList::read(*chosen);
    const QString fileName = QFileInfo(*chosen).fileName();
    // A file that cannot be read warns and leaves no list.
    if (list.fileError() != MergeList::FileError::None) {
        platform::dialogs().inform(QStringLiteral("名簿を使えません\r\n%1\r\n%2")
                                       .arg(fileName, MergeList::describe(list.fileError())),
                                   caption, platform::MessageIcon::Warning);
        return;
    }
    // Rows that cannot be used are named in a warning, but the others still print.
    if (!list.badRows().empty()) {
        QString text = QStringLiteral("%1 の次の行は印刷しません\r\n").arg(fileName) +
                       list.badRowsText().replace(u'\n', QStringLiteral("\r\n"));
        platform::dialogs().inform(text, caption, platform::MessageIcon::Warning);
    }
    // A list whose rows are all unusable warns and is not kept.
    if (list.people().empty()) {
        platform::dialogs().inform(QStringLiteral("%1 には印刷できる行がありません").arg(fileName),
                                   caption, platform::MessageIcon::Warning);
        return;
    }
    // For example "list.csv：12人", the file name and the number of people.
    m_mergeNote->setText(QStringLiteral("%1：%2人").arg(fileName).arg(list.people().size()));
    m_mergeNote->setToolTip(*chosen);
    m_mergeList = std::move(list);
    // Checked only now, after the list is kept.
    m_mergeCheckBox->setChecked(true);
    showSameForEveryone();
}

// Also what ask calls first, so each new request starts without a list.
void PrintDialog::clearMergeList() {
    m_mergeList.reset();
    m_mergeCheckBox->setChecked(false);
    m_mergeNote->clear();
    m_mergeNote->setToolTip(QString());
    showSameForEveryone();
}

// The saved printer is used if installed, else the default name, else the first entry; a saved
// cut-paper code is restored only when that printer offers cut cards.
void PrintDialog::load() {
    QString wanted = m_currentPrinter;
    QString savedCode;
    const PrintSettingsFile::Contents saved = PrintSettingsFile::read(m_settingsPath);
    if (saved.printer)
        wanted = *saved.printer;
    if (saved.paperCode)
        savedCode = *saved.paperCode;

    const QStringList names = m_source.names ? m_source.names() : QStringList();
    m_printerList->addItems(names);
    // A saved printer that is no longer installed gives way to the default name.
    if (!names.contains(wanted))
        wanted = m_currentPrinter;

    if (m_printerList->count() > 0) {
        // CUPS may have no default printer; then the first one is chosen rather than none.
        const int index = std::max(0, static_cast<int>(m_printerList->findText(wanted)));
        m_printerList->setCurrentIndex(index);
        // Choosing by code emits no activated signal, so the papers are scanned here.
        selectPrinter();
    } else {
        platform::dialogs().inform(PrinterOutput::noPrinterReason(), caption,
                                   platform::MessageIcon::Critical);
        // No printer's papers to go by: both kinds, for PDF output.
        m_paperKindList->setCurrentIndex(sheetPaper);
        m_paperKindList->setEnabled(true);
    }

    // finish stores the kind's index times the code, so 0 means sheet paper and a number above
    // zero the cut paper chosen last time.
    if (numbers::leadingNumber(savedCode) > 0) {
        // The saved code is the saved printer's paper: without a printer it means nothing.
        if (m_paperKindList->isEnabled() && m_printerList->count() > 0) {
            m_paperKindList->setCurrentIndex(cutPaper);
            m_cutPaperCode = savedCode;
        } else {
            m_paperKindList->setCurrentIndex(sheetPaper);
            m_cutPaperCode.clear();
        }
    }
}

// Names are read again since printers can change; a name no longer listed leaves the current
// printer, whose papers are rescanned.
void PrintDialog::selectPrinter() {
    const QString selected = m_printerList->currentText();
    if (selected != m_currentPrinter) {
        const QStringList names = m_source.names ? m_source.names() : QStringList();
        if (names.contains(selected)) {
            m_currentPrinter = selected;
            m_printer->setPrinterName(selected);
        }
    }
    scanPapers();
}

void PrintDialog::scanPapers() {
    // Reset first so the cut kind of the printer before cannot carry over.
    m_paperKindList->setCurrentIndex(sheetPaper);
    m_paperKindList->setEnabled(false);
    m_cutPaperCode.clear();
    if (!m_source.papers)
        return;
    // Each cut-card paper overwrites the code, so the last one listed is kept.
    for (const PrinterSource::Paper& paper : m_source.papers(m_currentPrinter)) {
        if (PrinterPapers::isCutCard(paper.sizeMm)) {
            m_cutPaperCode = QString::number(paper.code);
            m_paperKindList->setEnabled(true);
        }
    }
}

// Cut paper unchecks the test print before showControlsFor hides it, so a hidden box cannot ask
// for a test print; the visibility is then worked out again for the current output.
void PrintDialog::paperKindChanged(int index) {
    if (index < 0)
        return;
    if (index != sheetPaper)
        m_testPrintCheckBox->setChecked(false);
    showControlsFor(m_output);
}

// Stores the output so that paperKindChanged can apply the same rules later; card output shows the
// paper, copies, print-shop and merge controls, any other output hides them.
void PrintDialog::showControlsFor(Output output) {
    m_output = output;
    const bool cards = output == Output::Cards;
    const bool cut = m_paperKindList->currentIndex() == cutPaper;
    m_paperKindLabel->setVisible(cards);
    m_paperKindList->setVisible(cards);
    // The note on borderless and fit-to-page printing holds for plain A4 too: either
    // would move the calibration page's marks.
    m_sheetPaperNote->setVisible(!cards || (m_paperKindList->currentIndex() >= 0 && !cut));
    m_cutPaperNote->setVisible(cards && cut);
    m_testPrintCheckBox->setVisible(cards && !cut);
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_copiesLabel, m_copiesField, m_copiesUpButton, m_copiesDownButton, m_printShopButton,
             m_printShopCmykCheckBox, m_mergeCheckBox, m_mergeNote})
        control->setVisible(cards);
    showSameForEveryone();
}

// The leading number plus the step, written back: "5" with ▲ becomes "6"; below 1 becomes "1", and
// focus returns to the field.
void PrintDialog::stepCopies(double step) {
    m_copiesField->setText(numberText(numbers::leadingNumber(m_copiesField->text()) + step));
    if (numbers::leadingNumber(m_copiesField->text()) < 1)
        m_copiesField->setText(QStringLiteral("1"));
    m_copiesField->setFocus();
}

// Up and Down step by one; a result of zero or less gives "1".
void PrintDialog::keyStep(int step) {
    // A text that is no small whole number is left for the user to correct.
    const auto value = numbers::toInt16(numbers::leadingNumber(m_copiesField->text()));
    if (!value)
        return;
    const int stepped = *value + step;
    m_copiesField->setText(stepped <= 0 ? QStringLiteral("1") : QString::number(stepped));
}

bool PrintDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only the arrow keys step the count: applying the rule to every key would turn an
    // emptied field into "1" before the first digit typed into it.
    if (watched == m_copiesField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            keyStep(key == Qt::Key_Up ? 1 : -1);
            // Returning true consumes the key, so the line edit does not also move its cursor.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Edits the dialog's own QPrinter, which keeps the page settings while the dialog lives.
void PrintDialog::showProperties() {
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

void PrintDialog::printOnPrinter() {
    // A printer set to write a file needs no system printer.
    if (m_printerList->count() == 0 && m_printer->outputFileName().isEmpty()) {
        // Closing would print nothing and say nothing; the choices stay for PDF保存.
        platform::dialogs().inform(
            PrinterOutput::cannotOpenText(QString(), PrinterOutput::noPrinterReason()), caption,
            platform::MessageIcon::Warning);
        return;
    }
    // Drops any PDF path and the print-shop flag from an earlier choice, so the request goes to
    // the printer.
    m_pdfPath.clear();
    m_printShop = false;
    finish(0);
}

// A cancelled chooser leaves the dialog open with its earlier path and flag.
void PrintDialog::saveAsPdf() {
    if (!askPdfPath(QStringLiteral("PDF保存")))
        return;
    m_printShop = false;
    finish(0);
}

// Same path as PDF保存, but the request is marked for the print shop, which also lets the CMYK box
// count.
void PrintDialog::saveForPrintShop() {
    if (!askPdfPath(QStringLiteral("入稿用PDF")))
        return;
    m_printShop = true;
    finish(0);
}

// Returns false when the chooser is cancelled or gives an empty name, leaving the last path in
// place.
bool PrintDialog::askPdfPath(const QString& title) {
    platform::FileRequest request;
    request.title = title;
    request.filter = QStringLiteral("PDF (*.pdf)");
    request.initialPath = m_pdfPath;
    request.save = true;
    const std::optional<QString> chosen = platform::dialogs().chooseFile(request);
    if (!chosen || chosen->isEmpty())
        return false;
    QString path = *chosen;
    // "cards" becomes "cards.pdf"; "cards.v2" is kept, since QFileInfo sees its suffix v2.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    m_pdfPath = path;
    return true;
}

// QDialog calls reject for Esc and for the title-bar close too, so each cancel clears the PDF
// choice and still saves the settings through finish.
void PrintDialog::reject() {
    m_pdfPath.clear();
    m_printShop = false;
    finish(1);
}

// Index 0 closes to print or save, 1 cancels; the copy count is narrowed and raised to at least 1
// before the request reads it.
void PrintDialog::finish(int index) {
    m_copiesField->setText(narrow(m_copiesField->text()));
    if (numbers::leadingNumber(m_copiesField->text()) < 1)
        m_copiesField->setText(QStringLiteral("1"));
    // Sheet paper at index 0 gives 0; cut paper at index 1 gives the code's number, which load
    // reads back next time.
    const double paperChoice =
        m_paperKindList->currentIndex() * numbers::leadingNumber(m_cutPaperCode);
    // A settings file that cannot be written only costs the choices of the next run.
    if (!PrintSettingsFile::write(m_settingsPath, m_printerList->currentText(),
                                  numberText(paperChoice)))
        qWarning("velmo: the print settings were not kept in %s", qPrintable(m_settingsPath));
    m_request = currentRequest(index == 0);
    // done ends exec, so the request is recorded first for askAgain to read.
    QDialog::done(index == 0 ? QDialog::Accepted : QDialog::Rejected);
}

// Clears the list before the output's controls are chosen, so the same-for-everyone note starts
// hidden.
PrintDialog::Request PrintDialog::ask(Output output) {
    clearMergeList();
    showControlsFor(output);
    return askAgain();
}

// Keeps the merge list and output from the last ask.
PrintDialog::Request PrintDialog::askAgain() {
    exec();
    // Every close records its request; a dialog never closed asks to print, as before.
    return m_request.value_or(currentRequest(true));
}

PrintDialog::Request PrintDialog::currentRequest(bool print) const {
    Request request{print, m_pdfPath, choices(), m_printShop, m_mergeList};
    // The CMYK box counts only for a print-shop PDF; an ordinary PDF or print never asks for CMYK.
    request.printShopCmyk = m_printShop && printShopCmyk();
    return request;
}

// True until a close records a request, then whatever that close asked for.
bool PrintDialog::printRequested() const {
    return !m_request || m_request->print;
}

int PrintDialog::paperKind() const {
    return m_paperKindList->currentIndex();
}

QString PrintDialog::cutPaperCode() const {
    return m_cutPaperCode;
}

QString PrintDialog::copies() const {
    return m_copiesField->text();
}

bool PrintDialog::testPrint() const {
    return m_testPrintCheckBox->isChecked();
}

bool PrintDialog::printShopCmyk() const {
    return m_printShopCmykCheckBox->isChecked();
}

PrintChoices PrintDialog::choices() const {
    PrintChoices c;
    // The kind is passed as the list shows it; with or without printers load leaves sheetPaper
    // chosen unless a saved cut paper is restored.
    c.paperKind = paperKind();
    c.cutPaperCode = cutPaperCode();
    c.copies = copies();
    c.testPrint = testPrint();
    return c;
}

// Only the field; the arrows follow at the next show or resize through syncCopyButtons.
void PrintDialog::enableCopies() {
    m_copiesField->setEnabled(true);
}

void PrintDialog::syncCopyButtons() {
    m_copiesUpButton->setEnabled(m_copiesField->isEnabled());
    m_copiesDownButton->setEnabled(m_copiesField->isEnabled());
}

void PrintDialog::showEvent(QShowEvent* event) {
    // Centred on the primary screen only the first time; later shows keep where the user moved it.
    if (!m_placed) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        m_placed = true;
    }
    syncCopyButtons();
    QDialog::showEvent(event);
}

void PrintDialog::resizeEvent(QResizeEvent* event) {
    syncCopyButtons();
    QDialog::resizeEvent(event);
}
