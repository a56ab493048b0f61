/*
 * A fixed-size modal print form, laid out in design units scaled to the screen, where the user
 * picks a printer, a sheet or cut paper kind, a copy count and a test print, or asks for a PDF
 * file instead. The constructor builds the controls, takes the source's default printer and calls
 * load, which restores the printer and paper code kept in the settings file. Choosing a printer
 * rescans its papers, and the cut kind can be chosen only when one of them has the cut-card size.
 * Every way out, printing, PDF or cancel, passes through finish, which tidies the copy count,
 * writes the settings and records the Request that ask returns once exec ends.
 */
#include "FormPrt.h"

#include <algorithm>

#include "Dialogs.h"
#include "NumberRules.h"
#include "PrintSettingsFile.h"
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
// The size the two lists start at, and the size fitEntries shrinks the paper-kind entries from.
constexpr double listFontSize = 14.25;
// The form's own font size, and the floor below which fitEntries never shrinks a list.
constexpr double formFontSize = 9;
constexpr double arrowFontSize = 6;
constexpr int copiesMaxLength = 3;

// Turns a position or length in the form's design units into whole pixels at the screen's dots per
// inch, so the whole layout scales with the display.
int px(int twips) {
    return qRound(numbers::designTwipsToPixels(twips, screen::dotsPerInch()));
}

// A zero width leaves the size to the control's own text through adjustSize, as the labels use; a
// given width must come with its height.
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
    // The room is the width of the box's text field at its present size less 4 pixels of slack, so
    // the box must already be placed and filled before this runs.
    QStyleOptionComboBox option;
    option.initFrom(box);
    const int room =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .width() -
        4;
    QFont font = box->font();
    // Measures with the font captured by reference, so each loop test sees the size just reduced.
    const auto widest = [&] {
        const QFontMetrics metrics(font);
        int width = 0;
        for (int i = 0; i < box->count(); ++i)
            width = std::max(width, metrics.horizontalAdvance(box->itemText(i)));
        return width;
    };
    // From 14.25 pt the font drops 0.75 pt at a time, 13.5, 12.75 and so on, and stops at 9 pt
    // after seven steps even if the widest entry still overflows.
    while (font.pointSizeF() > formFontSize && widest() > room)
        font.setPointSizeF(font.pointSizeF() - 0.75);
    box->setFont(font);
}

// Only the WindowText role changes, the role labels and check boxes draw their text in.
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
        // U+FF01 to U+FF5E lie 0xFEE0 above ASCII 0x21 to 0x7E: a full-width １ (U+FF11) becomes 1
        // (U+0031), so a count typed in full-width digits reads as a number.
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

// Only a title bar and a close button are asked for, and the fixed-size hint keeps the frame from
// offering a resize; the high-resolution QPrinter belongs to the form and is what the properties
// dialog edits.
FormPrt::FormPrt(const QString& settingsPath, PrinterSource source, QWidget* parent)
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
    setFixedSize(px(5415), px(3960));
    // The controls must exist before the printer is named and load fills the lists.
    buildControls();
    // The default name is the fallback load uses when the settings name no installed printer; an
    // empty name leaves the QPrinter on its own default.
    m_currentPrinter = m_source.defaultName ? m_source.defaultName() : QString();
    if (!m_currentPrinter.isEmpty())
        m_printer->setPrinterName(m_currentPrinter);
    load();
}

FormPrt::~FormPrt() = default;

void FormPrt::buildControls() {
    auto* labelPrt0 = new QLabel(QStringLiteral("プリンタ名"), this);
    labelPrt0->setObjectName(QStringLiteral("LabelPrt0"));
    place(labelPrt0, 360, 360);

    m_comboPrt = new QComboBox(this);
    m_comboPrt->setObjectName(QStringLiteral("ComboPrt"));
    m_comboPrt->setFont(listFont());
    place(m_comboPrt, 360, 600, 4695, 405);
    // activated is emitted only for the user's choice, not for setCurrentIndex from code, which is
    // why load calls selectPrinter itself.
    connect(m_comboPrt, &QComboBox::activated, this, &FormPrt::selectPrinter);

    m_labelF1 = new QLabel(
        QStringLiteral(
            "フチなし印刷機能・フィットページ印刷機能はOFFにしておいて下さい（標準印刷にする）→"),
        this);
    m_labelF1->setObjectName(QStringLiteral("LabelF1"));
    m_labelF1->setWordWrap(true);
    setTextColour(m_labelF1, Qt::red);
    place(m_labelF1, 360, 1080, 3450, 420);
    // Shown by paperKindChanged only while sheet paper is chosen.
    m_labelF1->hide();

    m_command2 = new QPushButton(QStringLiteral("プロパティ"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    m_command2->setAutoDefault(false);
    place(m_command2, 3840, 1080, 1215, 300);
    connect(m_command2, &QPushButton::clicked, this, &FormPrt::showProperties);

    auto* labelPrt2 = new QLabel(QStringLiteral("用紙の種類"), this);
    labelPrt2->setObjectName(QStringLiteral("LabelPrt2"));
    place(labelPrt2, 360, 1560);

    m_comboPaperType = new QComboBox(this);
    m_comboPaperType->setObjectName(QStringLiteral("ComboPaperType"));
    m_comboPaperType->setFont(listFont());
    m_comboPaperType->addItem(QStringLiteral("シート用紙（2x5枚などの用紙）"));
    m_comboPaperType->addItem(QStringLiteral("カット用紙（1枚ずつの用紙55x91mm）"));
    // No kind is chosen and the list stays disabled until scanPapers has looked at a printer's
    // papers.
    m_comboPaperType->setCurrentIndex(-1);
    m_comboPaperType->setEnabled(false);
    place(m_comboPaperType, 360, 1800, 4695, 405);
    // Called after the entries are added and the box is sized, since both decide whether the text
    // fits.
    fitEntries(m_comboPaperType);
    // Connected after the index is cleared, so that setup does not reach paperKindChanged; every
    // later change does, including the reset in scanPapers.
    connect(m_comboPaperType, &QComboBox::currentIndexChanged, this, &FormPrt::paperKindChanged);

    m_labelF0 = new QLabel(QStringLiteral("※用紙は縦長でプリンタにセットして下さい"), this);
    m_labelF0->setObjectName(QStringLiteral("LabelF0"));
    setTextColour(m_labelF0, Qt::blue);
    place(m_labelF0, 360, 2280);
    m_labelF0->hide();

    m_checkTprt = new QCheckBox(QStringLiteral("テスト印刷（2枚のカードのみの印刷）"), this);
    m_checkTprt->setObjectName(QStringLiteral("CheckTprt"));
    place(m_checkTprt, 360, 2880, 3135, 255);

    m_commandPdf = new QPushButton(QStringLiteral("PDF保存"), this);
    m_commandPdf->setObjectName(QStringLiteral("CommandPdf"));
    m_commandPdf->setAutoDefault(false);
    place(m_commandPdf, 3960, 2820, 1215, 390);
    connect(m_commandPdf, &QPushButton::clicked, this, &FormPrt::saveAsPdf);

    auto* labelPrt1 = new QLabel(QStringLiteral("印刷部数"), this);
    labelPrt1->setObjectName(QStringLiteral("LabelPrt1"));
    place(labelPrt1, 360, 3360);

    m_textPrt = new QLineEdit(QStringLiteral("1"), this);
    m_textPrt->setObjectName(QStringLiteral("TextPrt"));
    m_textPrt->setFont(listFont());
    // Typing stops at three characters; the ▲ button may still go past 999.
    m_textPrt->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\s\\S]{0,%1}").arg(copiesMaxLength)), m_textPrt));
    place(m_textPrt, 1200, 3360, 615, 420);
    // Lets eventFilter take the Up and Down keys before the line edit sees them.
    m_textPrt->installEventFilter(this);

    QFont arrowFont = font();
    arrowFont.setPointSizeF(arrowFontSize);
    m_commandC0 = new QPushButton(QStringLiteral("▲"), this);
    m_commandC0->setObjectName(QStringLiteral("CommandC0"));
    m_commandC1 = new QPushButton(QStringLiteral("▼"), this);
    m_commandC1->setObjectName(QStringLiteral("CommandC1"));
    for (QPushButton* arrow : {m_commandC0, m_commandC1}) {
        arrow->setFont(arrowFont);
        arrow->setAutoDefault(false);
    }
    place(m_commandC0, 1800, 3360, 495, 210);
    place(m_commandC1, 1800, 3570, 495, 210);
    connect(m_commandC0, &QPushButton::clicked, this, [this] { stepCopies(1); });
    connect(m_commandC1, &QPushButton::clicked, this, [this] { stepCopies(-2); });

    m_commandPrt0 = new QPushButton(QStringLiteral("印刷開始"), this);
    m_commandPrt0->setObjectName(QStringLiteral("CommandPrt0"));
    // Enter presses this button; the others have autoDefault off so that focus on them does not
    // take Enter over.
    m_commandPrt0->setDefault(true);
    place(m_commandPrt0, 2640, 3360, 1215, 495);
    connect(m_commandPrt0, &QPushButton::clicked, this, [this] {
        // Drops a path kept from an earlier PDF choice, so the request goes to the printer.
        m_pdfPath.clear();
        finish(0);
    });

    m_commandPrt1 = new QPushButton(QStringLiteral("キャンセル"), this);
    m_commandPrt1->setObjectName(QStringLiteral("CommandPrt1"));
    m_commandPrt1->setAutoDefault(false);
    place(m_commandPrt1, 3960, 3360, 1215, 495);
    connect(m_commandPrt1, &QPushButton::clicked, this, &FormPrt::reject);
}

void FormPrt::load() {
    QString wanted = m_currentPrinter;
    QString savedCode;
    const PrintSettingsFile::Contents saved = PrintSettingsFile::read(m_settingsPath);
    if (saved.printer)
        wanted = *saved.printer;
    if (saved.paperCode)
        savedCode = *saved.paperCode;

    const QStringList names = m_source.names ? m_source.names() : QStringList();
    m_comboPrt->addItems(names);
    // A saved printer that is no longer installed gives way to the default name.
    if (!names.contains(wanted))
        wanted = m_currentPrinter;

    if (m_comboPrt->count() > 0) {
        // CUPS may have no default printer; then the first one is chosen rather than none.
        const int index = std::max(0, static_cast<int>(m_comboPrt->findText(wanted)));
        m_comboPrt->setCurrentIndex(index);
        // setCurrentIndex from code emits no activated signal, so the papers are scanned here.
        selectPrinter();
    } else {
        // With no printer the paper-kind list stays disabled with no kind chosen.
        platform::dialogs().inform(
            QStringLiteral(
                "プリンタが接続されていないか、プリンタドライバがインストールされていません"),
            caption, platform::MessageIcon::Critical);
    }

    // finish stores the kind's index times the cut-paper code, so 0 stands for sheet paper and,
    // say, index 1 with code 120 stores 120; a number above zero means cut paper was chosen last
    // time.
    if (numbers::leadingNumber(savedCode) > 0) {
        // The list is enabled only when the chosen printer offers a cut-card size; the saved code
        // then replaces the one scanPapers found.
        if (m_comboPaperType->isEnabled()) {
            m_comboPaperType->setCurrentIndex(cutPaper);
            m_cutPaperCode = savedCode;
        } else {
            m_comboPaperType->setCurrentIndex(sheetPaper);
            m_cutPaperCode.clear();
        }
    }
}

// The names are read again, since printers can come and go; a name no longer listed leaves the
// current printer unchanged, and its papers are the ones rescanned.
void FormPrt::selectPrinter() {
    const QString selected = m_comboPrt->currentText();
    if (selected != m_currentPrinter) {
        const QStringList names = m_source.names ? m_source.names() : QStringList();
        if (names.contains(selected)) {
            m_currentPrinter = selected;
            m_printer->setPrinterName(selected);
        }
    }
    scanPapers();
}

void FormPrt::scanPapers() {
    // Reset first, so a printer without a cut-card size cannot keep the cut kind chosen for the
    // printer before it.
    m_comboPaperType->setCurrentIndex(sheetPaper);
    m_comboPaperType->setEnabled(false);
    m_cutPaperCode.clear();
    if (!m_source.papers)
        return;
    // Each cut-card paper overwrites the code, so the last one listed is kept.
    for (const PrinterSource::Paper& paper : m_source.papers(m_currentPrinter)) {
        if (PrinterPapers::isCutCard(paper.sizeMm)) {
            m_cutPaperCode = QString::number(paper.code);
            m_comboPaperType->setEnabled(true);
        }
    }
}

// A cleared list gives -1, which changes nothing.
void FormPrt::paperKindChanged(int index) {
    if (index < 0)
        return;
    // Sheet paper shows the border note and the test print; cut paper shows the loading note and
    // unchecks the test print it hides, so a hidden box cannot still ask for one.
    const bool cut = index != sheetPaper;
    m_labelF1->setVisible(!cut);
    m_labelF0->setVisible(cut);
    m_checkTprt->setVisible(!cut);
    if (cut)
        m_checkTprt->setChecked(false);
}

// The number at the start of the text plus the step, written back: "5" with ▲ becomes "6"; a
// result below 1 becomes "1", and focus returns to the field.
void FormPrt::stepCopies(double step) {
    m_textPrt->setText(numberText(numbers::leadingNumber(m_textPrt->text()) + step));
    if (numbers::leadingNumber(m_textPrt->text()) < 1)
        m_textPrt->setText(QStringLiteral("1"));
    m_textPrt->setFocus();
}

// Up and Down keys step by one; a result of zero or less gives "1", so Down on "1" stays at "1".
void FormPrt::keyStep(int step) {
    // A text that is no small whole number is left for the user to correct.
    const auto value = numbers::toInt16(numbers::leadingNumber(m_textPrt->text()));
    if (!value)
        return;
    const int stepped = *value + step;
    m_textPrt->setText(stepped <= 0 ? QStringLiteral("1") : QString::number(stepped));
}

bool FormPrt::eventFilter(QObject* watched, QEvent* event) {
    // Only the arrow keys step the count: applying the rule to every key would turn an
    // emptied field into "1" before the first digit typed into it.
    if (watched == m_textPrt && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            keyStep(key == Qt::Key_Up ? 1 : -1);
            // Returning true consumes the key, so the line edit does not also move its cursor.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Edits the form's own QPrinter, whose page settings stay with it while the form lives.
void FormPrt::showProperties() {
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

// A cancelled chooser keeps any earlier path and leaves the form open.
void FormPrt::saveAsPdf() {
    platform::FileRequest request;
    request.title = QStringLiteral("PDF保存");
    request.filter = QStringLiteral("PDF (*.pdf)");
    request.initialPath = m_pdfPath;
    request.save = true;
    const std::optional<QString> chosen = platform::dialogs().chooseFile(request);
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    // "cards" becomes "cards.pdf", but "cards.v2" is kept as it is, since QFileInfo sees its
    // suffix v2.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    m_pdfPath = path;
    finish(0);
}

// QDialog calls reject for Esc and for the title-bar close too, so every cancel also reaches
// finish and saves the settings.
void FormPrt::reject() {
    m_pdfPath.clear();
    finish(1);
}

// Index 0 closes to print or save a PDF, 1 cancels; the count is narrowed and raised to at least 1
// before anything reads it.
void FormPrt::finish(int index) {
    m_textPrt->setText(narrow(m_textPrt->text()));
    if (numbers::leadingNumber(m_textPrt->text()) < 1)
        m_textPrt->setText(QStringLiteral("1"));
    // Sheet paper at index 0 gives 0; cut paper at index 1 gives the code's number, the value load
    // looks for next time.
    const double paperChoice =
        m_comboPaperType->currentIndex() * numbers::leadingNumber(m_cutPaperCode);
    // A settings file that cannot be written only costs the choices of the next run.
    if (!PrintSettingsFile::write(m_settingsPath, m_comboPrt->currentText(),
                                  numberText(paperChoice)))
        qWarning("velmo: the print settings were not kept in %s", qPrintable(m_settingsPath));
    m_request = Request{index == 0, m_pdfPath, choices()};
    // done ends exec, so the request must be recorded first for ask to read it.
    QDialog::done(index == 0 ? QDialog::Accepted : QDialog::Rejected);
}

// Blocks in exec until finish closes the form.
FormPrt::Request FormPrt::ask() {
    exec();
    // Every close records its request; a dialog never closed asks to print, as before.
    return m_request.value_or(Request{true, m_pdfPath, choices()});
}

// True until a close records a request, then whatever that close asked for.
bool FormPrt::printRequested() const {
    return !m_request || m_request->print;
}

int FormPrt::paperKind() const {
    return m_comboPaperType->currentIndex();
}

QString FormPrt::cutPaperCode() const {
    return m_cutPaperCode;
}

QString FormPrt::copies() const {
    return m_textPrt->text();
}

bool FormPrt::testPrint() const {
    return m_checkTprt->isChecked();
}

PrintChoices FormPrt::choices() const {
    PrintChoices c;
    // Without any printer no paper is chosen; a PDF is then made on label sheets.
    c.paperKind = std::max(paperKind(), int(sheetPaper));
    c.cutPaperCode = cutPaperCode();
    c.copies = copies();
    c.testPrint = testPrint();
    return c;
}

// Only the field is enabled; the arrows follow it at the next show or resize through
// syncCopyButtons.
void FormPrt::enableCopies() {
    m_textPrt->setEnabled(true);
}

// The arrows are enabled exactly when the field is, checked on each show and resize.
void FormPrt::syncCopyButtons() {
    m_commandC0->setEnabled(m_textPrt->isEnabled());
    m_commandC1->setEnabled(m_textPrt->isEnabled());
}

void FormPrt::showEvent(QShowEvent* event) {
    // Centred on the primary screen only the first time it is shown; later shows keep wherever the
    // user moved it.
    if (!m_placed) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        m_placed = true;
    }
    syncCopyButtons();
    QDialog::showEvent(event);
}

void FormPrt::resizeEvent(QResizeEvent* event) {
    syncCopyButtons();
    QDialog::resizeEvent(event);
}
