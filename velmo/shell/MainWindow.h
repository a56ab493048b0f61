#pragma once

#include "ControlRoles.h"
#include "PaperFields.h"
#include "WindowState.h"

#include <QWidget>

#include <array>
#include <memory>

class BackgroundPicture;
class BundleExchange;
class CalibrationDialog;
class CanvasZoom;
class CardCanvas;
class CardDesign;
class CommandBar;
class CommandButton;
class CardOpener;
class DesignHistory;
class DesignViews;
class HandOver;
class ImageDrag;
class KeyCommands;
class ItemLabel;
class LibraryPanel;
class OnePointImage;
class OnePointPicture;
class OverflowWarning;
class PaperSettingsPanel;
class PositionButtons;
class PrintCommand;
class QrCommand;
class ResumeState;
class Selection;
class Ruler;
class StyleBar;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// Velmo's main window. It holds the design document and everything the user works with:
// the item labels and input fields, the card canvas, the paper fields and the picture
// boxes show the document and call its methods. The window makes the document first,
// then its parts, handing each the collaborators it needs.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int majorVersion = 24;
    static constexpr int minorVersion = 0;

    // Runs the start-up steps; the window is shown by the caller.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString caption();
    static QString versionText(int major, int minor);

    // The design the window shows and edits; made before every part.
    CardDesign& design() { return *m_design; }
    const CardDesign& design() const { return *m_design; }
    // The design's undo history: every change the user makes is a step on it.
    DesignHistory& history() const { return *m_history; }

    // The selected item, which the style bar and the indicators show.
    Selection& selection() const { return *m_selection; }
    // Where the views follow the design and the selection, and controls edit it.
    const DesignViews& views() const { return *m_views; }

    WindowState& state() { return m_state; }
    const WindowState& state() const { return m_state; }
    // True while the start-up steps run and the window has not been shown yet.
    bool isLoading() const { return m_loading; }

    // Controls, by their roles.
    QLabel* versionBand() const { return m_versionBand; }
    QLabel* paperSettingsTitle() const;
    QLabel* libraryTitle() const { return m_libraryTitle; }
    CommandButton* commandButton(Command command) const {
        return m_commandButtons.at(std::size_t(command));
    }
    QLabel* heading(StyleHeading heading) const { return m_headings.at(std::size_t(heading)); }
    QLabel* styleBand() const { return m_styleBand; }
    QLabel* cardShadow() const { return m_cardShadow; }
    QLabel* placeReadout() const { return m_placeReadout; }
    QComboBox* fontList() const { return m_fontList; }
    QComboBox* fontSizeBox() const { return m_fontSizeBox; }
    QPushButton* styleToggle(StyleToggle toggle) const {
        return m_styleToggles.at(std::size_t(toggle));
    }
    QPushButton* colourSwatch(ColourSwatch swatch) const {
        return m_colourSwatches.at(std::size_t(swatch));
    }
    // The vertical-writing options of the selected item (`CommandTate`, a Velmo
    // addition): its menu sets 縦中横 to none, 2 or 3 digits (choice 0, 1, 2) and sets
    // half-width letters and digits upright.
    QToolButton* verticalOptionsButton() const { return m_verticalOptionsButton; }
    QAction* horizontalInVerticalAction(int choice) const {
        return m_horizontalInVerticalActions.at(std::size_t(choice));
    }
    QAction* uprightAlphanumericsAction() const { return m_uprightAlphanumericsAction; }
    QCheckBox* onePointCheckBox() const { return m_onePointCheckBox; }
    QCheckBox* backgroundCheckBox() const { return m_backgroundCheckBox; }
    // "名刺に合わせる", Velmo's own box beside the background box.
    QCheckBox* backgroundFitCheckBox() const { return m_backgroundFitCheckBox; }
    QComboBox* imageScaleBox() const { return m_imageScaleBox; }
    // The QR code command (`CommandQR`, a Velmo addition) and its part.
    QPushButton* qrButton() const { return m_qrButton; }
    QrCommand& qrCommand() const { return *m_qrCommand; }
    // The portrait view's toggle (`CommandPortrait`, a Velmo addition): the card shown a
    // quarter turn clockwise, as a vertical card reads.
    QPushButton* portraitButton() const { return m_portraitButton; }
    CardCanvas* cardCanvas() const { return m_cardCanvas; }
    // The view zoom's box (`ComboZoom`, a Velmo addition) and its part.
    QComboBox* zoomBox() const { return m_zoomBox; }
    CanvasZoom& canvasZoom() const { return *m_canvasZoom; }
    Ruler* horizontalRuler() const { return m_horizontalRuler; }
    Ruler* verticalRuler() const { return m_verticalRuler; }
    ItemLabel* itemLabel(int i) const { return m_itemLabels.at(i); }
    QLineEdit* itemInput(int i) const { return m_itemInputs.at(i); }
    OnePointImage* onePointImage() const { return m_onePointImage; }
    PaperSettingsPanel* paperSettings() const { return m_paperSettings; }
    QLineEdit* paperField(PaperField field) const;
    QCheckBox* frameCheckBox() const;
    // The paper fields as the design holds them.
    PaperFields paperFields() const;
    QFrame* libraryFrame() const { return m_libraryFrame; }
    QFrame* scaleNote() const { return m_scaleNote; }
    QLabel* scaleNoteText() const { return m_scaleNoteText; }
    QPushButton* scaleNoteClose() const { return m_scaleNoteClose; }
    QFrame* overflowNote() const { return m_overflowNote; }
    QLabel* overflowNoteText() const { return m_overflowNoteText; }
    QTimer* nudgeTimer() const;
    QLabel* libraryFolderLabel() const { return m_libraryFolderLabel; }

    // The parts.
    HandOver& handOver() const { return *m_handOver; }
    CommandBar& commandBar() const { return *m_commandBar; }
    PrintCommand& printCommand() const { return *m_printCommand; }
    CalibrationDialog& calibrationDialog() const { return *m_calibrationDialog; }
    StyleBar& styleBar() const { return *m_styleBar; }
    PositionButtons& positionButtons() const { return *m_positionButtons; }
    ImageDrag& imageDrag() const { return *m_imageDrag; }
    CardOpener& cardOpener() const { return *m_cardOpener; }
    OnePointPicture& onePointPicture() const { return *m_onePointPicture; }
    BackgroundPicture& backgroundPicture() const { return *m_backgroundPicture; }
    ResumeState& resumeState() const { return *m_resumeState; }
    LibraryPanel& libraryPanel() const { return *m_libraryPanel; }
    BundleExchange& bundleExchange() const { return *m_bundleExchange; }
    KeyCommands& keyCommands() const { return *m_keyCommands; }

    // Text items: an input field took the focus, its item is selected.
    void selectItem(int index);
    // The new-card command: the design starts afresh and the first item is selected.
    void newCard();

    // The position indicators (the guides, the rulers' markers and the readout) show the
    // selected item and follow it; a command placing a picture shows it there until the
    // selected item or the card changes.
    void trackObject(const QRectF& rectMm);

    // The card document: the design written to a file (false when it could not be),
    // and a file read into the design.
    bool writeCardDocument(const QString& path);
    void readCardDocument(const QString& path);

    // The card library panel in save mode (9) or open mode (10).
    void showLibraryPanel(LibraryMode mode);

Q_SIGNALS:
    // Start-up and shut-down hooks for the parts that plug into the window.
    void shuttingDown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildTitleBand();
    void buildStyleBar();
    void buildCardArea();
    void buildInputColumn();
    void buildPanels();
    void buildHiddenControls();
    void nameControls();
    void attachParts();
    void runStartUp();

    void resolveUserFolder();
    void resolveLibraryFolder();
    void startHandOver();
    void stopHandOver();
    void restoreResumeState();
    void saveResumeState();

    void onTextChanged(int index);
    // The window's own views follow the design and the selection (DesignViews).
    void followDesign();
    // The library name and the unsaved mark.
    void showTitle();
    void showSelection(int index);
    void trackSelectedItem();
    void showCardSize();
    // The window around a canvas grown by the zoom: what lies right of the card moves
    // right by its growth, and the window grows by it across and down.
    void layOutAroundCanvas(const QSize& growth);
    void showView(bool portrait);
    void drawRulers();
    // The warning panels in the room the card leaves free (warningplaces).
    void placeWarnings();
    // The guides, the rulers' markers and the readout for a rectangle of the card; an
    // item's place reads as its shortest decimal.
    void showIndicators(const QRectF& rectMm, bool item);

    // Made before the controls and the parts, which keep references to it.
    std::unique_ptr<CardDesign> m_design;
    std::unique_ptr<DesignHistory> m_history;
    // Made before the controls and the parts too; they outlive every child.
    std::unique_ptr<DesignViews> m_views;
    std::unique_ptr<Selection> m_selection;
    OverflowWarning* m_overflowWarning = nullptr;
    HandOver* m_handOver = nullptr;
    CommandBar* m_commandBar = nullptr;
    QrCommand* m_qrCommand = nullptr;
    PrintCommand* m_printCommand = nullptr;
    CalibrationDialog* m_calibrationDialog = nullptr;
    ImageDrag* m_imageDrag = nullptr;
    OnePointPicture* m_onePointPicture = nullptr;
    BackgroundPicture* m_backgroundPicture = nullptr;
    StyleBar* m_styleBar = nullptr;
    PositionButtons* m_positionButtons = nullptr;
    CardOpener* m_cardOpener = nullptr;
    ResumeState* m_resumeState = nullptr;
    LibraryPanel* m_libraryPanel = nullptr;
    BundleExchange* m_bundleExchange = nullptr;
    KeyCommands* m_keyCommands = nullptr;
    CanvasZoom* m_canvasZoom = nullptr;

    WindowState m_state;
    bool m_loading = true;
    bool m_shownOnce = false;
    bool m_closed = false;

    QLabel* m_versionBand = nullptr;
    QLabel* m_libraryTitle = nullptr;
    std::array<CommandButton*, commandCount> m_commandButtons{};
    std::array<QLabel*, 7> m_headings{};
    QLabel* m_styleBand = nullptr;
    QLabel* m_cardShadow = nullptr;
    QLabel* m_placeReadout = nullptr;
    QComboBox* m_fontList = nullptr;
    QComboBox* m_fontSizeBox = nullptr;
    std::array<QPushButton*, 4> m_styleToggles{};
    std::array<QPushButton*, 2> m_colourSwatches{};
    QToolButton* m_verticalOptionsButton = nullptr;
    std::array<QAction*, 3> m_horizontalInVerticalActions{};
    QAction* m_uprightAlphanumericsAction = nullptr;
    QCheckBox* m_onePointCheckBox = nullptr;
    QCheckBox* m_backgroundCheckBox = nullptr;
    QCheckBox* m_backgroundFitCheckBox = nullptr;
    QComboBox* m_imageScaleBox = nullptr;
    QPushButton* m_qrButton = nullptr;
    QPushButton* m_portraitButton = nullptr;
    QLabel* m_zoomHeading = nullptr;
    QComboBox* m_zoomBox = nullptr;
    CardCanvas* m_cardCanvas = nullptr;
    Ruler* m_horizontalRuler = nullptr;
    Ruler* m_verticalRuler = nullptr;
    std::array<ItemLabel*, 13> m_itemLabels{};
    std::array<QLineEdit*, 13> m_itemInputs{};
    OnePointImage* m_onePointImage = nullptr;
    PaperSettingsPanel* m_paperSettings = nullptr;
    QFrame* m_libraryFrame = nullptr;
    QLabel* m_libraryFolderLabel = nullptr;
    QFrame* m_scaleNote = nullptr;
    QLabel* m_scaleNoteText = nullptr;
    QPushButton* m_scaleNoteClose = nullptr;
    QFrame* m_overflowNote = nullptr;
    QLabel* m_overflowNoteText = nullptr;
};
