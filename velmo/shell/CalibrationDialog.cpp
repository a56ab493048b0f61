/*
 * Builds the calibration dialog, whose controls and layout are made once, and shows it whenever
 * the paper-settings panel asks for it. Each showing resets both offsets to 0 and reads the sheet
 * caption again. Printing goes through the shared print dialog in plain-page mode: a chosen PDF
 * path is written directly, otherwise the printer is set to A4 portrait for one copy before the
 * page is rendered. Applying reads both fields as numbers, shifts the design's margins by them and
 * sets the fields back to 0.
 */
#include "CalibrationDialog.h"

#include "CalibrationPage.h"
#include "CardDesign.h"
#include "ControlNames.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "NumberFieldValidator.h"
#include "NumberRules.h"
#include "PaperSettingsPanel.h"
#include "PrintCommand.h"
#include "PrintDialog.h"
#include "PrintLayout.h"
#include "PrinterOutput.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One caption serves as the window title and as the title of the warning shown when the PDF cannot
// be saved.
QString caption() {
    return QStringLiteral("印刷位置の調整");
}

} // namespace

CalibrationDialog::CalibrationDialog(MainWindow& form, CardDesign& design, PrintCommand& print)
    : QDialog(&form)
    , m_form(form)
    , m_design(design)
    , m_print(print) {
    setWindowTitle(caption());

    auto* steps = new QLabel(
        QStringLiteral("1. 調整用ページを普通のA4用紙に印刷します。\n"
                       "2. 名刺用紙に重ねて光に透かし、左上の名刺の左の辺が横の目盛りで"
                       "指す数を「右へ」に、上の辺が縦の目盛りで指す数を「下へ」に入れます"
                       "（定規で測るときは、赤い十字に書き添えた値から実際の距離を引いた数）。\n"
                       "3. 「余白に反映」で、ずれの分だけ余白（左）と余白（上）が変わります。"),
        this);
    steps->setWordWrap(true);
    m_sheetLabel = new QLabel(this);
    m_printButton = new QPushButton(QStringLiteral("調整用ページを印刷"), this);

    auto* offsets = new QGridLayout;
    m_rightField = new QLineEdit(QStringLiteral("0"), this);
    m_downField = new QLineEdit(QStringLiteral("0"), this);
    auto* rightLabel = new QLabel(QStringLiteral("右へ（mm）"), this);
    auto* downLabel = new QLabel(QStringLiteral("下へ（mm）"), this);
    offsets->addWidget(rightLabel, 0, 0);
    offsets->addWidget(m_rightField, 0, 1);
    offsets->addWidget(downLabel, 1, 0);
    offsets->addWidget(m_downField, 1, 1);
    for (QLineEdit* field : {m_rightField, m_downField}) {
        new NumberFieldValidator(field, 6);
        field->setToolTip(QStringLiteral("目盛りで読んだずれ。左や上へは − を付けます"));
    }

    m_applyButton = new QPushButton(QStringLiteral("余白に反映"), this);
    m_closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_closeButton);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_sheetLabel);
    column->addWidget(steps);
    column->addWidget(m_printButton, 0, Qt::AlignLeft);
    column->addLayout(offsets);
    column->addLayout(buttons);
    // The width is fixed, so the word-wrapped steps label breaks its lines to fit it instead of
    // widening the dialog.
    setFixedWidth(420);

    connect(m_printButton, &QPushButton::clicked, this, &CalibrationDialog::printPage);
    connect(m_applyButton, &QPushButton::clicked, this, &CalibrationDialog::applyOffsets);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The panel's request runs start(), so every opening from the panel shows fresh zero offsets
    // and the current sheet.
    connect(form.paperSettings(), &PaperSettingsPanel::calibrationRequested, this,
            &CalibrationDialog::start);

    using controlnames::name;
    name(this, "FormCalib");
    name(steps, "LabelCalib");
    name(m_sheetLabel, "LabelCalibSheet");
    name(m_printButton, "CommandCalibPrint");
    name(rightLabel, "LabelCalibOffset", 0);
    name(downLabel, "LabelCalibOffset", 1);
    name(m_rightField, "TextCalib", 0);
    name(m_downField, "TextCalib", 1);
    name(m_applyButton, "CommandCalibApply");
    name(m_closeButton, "CommandCalibClose");
}

void CalibrationDialog::start() {
    // The caption is read again on each start, so the label follows whatever the paper settings
    // describe at that moment.
    m_sheetLabel->setText(QStringLiteral("用紙：") + m_form.paperSettings()->sheetCaption());
    m_rightField->setText(QStringLiteral("0"));
    m_downField->setText(QStringLiteral("0"));
    show();
    raise();
    activateWindow();
}

void CalibrationDialog::printPage() {
    PrintDialog& prt = m_print.dialog();
    const PrintDialog::Request request = prt.ask(PrintDialog::Output::PlainPage);
    // A cancelled print dialog leaves both the printer and any file untouched.
    if (!request.print)
        return;
    // The paper texts are taken at print time, so the page matches the design's current settings.
    const PaperFields paper = m_design.paperTexts();
    const QString title = m_form.paperSettings()->sheetCaption();
    // A PDF request never touches the printer; a failed write is reported with its path, and the
    // method returns either way.
    if (!request.pdfPath.isEmpty()) {
        if (!CalibrationPage::writePdf(request.pdfPath, paper, title))
            platform::dialogs().inform(QStringLiteral("PDFファイルを保存できませんでした\r\n") +
                                           request.pdfPath,
                                       caption(), platform::MessageIcon::Warning);
        return;
    }
    // Plain A4 from the same corner of the printable area as the cards, whatever paper
    // the print dialog chose for them.
    QPrinter& printer = prt.printer();
    PrinterOutput::setPaper(printer, PrintLayout::a4PaperCode, QPageSize(QPageSize::A4),
                            QPageLayout::Portrait);
    // A single copy, whatever count the print dialog held for cards.
    printer.setCopyCount(1);
    CalibrationPage::render(printer, paper, title);
}

void CalibrationDialog::applyOffsets() {
    // Each field becomes ASCII number text first, and its leading number is what gets added.
    const double right = numbers::leadingNumber(numbers::asciiNumberText(m_rightField->text()));
    const double down = numbers::leadingNumber(numbers::asciiNumberText(m_downField->text()));
    CalibrationPage::shiftMargins(m_design, right, down);
    // Resetting to 0 keeps a second click of the button from shifting the margins a second time by
    // the same amount.
    m_rightField->setText(QStringLiteral("0"));
    m_downField->setText(QStringLiteral("0"));
}
