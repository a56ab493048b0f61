/*
 * Builds and runs the fixed-size card design window. The constructor creates the design and its
 * history, then builds the title band, style bar, card canvas, input column and panels, placing
 * each widget in design twips through px. The build steps fill the member arrays of command
 * buttons, headings, item labels and item inputs, which nameControls, buildHiddenControls and
 * attachParts then walk, so that order must hold. The attached parts connect their own handlers,
 * and followDesign sends the design's changes back into the fields, the selection highlight, the
 * card layout and the title. showCardSize lays the card out: it grows the window by the zoomed
 * canvas's extra size, centres the card, moves the rulers and places the warnings.
 */
#include "MainWindow.h"

#include "BackgroundPicture.h"
#include "BundleExchange.h"
#include "CalibrationDialog.h"
#include "CanvasZoom.h"
#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "CardOpener.h"
#include "CardRules.h"
#include "CommandBar.h"
#include "CommandButton.h"
#include "CommandFaces.h"
#include "ControlNames.h"
#include "DesignGeometry.h"
#include "DesignHistory.h"
#include "DesignViews.h"
#include "Folders.h"
#include "FontAliases.h"
#include "FontCatalogue.h"
#include "HandOver.h"
#include "ImageDrag.h"
#include "ImageScale.h"
#include "ItemInput.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "KeyCommands.h"
#include "LibraryPanel.h"
#include "MmPlacement.h"
#include "NumberFieldValidator.h"
#include "NumberRules.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "OverflowWarning.h"
#include "PaperSettingsPanel.h"
#include "PositionButtons.h"
#include "PrintCommand.h"
#include "QrCommand.h"
#include "ResumeState.h"
#include "Ruler.h"
#include "Selection.h"
#include "StartUp.h"
#include "StyleBar.h"
#include "WarningPlaces.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using designgeometry::place;
using designgeometry::placeAuto;
using designgeometry::px;

namespace {

// Window palette colours, applied through paint; windowGreen is also the text colour on the dark
// title bands.
const QColor windowGreen(192, 255, 192);
const QColor darkGrey(64, 64, 64);
const QColor bandGreen(128, 255, 128);
const QColor teal(0, 128, 128);
const QColor lightYellow(255, 255, 192);

// The window's inner size: its outer design size (11970 x 8595 twips) less a fixed
// single border and the caption.
constexpr double innerWidthTwips = 11850;
// Both inner sizes go through px to give the window's fixed size, and layOutAroundCanvas adds the
// canvas growth to them; showCardSize also divides the height by pixels per mm to centre the card
// vertically.
constexpr double innerHeightTwips = 8130;

// Left edge of the text input column.
constexpr double inputColumnLeftTwips = 8400;

// Both the Window and Button roles are set so that labels, frames, check boxes and buttons all
// take the colour; autoFillBackground makes a child widget draw its Window colour. The default,
// invalid text colour leaves the widget's text colours as they are.
void paint(QWidget* widget, const QColor& background, const QColor& text = QColor()) {
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Button, background);
    if (text.isValid()) {
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::ButtonText, text);
    }
    widget->setPalette(p);
}

} // namespace

// The history is made on the design created just before it, and it keeps a reference to that
// design for the window's whole life.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent)
    , m_design(std::make_unique<CardDesign>())
    , m_history(std::make_unique<DesignHistory>(*m_design)) {
    m_views = std::make_unique<DesignViews>(m_state);
    m_selection = std::make_unique<Selection>(m_state, nullptr);
    // The title comes from the history's name and modified state, so it can be shown only once the
    // history exists.
    showTitle();
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The fixed size and the fixed-size dialog hint keep the user from resizing the window;
    // layOutAroundCanvas later sets a larger fixed size when the zoomed canvas grows.
    setFixedSize(px(innerWidthTwips), px(innerHeightTwips));
    paint(this, windowGreen);
    setFont(QFont(fontaliases::defaultFamily(), 9));

    // The order matters: every build step stores its widgets in member arrays, and buildPanels
    // adds the paper-settings and library close buttons to m_commandButtons. All of this must be
    // done before buildHiddenControls gives every button its face and nameControls names them.
    buildTitleBand();
    buildStyleBar();
    buildCardArea();
    buildInputColumn();
    buildPanels();
    buildHiddenControls();
    nameControls();
    attachParts();
    // Start-up runs last because it calls into the parts that attachParts made: hand-over, resume
    // state and the library folder label.
    runStartUp();
}

MainWindow::~MainWindow() {
    // The controls go after this body, when the window is only a QWidget; a combo box
    // emptied then must not reach a part's handler, which calls into the window.
    for (QWidget* control : findChildren<QWidget*>())
        control->blockSignals(true);
    // The controls and parts keep references to the design: they go while it is here,
    // and hear nothing from it on their way out.
    m_design->blockSignals(true);
    m_history->blockSignals(true);
    m_selection->blockSignals(true);
    // Children are deleted one at a time from the front, and each deletion removes that child from
    // children(), so the loop ends when none is left. Every control and part is destroyed here,
    // while the design and history held by this window still exist.
    while (!children().isEmpty())
        delete children().constFirst();
}

// Used as the application's name at start-up and as the end of every window title.
QString MainWindow::caption() {
    return QStringLiteral("Velmora[Orvantexアプリ]");
}

// The minor number is zero-padded to two digits: versionText(3, 5) gives "Ver. 3.05" followed by
// five spaces, which keep the number clear of the right edge of the right-aligned band.
QString MainWindow::versionText(int major, int minor) {
    return QStringLiteral("Ver. ") + QString::number(major) + u'.' +
           QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0')) + QStringLiteral("     ");
}

QLabel* MainWindow::paperSettingsTitle() const {
    return m_paperSettings->title();
}

QLineEdit* MainWindow::paperField(PaperField field) const {
    return m_paperSettings->paperField(field);
}

// The texts come from the design, not from the paper-settings fields, so they are the last
// accepted values.
PaperFields MainWindow::paperFields() const {
    return m_design->paperTexts();
}

// The timer belongs to the position buttons, so it exists only after attachParts.
QTimer* MainWindow::nudgeTimer() const {
    return m_positionButtons->timer();
}

QCheckBox* MainWindow::frameCheckBox() const {
    return m_paperSettings->frameCheckBox();
}

// The band is a label at the window's top-left corner; runStartUp widens it to the full window
// width and writes the version into it, aligned right and top.
void MainWindow::buildTitleBand() {
    auto* band = new QLabel(this);
    place(band, 0, 0, 11339, 1020);
    band->setAlignment(Qt::AlignRight | Qt::AlignTop);
    paint(band, darkGrey, windowGreen);
    m_versionBand = band;

    struct Button {
        Command command;
        double left;
        double width;
        const char16_t* toolTip;
        const char16_t* caption;
    };
    // All title buttons share top 240 and height 720 twips. Each left edge is the previous one
    // plus its width, except for the gaps before the logo and home-page buttons.
    static const Button buttons[] = {
        {Command::NewCard, 0, 720, u"新規", u"新規"},
        {Command::Open, 720, 720, u"開く", u"開く"},
        {Command::Save, 1440, 720, u"保存", u"保存"},
        {Command::Print, 2160, 720, u"印刷", u"印刷"},
        {Command::LogoTool, 5520, 1230, u"装飾文字（ロゴ）", u"ロゴ"},
        {Command::HomePage, 9720, 720, u"Orvantexホームページへアクセスします", u"HP"},
        {Command::Manual, 10440, 720, u"説明書", u"?"},
        {Command::PaperSettings, 11160, 720, u"設定", u"設定"},
    };
    for (const Button& b : buttons) {
        auto* button = new CommandButton(b.command, this);
        place(button, b.left, 240, b.width, 720);
        button->setToolTip(QString::fromUtf16(b.toolTip));
        button->setCaption(QString::fromUtf16(b.caption));
        // The slot is the command's own number, so a command listed twice would replace its
        // earlier button; nameControls uses the same number in each button's object name.
        m_commandButtons[std::size_t(b.command)] = button;
    }
}

void MainWindow::buildStyleBar() {
    m_styleBand = new QLabel(this);
    place(m_styleBand, 0, 960, 12015, 1215);
    paint(m_styleBand, bandGreen);

    // Headings are stored at fixed indexes, given here out of order; index 0 is filled later by
    // buildHiddenControls, so the array is complete only after that.
    const auto heading = [this](int index, const QString& text, double left, double top) {
        auto* label = new QLabel(text, this);
        placeAuto(label, left, top);
        m_headings[index] = label;
    };
    heading(2, QStringLiteral("書体"), 240, 1080);
    heading(3, QStringLiteral("文字サイズ"), 3000, 1080);
    heading(4, QStringLiteral("文字色"), 5640, 1080);
    heading(6, QStringLiteral("背景色"), 6240, 1080);
    heading(1, QStringLiteral("サイズ倍率"), 8400, 1800);
    heading(5, QStringLiteral("文字位置"), 240, 1800);

    m_fontList = new QComboBox(this);
    place(m_fontList, 240, 1320, 2175, 300);
    m_fontList->setInsertPolicy(QComboBox::InsertAlphabetically);

    m_fontSizeBox = new QComboBox(this);
    m_fontSizeBox->setEditable(true);
    // Typed sizes are not added to the list, and the validator on the box's line edit governs what
    // may be typed.
    m_fontSizeBox->setInsertPolicy(QComboBox::NoInsert);
    place(m_fontSizeBox, 3120, 1320, 735, 300);
    new NumberFieldValidator(m_fontSizeBox->lineEdit());

    // The four toggles show bold, italic, underline and vertical text, each in its own effect. The
    // vertical one uses a Mincho font at 11.25 pt. They step 360 twips apart but are 375 wide, so
    // neighbours overlap by 15 twips.
    const char16_t* faces[] = {u"B", u"I", u"U", u"縦"};
    for (int i = 0; i < 4; ++i) {
        auto* toggle = new QPushButton(QString::fromUtf16(faces[i]), this);
        toggle->setCheckable(true);
        toggle->setFocusPolicy(Qt::TabFocus);
        place(toggle, 4080 + 360 * i, 1320, 375, 375);
        QFont f = toggle->font();
        if (i == 0)
            f.setBold(true);
        if (i == 1)
            f.setItalic(true);
        if (i == 2)
            f.setUnderline(true);
        if (i == 3) {
            f = QFont(QStringLiteral("ＭＳ 明朝"));
            f.setPointSizeF(11.25);
        }
        toggle->setFont(f);
        m_styleToggles[i] = toggle;
    }

    // Swatch 0 shows the selected item's text colour and swatch 1 the card colour; followDesign
    // keeps swatch 1 in step through backgroundChanged.
    for (int k = 0; k < 2; ++k) {
        auto* swatch = new QPushButton(this);
        place(swatch, k == 0 ? 5760 : 6360, 1320, 375, 375);
        StyleBar::setSwatch(swatch, k == 0 ? m_design->itemStyle(m_state.selectedItem).colour
                                           : m_design->cardColour());
        m_colourSwatches[k] = swatch;
    }

    // Velmo's vertical options sit in the free room under the colours.
    m_verticalOptionsButton = new QToolButton(this);
    m_verticalOptionsButton->setText(QStringLiteral("縦中横"));
    m_verticalOptionsButton->setToolTip(QStringLiteral("縦書きの数字と英字"));
    m_verticalOptionsButton->setPopupMode(QToolButton::InstantPopup);
    place(m_verticalOptionsButton, 6060, 1800, 855, 300);
    // The three digit choices share one action group, so checking one unchecks the other two; the
    // upright alphanumerics choice is a separate check on its own.
    auto* verticalOptions = new QMenu(m_verticalOptionsButton);
    auto* digitGroup = new QActionGroup(verticalOptions);
    const char16_t* digitChoices[] = {u"縦中横: なし", u"縦中横: 2桁", u"縦中横: 3桁"};
    for (int i = 0; i < 3; ++i) {
        QAction* action = verticalOptions->addAction(QString::fromUtf16(digitChoices[i]));
        action->setCheckable(true);
        digitGroup->addAction(action);
        m_horizontalInVerticalActions[i] = action;
    }
    verticalOptions->addSeparator();
    m_uprightAlphanumericsAction = verticalOptions->addAction(QStringLiteral("英数字を立てる"));
    m_uprightAlphanumericsAction->setCheckable(true);
    m_verticalOptionsButton->setMenu(verticalOptions);

    // Each divider is one pixel wide. Its height is the difference of the two converted edges, so
    // it spans exactly the rows that controls placed at 1080 and 2160 twips span.
    for (double x : {6960.0, 8280.0}) {
        auto* divider = new QFrame(this);
        divider->setGeometry(px(x), px(1080), 1, px(2160) - px(1080));
        paint(divider, windowGreen);
    }

    m_backgroundCheckBox = new QCheckBox(QStringLiteral("背景画像"), this);
    place(m_backgroundCheckBox, 7080, 1080, 1095, 255);
    paint(m_backgroundCheckBox, bandGreen);
    // Velmo's own box has only the room between the column's dividers: its caption is
    // set a little smaller until it fits whole.
    m_backgroundFitCheckBox = new QCheckBox(QStringLiteral("名刺に合わせる"), this);
    place(m_backgroundFitCheckBox, 6990, 1800, 1275, 255);
    paint(m_backgroundFitCheckBox, bandGreen);
    // The font shrinks by 0.25 pt while the caption's preferred width exceeds the box and the size
    // is above 7 pt. Starting from 9 pt, that is at most eight steps; at 7 pt the loop stops
    // whether or not the caption fits.
    for (QFont f = m_backgroundFitCheckBox->font();
         m_backgroundFitCheckBox->sizeHint().width() > m_backgroundFitCheckBox->width() &&
         f.pointSizeF() > 7;) {
        f.setPointSizeF(f.pointSizeF() - 0.25);
        m_backgroundFitCheckBox->setFont(f);
    }
    m_onePointCheckBox = new QCheckBox(QStringLiteral("ワンポイント画像"), this);
    place(m_onePointCheckBox, 8400, 1080, 1650, 255);
    paint(m_onePointCheckBox, bandGreen);

    struct Button {
        Command command;
        double left;
        double top;
        double width;
        double height;
        const char16_t* toolTip;
        const char16_t* caption;
    };
    // Same indexing as the title buttons. An empty tool tip leaves the button with no tip.
    static const Button buttons[] = {
        {Command::FontToAll, 2430, 1335, 495, 255, u"すべての文字をこのフォントに変更する", u"ALL"},
        {Command::OpenBackground, 7080, 1350, 1095, 375, u"", u"背景画像読込"},
        {Command::OpenOnePointImage, 8400, 1350, 1095, 375, u"", u"画像読込"},
        {Command::RotateOnePoint, 9540, 1350, 375, 375, u"ワンポイント画像を回転する", u"↻"},
        {Command::PasteOnePoint, 9960, 1350, 375, 375, u"ワンポイント画像を背景に貼り付ける",
         u"貼"},
        {Command::ItemLeft, 1080, 1800, 495, 255, u"", u"←"},
        {Command::ItemRight, 1680, 1800, 495, 255, u"", u"→"},
        {Command::ItemUp, 2280, 1800, 495, 255, u"", u"↑"},
        {Command::ItemDown, 2880, 1800, 495, 255, u"", u"↓"},
        {Command::CentreItem, 3480, 1800, 495, 255, u"中央寄せ", u"→←"},
        {Command::ResetItemPlace, 4080, 1800, 495, 255, u"文字位置をリセットする", u"↩"},
    };
    for (const Button& b : buttons) {
        auto* button = new CommandButton(b.command, this);
        place(button, b.left, b.top, b.width, b.height);
        button->setToolTip(QString::fromUtf16(b.toolTip));
        button->setCaption(QString::fromUtf16(b.caption));
        m_commandButtons[std::size_t(b.command)] = button;
    }

    // Filled with the image scale entries and set to the default index in runStartUp.
    m_imageScaleBox = new QComboBox(this);
    place(m_imageScaleBox, 9360, 1800, 855, 300);

    // attachParts connects its clicks to QrCommand::start.
    m_qrButton = new QPushButton(QStringLiteral("QR"), this);
    place(m_qrButton, 10380, 1350, 495, 375);
    m_qrButton->setToolTip(QStringLiteral("QRコードをワンポイント画像にする"));

    // Its clicks go to the design as a named history step in attachParts, and showView sets its
    // check state back from the design, so the button always follows the design's portrait view.
    m_portraitButton = new QPushButton(QStringLiteral("縦型"), this);
    place(m_portraitButton, 10380, 1800, 495, 300);
    m_portraitButton->setCheckable(true);
    m_portraitButton->setToolTip(QStringLiteral("縦型表示"));

    // Written by showIndicators with the selected item's place or a tracked object's place.
    m_placeReadout = new QLabel(this);
    place(m_placeReadout, 4800, 1800, 1215, 255);
    m_placeReadout->setFrameShape(QFrame::Box);
    m_placeReadout->setAlignment(Qt::AlignCenter);

    // The view zoom in the free corner right of the portrait toggle. It takes no focus:
    // the focus says which item is selected.
    m_zoomHeading = new QLabel(QStringLiteral("表示倍率"), this);
    placeAuto(m_zoomHeading, 10980, 1080);
    m_zoomBox = new QComboBox(this);
    place(m_zoomBox, 10950, 1350, 885, 300);
    // "200%" whole in the little room left.
    QFont zoomFont = m_zoomBox->font();
    zoomFont.setPointSizeF(8);
    m_zoomBox->setFont(zoomFont);
    m_zoomBox->setFocusPolicy(Qt::NoFocus);
    m_zoomBox->setToolTip(QStringLiteral("表示倍率 (Ctrl+ホイール, Ctrl++, Ctrl+-, Ctrl+0)"));
}

void MainWindow::buildCardArea() {
    // The shadow gets its size and place only in showCardSize, where it is set one millimetre
    // right of and below the canvas.
    m_cardShadow = new QLabel(this);
    paint(m_cardShadow, teal);
    m_cardCanvas = new CardCanvas(this);
    place(m_cardCanvas, 360, 2280, 5159, 3118);
    m_cardCanvas->setAcceptDrops(true);
    m_horizontalRuler = new Ruler(Qt::Horizontal, this);
    m_verticalRuler = new Ruler(Qt::Vertical, this);

    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        auto* label = new ItemLabel(*m_design, i, m_cardCanvas);
        label->setAcceptDrops(true);
        // A click on a label only moves focus to that item's input; the input's focused signal
        // then selects the item, so focus is what decides the selection. m_itemInputs is read at
        // click time, after buildInputColumn has filled it.
        connect(label, &ItemLabel::clicked, this,
                [this](int index) { m_itemInputs[index]->setFocus(Qt::MouseFocusReason); });
        m_itemLabels[i] = label;
    }
    m_onePointImage = new OnePointImage(m_cardCanvas);
    m_onePointImage->setAcceptDrops(true);
    // Text prints over the picture, so the labels lie over it on the canvas too.
    m_onePointImage->lower();
    // Each label is given the one-point picture lying beneath it on the canvas.
    for (ItemLabel* label : m_itemLabels)
        label->setPictureBeneath(m_onePointImage);
}

void MainWindow::buildInputColumn() {
    // One top per position in number order; n indexes these 13 slots, so itemCount must not exceed
    // them.
    static const double tops[] = {2400, 2760, 3120, 3480, 3960, 4320, 4800,
                                  5160, 5640, 6000, 6360, 6720, 7080};
    QWidget* previous = nullptr;
    const auto& order = itemnumbering::indexesInNumberOrder();
    for (int n = 0; n < itemnumbering::itemCount; ++n) {
        // n is the field's position in the column and i is the item index it edits; the field is
        // stored under i, and tab order follows the column top to bottom.
        const int i = order[n];
        auto* input = new ItemInput(i, this);
        place(input, inputColumnLeftTwips, tops[n], 3135, 270);
        input->setText(m_design->itemText(i));
        // The handler receives the item index, not the position, so onTextChanged and the design
        // work in item indexes.
        m_views->edits(input, &QLineEdit::textChanged, this, [this, i] { onTextChanged(i); });
        connect(input, &ItemInput::focused, this, &MainWindow::selectItem);
        m_itemInputs[i] = input;
        if (previous)
            setTabOrder(previous, input);
        previous = input;
    }
}

void MainWindow::buildPanels() {
    m_paperSettings = new PaperSettingsPanel(*m_design, *m_history, *m_views, this);
    // Stored among the command buttons so that it gets its face and name with the others.
    m_commandButtons[std::size_t(Command::ClosePaperSettings)] = m_paperSettings->closeButton();

    // The library frame, 4575 by 5415 twips, stays hidden until the library panel shows it;
    // runStartUp moves it to the window's top-left corner.
    m_libraryFrame = new QFrame(this);
    m_libraryFrame->setFrameShape(QFrame::Box);
    m_libraryFrame->setAutoFillBackground(true);
    m_libraryFrame->resize(px(4575), px(5415));
    auto* libraryTitle = new QLabel(QStringLiteral("　開く"), m_libraryFrame);
    place(libraryTitle, 0, 0, 4575, 720);
    paint(libraryTitle, darkGrey, windowGreen);
    QFont titleFont(QStringLiteral("ＭＳ Ｐゴシック"));
    titleFont.setPointSize(12);
    libraryTitle->setFont(titleFont);
    m_libraryTitle = libraryTitle;
    auto* closeLibrary = new CommandButton(Command::CloseLibrary, m_libraryFrame);
    place(closeLibrary, 3840, 0, 720, 720);
    closeLibrary->setToolTip(QStringLiteral("閉じる"));
    m_commandButtons[std::size_t(Command::CloseLibrary)] = closeLibrary;
    m_libraryFolderLabel = new QLabel(m_libraryFrame);
    placeAuto(m_libraryFolderLabel, 360, 840);
    m_libraryFrame->hide();

    // The warnings' places follow the card (placeWarnings); these are their own sizes.
    m_scaleNote = new QFrame(this);
    // placeWarnings passes these same two sizes to warningplaces::arrange, so they must stay in
    // step with it.
    m_scaleNote->resize(px(4815), px(1095));
    paint(m_scaleNote, lightYellow);
    m_scaleNoteText =
        new QLabel(QStringLiteral("※サイズ倍率を低倍率または高倍率に設定するとうまく印刷できない場"
                                  "合があります。その場合は読み込む画像のサイズを画像編集ソフトなど"
                                  "でなるべく1.0倍に近いサイズに作り直した画像をご利用下さい"),
                   m_scaleNote);
    m_scaleNoteText->setWordWrap(true);
    m_scaleNoteText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paint(m_scaleNoteText, lightYellow, Qt::red);
    m_scaleNoteClose = new QPushButton(QStringLiteral("×"), m_scaleNote);
    m_scaleNoteClose->setFixedSize(px(255), px(255));
    QFont closeFont(QStringLiteral("ＭＳ Ｐゴシック"), 9);
    closeFont.setBold(true);
    m_scaleNoteClose->setFont(closeFont);
    // The close button only hides the note.
    connect(m_scaleNoteClose, &QPushButton::clicked, m_scaleNote, &QWidget::hide);
    auto* scaleRow = new QHBoxLayout(m_scaleNote);
    scaleRow->setContentsMargins(px(120), px(60), px(120), px(120));
    scaleRow->setSpacing(px(60));
    scaleRow->addWidget(m_scaleNoteText);
    scaleRow->addWidget(m_scaleNoteClose, 0, Qt::AlignBottom);

    m_overflowNote = new QFrame(this);
    m_overflowNote->resize(px(3135), px(855));
    paint(m_overflowNote, lightYellow);
    m_overflowNoteText =
        new QLabel(QStringLiteral("文字が用紙からはみ出ています！正しく印刷できないかもしれません"),
                   m_overflowNote);
    m_overflowNoteText->setWordWrap(true);
    m_overflowNoteText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    paint(m_overflowNoteText, lightYellow, Qt::red);
    auto* overflowColumn = new QVBoxLayout(m_overflowNote);
    overflowColumn->setContentsMargins(px(60), px(60), px(60), px(60));
    overflowColumn->addWidget(m_overflowNoteText);
    // The warning part is given the overflow note frame, together with the design and views.
    m_overflowWarning = new OverflowWarning(*m_design, *m_views, *m_overflowNote, this);
}

// Heading 0 exists so that the headings array has no gap when nameControls names each entry; it is
// never shown.
void MainWindow::buildHiddenControls() {
    m_headings[0] = new QLabel(QStringLiteral("座標(mm)"), this);
    m_headings[0]->hide();

    // Every slot of m_commandButtons must be filled by now, since each one is dereferenced; its
    // face comes from its command's number.
    for (CommandButton* button : m_commandButtons)
        button->setFace(commandfaces::face(int(button->command())));
}

void MainWindow::nameControls() {
    using controlnames::name;
    // The version band and the library title share one base name, with indexes 0 and 2.
    name(m_versionBand, "LabelVVer", 0);
    name(m_libraryTitle, "LabelVVer", 2);
    for (CommandButton* button : m_commandButtons)
        name(button, "CommandOption", int(button->command()));
    for (int i = 0; i < int(m_headings.size()); ++i)
        name(m_headings[i], "Label2", i);
    name(m_styleBand, "Label3");
    name(m_cardShadow, "Label4");
    name(m_placeReadout, "Label5");
    name(m_fontList, "ComboFont");
    name(m_fontSizeBox, "ComboFS");
    for (int i = 0; i < int(m_styleToggles.size()); ++i)
        name(m_styleToggles[i], "Check1", i);
    for (int i = 0; i < int(m_colourSwatches.size()); ++i)
        name(m_colourSwatches[i], "CommandCo", i);
    name(m_verticalOptionsButton, "CommandTate");
    name(m_verticalOptionsButton->menu(), "MenuTate");
    for (int i = 0; i < int(m_horizontalInVerticalActions.size()); ++i)
        name(m_horizontalInVerticalActions[i], "MenuTateChuYoko", i);
    name(m_uprightAlphanumericsAction, "MenuTateEisu");
    name(m_onePointCheckBox, "CheckImg1");
    name(m_backgroundCheckBox, "CheckImg2");
    name(m_backgroundFitCheckBox, "CheckFit");
    name(m_imageScaleBox, "ComboIbai");
    name(m_qrButton, "CommandQR");
    name(m_portraitButton, "CommandPortrait");
    name(m_zoomHeading, "LabelZoom");
    name(m_zoomBox, "ComboZoom");
    name(m_cardCanvas, "Picture1");
    name(m_horizontalRuler, "PictureH");
    name(m_verticalRuler, "PictureV");
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        name(m_itemLabels[i], "Label1", i);
        name(m_itemInputs[i], "Text1", i);
    }
    name(m_onePointImage, "Image1");
    name(m_paperSettings, "PictureOption");
    name(m_libraryFrame, "PictureM");
    name(m_libraryFolderLabel, "LabelAlb");
    name(m_scaleNote, "PictureIbai");
    name(m_scaleNoteText, "LabelIbai");
    name(m_scaleNoteClose, "CommandIbai");
    name(m_overflowNote, "PicturelblOut");
    name(m_overflowNoteText, "LabellblOut");
}

void MainWindow::attachParts() {
    // Each part connects its handlers to the window's controls as it is made and is
    // given the collaborators it calls. The order is the order of their event filters on
    // the canvas and the labels.
    CardDesign& design = *m_design;
    // The library panel, bundle exchange, hand-over and resume state all take the card opener and
    // the one-point picture, so those two are made first.
    m_imageDrag = new ImageDrag(*this, design);
    m_onePointPicture = new OnePointPicture(*this, design);
    m_backgroundPicture = new BackgroundPicture(*this, design);
    m_printCommand = new PrintCommand(*this, design);
    m_calibrationDialog = new CalibrationDialog(*this, design, *m_printCommand);
    m_styleBar = new StyleBar(*this, design);
    m_positionButtons = new PositionButtons(*this, design);
    m_cardOpener = new CardOpener(*this, design, *m_onePointPicture);
    m_resumeState =
        new ResumeState(*this, design, *m_cardOpener, *m_onePointPicture, *m_backgroundPicture);
    m_libraryPanel = new LibraryPanel(*this, design, *m_cardOpener, *m_onePointPicture);
    m_bundleExchange = new BundleExchange(*this, design, *m_libraryPanel, *m_cardOpener,
                                          *m_onePointPicture, *m_backgroundPicture);
    // It needs the library panel and the bundle exchange; it makes no widget and filters
    // no event, so its place among the others changes nothing on screen.
    m_handOver =
        new HandOver(*this, design, *m_onePointPicture, *m_libraryPanel, *m_bundleExchange);
    // The command bar takes references to five parts made above, so it must come after all of
    // them.
    m_commandBar = new CommandBar(*this, {*m_onePointPicture, *m_backgroundPicture, *m_printCommand,
                                          *m_libraryPanel, *m_styleBar});
    m_qrCommand = new QrCommand(*this, design, *m_onePointPicture);
    connect(m_qrButton, &QPushButton::clicked, m_qrCommand, &QrCommand::start);
    // A click names the next history step Portrait, then sets the design's view; the design's
    // portraitViewChanged signal brings it back through showView to the button and the canvas.
    m_views->edits(m_portraitButton, &QPushButton::clicked, m_design.get(), [this](bool portrait) {
        m_history->nameNext(StepName::Portrait);
        m_design->setPortraitView(portrait);
    });
    // The design is followed only after every part exists, and before the key commands and zoom
    // are made.
    followDesign();
    m_keyCommands = new KeyCommands(*this, *m_history, *m_commandBar, *m_positionButtons);
    m_canvasZoom = new CanvasZoom(*this);
    // Each zoom change lays the card out again, which can grow or shrink the window.
    connect(m_canvasZoom, &CanvasZoom::zoomChanged, this, &MainWindow::showCardSize);
}

void MainWindow::runStartUp() {
    // Hand-over listening starts first. The user folder must be resolved before the paper settings
    // are told to keep the sheet choice there.
    startHandOver();
    resolveUserFolder();
    m_versionBand->setGeometry(0, 0, width(), m_versionBand->height());
    m_versionBand->setText(versionText(majorVersion, minorVersion));
    startup::nameApplication(caption());

    // The paper settings panel sits 65 mm from the left and 17 mm from the top.
    m_paperSettings->move(mmplacement::toPixels(65), mmplacement::toPixels(17));
    m_libraryFrame->move(0, 0);

    // The window's own font family, set in the constructor, is chosen from the catalogue's names.
    m_fontList->addItems(FontCatalogue::names());
    m_fontList->setCurrentText(font().family());

    // Sizes 8 to 24 give 17 entries; afterwards the box is left with no entry chosen and no text.
    for (int size = 8; size <= 24; ++size)
        m_fontSizeBox->addItem(QString::number(size));
    m_fontSizeBox->setCurrentIndex(-1);
    m_fontSizeBox->setEditText(QString());

    // The design's scale list; filling the box chooses its first entry, as a choice of the
    // user's would, before the default is chosen.
    m_imageScaleBox->addItems(imagescale::entryTexts());
    m_imageScaleBox->setCurrentIndex(imagescale::defaultIndex);
    m_scaleNote->hide();

    m_views->showNow([this] {
        showCardSize();
        trackSelectedItem();
    });

    // The library folder is resolved before its label shows it with a trailing slash.
    resolveLibraryFolder();
    m_libraryFolderLabel->setText(m_state.libraryFolder + u'/');
    m_libraryFolderLabel->adjustSize();

    restoreResumeState();
    // The design a session ends with is where the next one starts, with no history.
    m_history->clear();
}

void MainWindow::resolveUserFolder() {
    m_state.userFolder =
        folders::resolveUserFolder(folders::applicationDataFolder(), folders::programFolder());
    m_paperSettings->keepSheetChoiceIn(m_state.userFolder);
}

void MainWindow::resolveLibraryFolder() {
    m_state.libraryFolder = folders::resolveLibraryFolder(folders::driveRoot());
}

void MainWindow::startHandOver() {
    m_handOver->startListening();
}

void MainWindow::stopHandOver() {
    m_handOver->stopListening();
}

void MainWindow::restoreResumeState() {
    m_resumeState->restore();
}

void MainWindow::saveResumeState() {
    m_resumeState->save();
}

void MainWindow::showLibraryPanel(LibraryMode mode) {
    m_libraryPanel->showLibraryPanel(mode);
}

// Only success is returned; any reason the save gives is dropped here.
bool MainWindow::writeCardDocument(const QString& path) {
    return CardDocument::save(m_design->content(), path).ok;
}

// Opening goes through the card opener, which also handles the one-point picture.
void MainWindow::readCardDocument(const QString& path) {
    m_cardOpener->open(path);
}

// Only the first show does this: it centres the window on its screen's available area, ends the
// loading state (so later newCard calls move focus), activates the window and focuses the input of
// item index 11.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    m_loading = false;
    activateWindow();
    m_itemInputs[11]->setFocus(Qt::TabFocusReason);
}

// m_closed makes hand-over stop, the resume state save and shuttingDown fire once, even when the
// close event comes again; the application quits each time.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        m_closed = true;
        stopHandOver();
        saveResumeState();
        Q_EMIT shuttingDown();
    }
    event->accept();
    QCoreApplication::quit();
}

// Typing into one item merges into a single named history step. The design may keep a text
// different from the one typed; setting the field to the kept text brings this handler back once
// with matching texts, and that second call changes nothing more.
void MainWindow::onTextChanged(int index) {
    QLineEdit* input = m_itemInputs[index];
    m_history->mergeNext(DesignHistory::Merge::Typing, index, StepName::Typing);
    const QString kept = m_design->setItemText(index, input->text());
    // The field's own change event carries the kept text on.
    if (kept != input->text())
        input->setText(kept);
}

void MainWindow::selectItem(int index) {
    QLineEdit* input = m_itemInputs[index];
    // A negative length selects backwards: for the text "abc" the selection runs from 3 back to 0,
    // so the whole text is selected with the cursor at the start.
    input->setSelection(int(input->text().size()), -int(input->text().size()));
    m_selection->select(index);
}

void MainWindow::followDesign() {
    const DesignViews& views = *m_views;
    CardDesign* design = m_design.get();
    // Every text shows in its input field, whoever changed it: the field keeps a text
    // that is the design's already (and its cursor).
    views.follow(design, &CardDesign::itemChanged, this, [this](int index) {
        // The field is set only when its text differs, so a change the field itself made leaves
        // its cursor where it is.
        if (m_itemInputs[index]->text() != m_design->itemText(index))
            m_itemInputs[index]->setText(m_design->itemText(index));
        // The indicators move only when the changed item is the selected one.
        if (index == m_selection->item())
            trackSelectedItem();
    });
    views.follow(m_selection.get(), &Selection::changed, this,
                 [this](int index) { showSelection(index); });
    views.follow(design, &CardDesign::cardSizeChanged, this, [this] {
        showCardSize();
        trackSelectedItem();
    });
    // After an accepted card-size text, even at the same size, the indicators follow the
    // selected item to its default place.
    views.follow(design, &CardDesign::cardSizeApplied, this, [this] { trackSelectedItem(); });
    views.follow(design, &CardDesign::portraitViewChanged, this,
                 [this](bool portrait) { showView(portrait); });
    views.follow(design, &CardDesign::backgroundChanged, this,
                 [this] { StyleBar::setSwatch(m_colourSwatches[1], m_design->cardColour()); });
    views.follow(m_history.get(), &DesignHistory::titleChanged, this, [this] { showTitle(); });
}

// Only the selected label is opaque; all others are cleared first, so exactly one label stands
// out.
void MainWindow::showSelection(int index) {
    for (ItemLabel* label : m_itemLabels)
        label->setOpaque(false);
    m_itemLabels[index]->setOpaque(true);
    trackSelectedItem();
}

void MainWindow::newCard() {
    // The step object groups every change below into one NewCard history step.
    const DesignHistory::Step step(*m_history, StepName::NewCard);
    // The texts go through the input fields first, with their own rule (a centred item
    // is centred again, the warning checked), before the styles and places are reset.
    for (int i = 0; i < itemnumbering::itemCount; ++i)
        m_itemInputs[i]->setText(itemnumbering::itemNumber(i));
    // The texts are set first, through the fields; the design's styles and places are reset after
    // them.
    m_design->newCard();
    m_history->setName(QString(), false);

    // While loading, before the first show, focus is left alone.
    if (!m_loading) {
        m_itemInputs[8]->setFocus(Qt::OtherFocusReason);
        m_itemInputs[0]->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::showTitle() {
    // The window system adds the program's name after a title that does not end with it,
    // so every title ends with it: a named card with its unsaved mark ("[*]") before the
    // caption, an unnamed one with the caption alone.
    const QString& name = m_history->name();
    setWindowTitle(name.isEmpty() ? caption()
                                  : QString(name + QStringLiteral("[*] \u2014 ") + caption()));
    setWindowModified(m_history->isModified());
}

void MainWindow::showView(bool portrait) {
    m_portraitButton->setChecked(portrait);
    m_cardCanvas->setPortrait(portrait);
    showCardSize();
    trackSelectedItem();
}

void MainWindow::showCardSize() {
    // The canvas size is set first, since everything below reads its zoomed size and its outer
    // millimetres.
    m_cardCanvas->setCardOuterPixels(m_design->canvasOuterPixels());
    // The card's place is worked out at 100 %: the window grows by as much as the
    // canvas, so the card centred in the grown room keeps its top-left corner.
    const double outerW = m_cardCanvas->outerWidthMm();
    const double outerH = m_cardCanvas->outerHeightMm();
    const double ppm = mmplacement::pixelsPerMm();
    const double windowInnerHeight = px(innerHeightTwips) / ppm;
    const double columnLeft = numbers::designTwipsToMm(inputColumnLeftTwips);
    // The card is centred in the height below a 40 mm band and in the width left of the input
    // column. For example, with a 150 mm inner height and a 60 mm tall card, top = (150 - 40 - 60)
    // / 2 + 40 = 65; with the column at 148 mm and a 95 mm wide card, left = 26.5.
    const double top = (windowInnerHeight - 40 - outerH) / 2 + 40;
    const double left = (columnLeft - outerW) / 2;
    const QSize unzoomed(mmplacement::toPixels(outerW), mmplacement::toPixels(outerH));
    // Growth is the zoomed canvas size less its size at 100 %, never negative: a canvas of 600 x
    // 360 pixels at 200 % over 300 x 180 grows the window by 300 x 180, and at 100 % growth is
    // zero.
    layOutAroundCanvas((m_cardCanvas->size() - unzoomed).expandedTo(QSize(0, 0)));
    m_cardCanvas->move(mmplacement::toPixels(left), mmplacement::toPixels(top));
    // The shadow is the canvas's size, offset one millimetre right and down, and stacked under it.
    m_cardShadow->setGeometry(mmplacement::toPixels(left + 1), mmplacement::toPixels(top + 1),
                              m_cardCanvas->width(), m_cardCanvas->height());
    m_cardShadow->stackUnder(m_cardCanvas);
    drawRulers();
    placeWarnings();
}

void MainWindow::layOutAroundCanvas(const QSize& growth) {
    // The window, the two bands and the input column all shift by the growth; the inputs keep
    // their height in the column and move right by its width.
    setFixedSize(px(innerWidthTwips) + growth.width(), px(innerHeightTwips) + growth.height());
    m_versionBand->resize(width(), m_versionBand->height());
    m_styleBand->resize(px(12015) + growth.width(), m_styleBand->height());
    for (QLineEdit* input : m_itemInputs)
        input->move(px(inputColumnLeftTwips) + growth.width(), input->y());
}

void MainWindow::placeWarnings() {
    // Warnings may go below the style band, left of the input column and down to the bottom,
    // avoiding the union of the canvas, shadow and both rulers.
    const QRect area(QPoint(0, m_styleBand->geometry().bottom() + 1),
                     QPoint(m_itemInputs[0]->x() - 1, height() - 1));
    const QRect card = m_cardCanvas->geometry() | m_cardShadow->geometry() |
                       m_horizontalRuler->geometry() | m_verticalRuler->geometry();
    warningplaces::arrange(
        area, card,
        {{m_overflowNote, QSize(px(3135), px(855))}, {m_scaleNote, QSize(px(4815), px(1095))}});
}

void MainWindow::drawRulers() {
    // Each ruler is drawn as long as the canvas side it measures, at the canvas's zoomed pixels
    // per millimetre.
    m_horizontalRuler->drawScale(m_cardCanvas->width(), m_cardCanvas->pixelsPerMm());
    m_verticalRuler->drawScale(m_cardCanvas->height(), m_cardCanvas->pixelsPerMm());
    const double ppm = mmplacement::pixelsPerMm();
    const double canvasLeft = m_cardCanvas->x() / ppm;
    const double canvasTop = m_cardCanvas->y() / ppm;
    // The rulers are moved only after the canvas, so they sit one millimetre clear of its top and
    // left edges.
    m_horizontalRuler->move(
        m_cardCanvas->x(),
        mmplacement::toPixels(canvasTop - m_horizontalRuler->height() / ppm - 1));
    m_verticalRuler->move(mmplacement::toPixels(canvasLeft - m_verticalRuler->width() / ppm - 1),
                          m_cardCanvas->y());
}

void MainWindow::trackSelectedItem() {
    // The selected item's rectangle in millimetres, shown as an item.
    showIndicators(m_design->itemRectMm(m_selection->item()), true);
}

void MainWindow::trackObject(const QRectF& rect) {
    // A rectangle that is not an item is shown, so the readout uses the general form.
    m_views->showNow([&] { showIndicators(rect, false); });
}

void MainWindow::showIndicators(const QRectF& rect, bool item) {
    m_cardCanvas->setGuides(rect);
    // The rulers and the readout speak of the card as it is seen.
    const QRectF seen = m_cardCanvas->seenMm(rect);
    m_horizontalRuler->setMarker(seen.left(), seen.width());
    m_verticalRuler->setMarker(seen.top(), seen.height());
    // In landscape view a selected item's readout uses the place stored in the design. In portrait
    // view it uses the seen place, and any other object uses the general readout of the seen
    // place.
    if (item && !m_cardCanvas->isPortrait())
        m_placeReadout->setText(cardrules::itemReadout(m_design->itemLeft(m_selection->item()),
                                                       m_design->itemTop(m_selection->item())));
    else if (item)
        m_placeReadout->setText(cardrules::itemReadout(float(seen.left()), float(seen.top())));
    else
        m_placeReadout->setText(cardrules::readout(seen.left(), seen.top()));
}
