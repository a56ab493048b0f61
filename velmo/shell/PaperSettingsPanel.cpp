/*
 * Builds the paper-settings frame and keeps it in step with the design. It creates the labels,
 * four size fields, two margin fields, the rows field, the frame box, the reset and calibration
 * buttons and the sheet list, places each through designgeometry and names each through
 * controlnames. Typing in a field writes its text into the design's paper fields and opens at most
 * one history step per stretch of typing. When the design reports a paper or frame change, the
 * fields, the sheet list and the box are shown again from it. Choosing a sheet applies its figures
 * to the design and records the choice in the user folder's choice file.
 */
#include "PaperSettingsPanel.h"

#include "CardDesign.h"
#include "CommandButton.h"
#include "ControlNames.h"
#include "DesignGeometry.h"
#include "DesignHistory.h"
#include "DesignViews.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "NumberFieldValidator.h"
#include "NumberRules.h"
#include "SheetChoiceFile.h"
#include "SheetIllustration.h"
#include "SheetPresets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using designgeometry::place;
using designgeometry::placeAuto;

namespace {

// Title-bar colours (light green text on dark grey) and the grey base that makeField gives every
// number field.
const QColor darkGrey(64, 64, 64);
const QColor lightGreen(192, 255, 192);
const QColor fieldGrey(224, 224, 224);

// Makes a parented line edit at the given left, top and width, always 270 high in the same units,
// with its tooltip and the grey base colour.
QLineEdit* makeField(QWidget* parent, double left, double top, double width,
                     const QString& toolTip) {
    auto* field = new QLineEdit(parent);
    place(field, left, top, width, 270);
    field->setToolTip(toolTip);
    QPalette p = field->palette();
    p.setColor(QPalette::Base, fieldGrey);
    field->setPalette(p);
    return field;
}

} // namespace

PaperSettingsPanel::PaperSettingsPanel(CardDesign& design, DesignHistory& history,
                                       const DesignViews& views, QWidget* parent)
    : QFrame(parent)
    , m_design(design)
    , m_history(history) {
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    // The frame's size is converted by designgeometry::px, the same conversion place applies to
    // every child below.
    resize(designgeometry::px(6735), designgeometry::px(6855));

    m_title = new QLabel(QStringLiteral("　設　定"), this);
    place(m_title, 0, 0, 6720, 720);
    m_title->setAutoFillBackground(true);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::Window, darkGrey);
    titlePalette.setColor(QPalette::WindowText, lightGreen);
    m_title->setPalette(titlePalette);
    QFont titleFont(QStringLiteral("ＭＳ Ｐゴシック"));
    titleFont.setPointSize(12);
    m_title->setFont(titleFont);

    m_close = new CommandButton(Command::ClosePaperSettings, this);
    place(m_close, 6000, 0, 720, 720);
    m_close->setToolTip(QStringLiteral("閉じる"));

    m_sheetIllustration = new QLabel(this);
    place(m_sheetIllustration, 1800, 1320, 3450, 2235);
    m_sheetIllustration->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The sheet picture is drawn once, at the label's size just set by place and at the panel's
    // device pixel ratio.
    m_sheetIllustration->setPixmap(
        sheetillustration::draw(m_sheetIllustration->size(), devicePixelRatioF()));

    // Creates a label at its natural size and stores it at index in m_fieldLabels; at() throws for
    // an index past 12. Indices 7 and 10 are never filled, so they stay null and are skipped when
    // the labels are named.
    const auto label = [this](int index, const QString& text, double left, double top) {
        auto* l = new QLabel(text, this);
        placeAuto(l, left, top);
        m_fieldLabels.at(index) = l;
        return l;
    };
    label(1, QStringLiteral("余白（上）"), 2760, 960);
    m_marginFields[1] = makeField(this, 2760, 1200, 615, QStringLiteral("上の余白"));
    label(11, QStringLiteral("間隔（横）"), 4560, 960);
    m_sizeFields[2] = makeField(this, 4560, 1200, 615, QString());
    // Fields are created in the order they appear on the sheet picture; keyboard order is set
    // separately below.
    m_sizeFields[0] = makeField(this, 3120, 1800, 615, QStringLiteral("名刺の横の長さ"));
    label(2, QStringLiteral("長さ（横）"), 3120, 2160);
    label(9, QStringLiteral("余白（左）"), 720, 2040);
    m_marginFields[0] = makeField(this, 1560, 2040, 615, QStringLiteral("左の余白"));
    m_sizeFields[1] = makeField(this, 2520, 2640, 615, QStringLiteral("名刺の縦の長さ"));
    label(3, QStringLiteral("長さ（縦）"), 3240, 2640);
    label(12, QStringLiteral("間隔（縦）"), 600, 3120);
    m_sizeFields[3] = makeField(this, 1440, 3120, 615, QString());
    label(6, QStringLiteral("単位はmm"), 5400, 3360);

    // Index 0 is an empty label that serves as the framed yellow box behind the note; label()
    // sizes it to its natural size, so place() then gives it its real size.
    QLabel* noteBox = label(0, QString(), 840, 3720);
    place(noteBox, 840, 3720, 5130, 825);
    noteBox->setFrameShape(QFrame::Box);
    noteBox->setAutoFillBackground(true);
    QPalette notePalette = noteBox->palette();
    notePalette.setColor(QPalette::Window, QColor(255, 255, 192));
    noteBox->setPalette(notePalette);

    QLabel* note =
        label(8,
              QStringLiteral("実際の用紙での印刷の前にA4コピー紙などで試し刷りを行って、実際の用紙"
                             "に重ね合わせてズレを確認して、ズレがある場合は上記設定の余白（上）、"
                             "余白（左）にズレを±して印刷して下さい"),
              960, 3840);
    // The note gets the same palette copy, so it keeps the box's yellow background and only its
    // text turns red.
    place(note, 960, 3840, 4890, 585);
    note->setWordWrap(true);
    notePalette.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(notePalette);

    label(5, QStringLiteral("縦のラベル枚数"), 840, 4800);
    m_rowsField = makeField(this, 2160, 4800, 735, QStringLiteral("縦方向のラベル枚数"));
    // Five typed characters for the card size and gaps; longer values the program
    // writes from a document ("0.0625", "-0.375") are kept whole.
    for (QLineEdit* field : m_sizeFields)
        new NumberFieldValidator(field, 5);
    // The margin fields and the rows field get the validator without a length argument.
    for (QLineEdit* field : {m_marginFields[0], m_marginFields[1], m_rowsField})
        new NumberFieldValidator(field);
    m_frameCheckBox = new QCheckBox(QStringLiteral("枠線を印刷する"), this);
    place(m_frameCheckBox, 4200, 4800, 1575, 255);

    QLabel* columns =
        label(4, QStringLiteral("※横方向のラベル枚数は”２”枚の用紙を使用して下さい"), 1200, 5160);
    QPalette bluePalette = columns->palette();
    bluePalette.setColor(QPalette::WindowText, Qt::blue);
    columns->setPalette(bluePalette);

    m_resetButton = new QPushButton(QStringLiteral("用紙設定のリセット"), this);
    place(m_resetButton, 4320, 5880, 2295, 375);

    // Tab order runs top margin, across gap, left margin, width, height, down gap, rows, frame
    // box, reset; buildSheetControls continues the chain from the reset button to calibration and
    // then to the sheet list.
    setTabOrder(m_marginFields[1], m_sizeFields[2]);
    setTabOrder(m_sizeFields[2], m_marginFields[0]);
    setTabOrder(m_marginFields[0], m_sizeFields[0]);
    setTabOrder(m_sizeFields[0], m_sizeFields[1]);
    setTabOrder(m_sizeFields[1], m_sizeFields[3]);
    setTabOrder(m_sizeFields[3], m_rowsField);
    setTabOrder(m_rowsField, m_frameCheckBox);
    setTabOrder(m_frameCheckBox, m_resetButton);
    connect(m_resetButton, &QPushButton::clicked, this, &PaperSettingsPanel::resetSettings);
    // Must run after m_resetButton exists, since the sheet controls are chained into the tab order
    // from it.
    buildSheetControls();

    using controlnames::name;
    name(m_title, "LabelVVer", 1);
    name(m_close, "CommandOption", int(Command::ClosePaperSettings));
    name(m_sheetIllustration, "Image2");
    // Skips the label slots that were never filled.
    for (int i = 0; i < int(m_fieldLabels.size()); ++i) {
        if (m_fieldLabels[i])
            name(m_fieldLabels[i], "LabelF", i);
    }
    for (int k = 0; k < int(m_sizeFields.size()); ++k)
        name(m_sizeFields[k], "TextMS", k);
    for (int k = 0; k < int(m_marginFields.size()); ++k)
        name(m_marginFields[k], "TextIchi", k);
    name(m_rowsField, "TextTK");
    name(m_frameCheckBox, "CheckWaku");
    name(m_resetButton, "Command2");

    // Fills the fields and the frame box from the design as the panel is built.
    views.showNow([this] {
        showPaperFields();
        m_frameCheckBox->setChecked(m_design.frame());
    });
    // Each field's edits go to the design's paper text for its role. When the typed text, after
    // asciiNumberText, already equals what the design holds (for example, when showPaperFields
    // itself has just set it), no step is named but setPaperText still runs. Otherwise the step
    // merges under Typing, keyed by paperFieldIndex plus the role, so successive edits to one
    // field share a key; width and height are named CardSize, the rest PaperSettings.
    for (int f = 0; f < PaperFields::fieldCount; ++f) {
        const auto role = PaperFields::Field(f);
        views.edits(field(role), &QLineEdit::textChanged, this, [this, role](const QString& text) {
            // One stretch of typing in a field is one step.
            if (numbers::asciiNumberText(text) != m_design.paperText(role))
                m_history.mergeNext(
                    DesignHistory::Merge::Typing, DesignHistory::paperFieldIndex + int(role),
                    role == PaperFields::Field::CardWidth || role == PaperFields::Field::CardHeight
                        ? StepName::CardSize
                        : StepName::PaperSettings);
            m_design.setPaperText(role, text);
        });
    }
    // A toggle that only echoes the design's own value, as when frameChanged sets the box, names
    // no step.
    views.edits(m_frameCheckBox, &QCheckBox::toggled, this, [this](bool frame) {
        if (frame != m_design.frame())
            m_history.nameNext(StepName::Frame);
        m_design.setFrame(frame);
    });
    // The fields, the sheet list and the frame box follow the design (a sheet chosen, the
    // reset, an open, undo).
    views.follow(&design, &CardDesign::paperChanged, this, [this] {
        showPaperFields();
        showSheet();
    });
    // Selects the list entry for the figures the design holds at construction, now that the list
    // has been filled.
    showSheet();
    // The box is the connection's context object, and it is set straight from the signalled value.
    views.follow(&design, &CardDesign::frameChanged, m_frameCheckBox,
                 [this](bool frame) { m_frameCheckBox->setChecked(frame); });
    // The panel starts hidden.
    hide();
}

// Maps a design role to its widget; Rows, and any value outside the listed cases, falls through to
// the rows field.
QLineEdit* PaperSettingsPanel::field(PaperFields::Field field) const {
    using Field = PaperFields::Field;
    switch (field) {
    case Field::CardWidth:
        return m_sizeFields[0];
    case Field::CardHeight:
        return m_sizeFields[1];
    case Field::GapAcross:
        return m_sizeFields[2];
    case Field::GapDown:
        return m_sizeFields[3];
    case Field::MarginLeft:
        return m_marginFields[0];
    case Field::MarginTop:
        return m_marginFields[1];
    case Field::Rows:
        break;
    }
    return m_rowsField;
}

void PaperSettingsPanel::showPaperFields() {
    // A field showing what the design holds keeps its text as typed (and its cursor).
    for (int f = 0; f < PaperFields::fieldCount; ++f) {
        const auto role = PaperFields::Field(f);
        QLineEdit* edit = field(role);
        const QString& text = m_design.paperText(role);
        // Only a field whose normalised text differs is rewritten; each setText fires textChanged
        // and so reaches the edit handler above.
        if (numbers::asciiNumberText(edit->text()) != text)
            edit->setText(text);
    }
}

// The four size roles index m_sizeFields by their numeric value, so those roles must be 0 to 3 in
// width, height, across, down order to match field(); at() throws for anything larger. A value
// outside the cases returns nullptr.
QLineEdit* PaperSettingsPanel::paperField(PaperField field) const {
    switch (field) {
    case PaperField::CardWidth:
    case PaperField::CardHeight:
    case PaperField::GapAcross:
    case PaperField::GapDown:
        return m_sizeFields.at(std::size_t(field));
    case PaperField::MarginLeft:
        return m_marginFields[0];
    case PaperField::MarginTop:
        return m_marginFields[1];
    case PaperField::Rows:
        return m_rowsField;
    }
    return nullptr;
}

void PaperSettingsPanel::resetSettings() {
    // Answering no leaves the design untouched and names no step.
    if (!platform::dialogs().askYesNo(QStringLiteral("用紙設定を初期設定に戻しますか？"),
                                      MainWindow::caption(), platform::MessageIcon::Question))
        return;
    // The step is named before the reset so that the whole reset is recorded under PaperSettings.
    m_history.nameNext(StepName::PaperSettings);
    m_design.resetPaperSettings();
}

void PaperSettingsPanel::buildSheetControls() {
    m_calibrationButton = new QPushButton(QStringLiteral("印刷位置の調整"), this);
    place(m_calibrationButton, 1920, 5880, 2295, 375);
    m_calibrationButton->setToolTip(
        QStringLiteral("調整用ページを印刷して、印刷位置のずれを余白に反映します"));
    // Continues the tab chain from the reset button, which the constructor creates before calling
    // this.
    setTabOrder(m_resetButton, m_calibrationButton);
    connect(m_calibrationButton, &QPushButton::clicked, this,
            &PaperSettingsPanel::calibrationRequested);

    auto* sheetLabel = new QLabel(QStringLiteral("用紙"), this);
    placeAuto(sheetLabel, 240, 6420);
    m_sheetBox = new QComboBox(this);
    place(m_sheetBox, 840, 6360, 5775, 375);
    m_sheetBox->setToolTip(
        QStringLiteral("名刺用紙のメーカーと品番を選ぶと、寸法と余白が入ります"));
    // Entry 0 is the custom caption with no item data; showSheet falls back to it whenever no
    // preset is shown.
    m_sheetBox->addItem(customCaption());
    // Problems found while reading the presets are logged as file:line: text warnings and do not
    // stop the list being filled.
    for (const SheetPresets::Problem& problem : SheetPresets::available().problems())
        qWarning("%s:%d: %s", qPrintable(problem.file), problem.line, qPrintable(problem.text));
    // Each preset's id is stored as item data, which chooseSheet and showSheet look up.
    for (const SheetPreset& sheet : SheetPresets::available().sheets())
        m_sheetBox->addItem(sheet.caption(), sheet.id);
    setTabOrder(m_calibrationButton, m_sheetBox);
    // activated is emitted only for a choice made by the user, so the setCurrentIndex calls in
    // showSheet do not run chooseSheet again.
    connect(m_sheetBox, &QComboBox::activated, this, &PaperSettingsPanel::chooseSheet);

    controlnames::name(m_calibrationButton, "CommandCalib");
    controlnames::name(m_sheetBox, "ComboSheet");
    controlnames::name(sheetLabel, "LabelSheet");
}

void PaperSettingsPanel::chooseSheet(int index) {
    const QString id = m_sheetBox->itemData(index).toString();
    if (const SheetPreset* sheet = SheetPresets::available().find(id)) {
        // The choice file is written only when the sheet differs from the last one chosen and a
        // choice path has been set by keepSheetChoiceIn; a failed write is reported but the sheet
        // is still applied.
        if (id != m_chosenSheet && !m_choicePath.isEmpty() &&
            !SheetChoiceFile::write(m_choicePath, id))
            platform::dialogs().inform(QStringLiteral("用紙の選択を保存できませんでした\r\n") +
                                           m_choicePath,
                                       MainWindow::caption(), platform::MessageIcon::Warning);
        // Remembered even if the write failed, so showSheet prefers this sheet for the rest of the
        // run.
        m_chosenSheet = id;
        m_history.nameNext(StepName::PaperSettings);
        // The step is named first, so applying the sheet's figures counts as one PaperSettings
        // step.
        SheetPresets::apply(m_design, *sheet);
    }
    // "カスタム" chosen over a sheet's figures changes nothing: the list shows the sheet.
    showSheet();
}

// Picks the entry to show: the last chosen sheet while the fields still hold its figures,
// otherwise the first preset matching them, otherwise the custom entry. For example, with two
// presets A and B that share figures and B chosen last, B is shown; once a typed width fits
// neither, index 0 is shown.
void PaperSettingsPanel::showSheet() {
    const SheetPresets& presets = SheetPresets::available();
    const PaperFields& fields = m_design.paperTexts();
    const SheetPreset* shown = presets.find(m_chosenSheet);
    if (!shown || !shown->matches(fields))
        shown = presets.matching(fields);
    const int index = shown ? m_sheetBox->findData(shown->id) : 0;
    // findData gives -1 when the id is not in the list; max clamps that to the custom entry.
    m_sheetBox->setCurrentIndex(std::max(index, 0));
}

void PaperSettingsPanel::keepSheetChoiceIn(const QString& userFolder) {
    // With no user folder, no path is kept, so chosen sheets are not written and nothing is read.
    if (userFolder.isEmpty())
        return;
    m_choicePath = SheetChoiceFile::path(userFolder);
    // Takes the sheet chosen in the last run, then shows it if the fields still hold its figures.
    m_chosenSheet = SheetChoiceFile::read(m_choicePath);
    showSheet();
}

QString PaperSettingsPanel::sheetCaption() const {
    // Whatever entry showSheet last selected, which may be the custom caption.
    return m_sheetBox->currentText();
}
