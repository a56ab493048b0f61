#pragma once

#include "PaperFields.h"
#include "WindowState.h"

#include <QWidget>

#include <array>
#include <memory>

class BackgroundPicture;
class BundleExchange;
class CardCanvas;
class CardDesign;
class CommandBar;
class CommandButton;
class DesignDocument;
class HandOver;
class ImageDrag;
class ItemLabel;
class LibraryPanel;
class OnePointImage;
class OnePointPicture;
class OverflowWarning;
class PaperSettingsPanel;
class PositionButtons;
class PrintCommand;
class ResumeState;
class Ruler;
class StyleBar;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Velmo's main window. It holds the design document and everything the user works with:
// the item labels and input fields, the card canvas, the paper fields and the picture
// boxes show the document and call its methods. The window makes the document first,
// then its parts, handing each the collaborators it needs.
class Form1 : public QWidget {
    Q_OBJECT

public:
    static constexpr int majorVersion = 24;
    static constexpr int minorVersion = 0;

    // Runs the start-up steps; the window is shown by the caller.
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    static QString caption();
    static QString versionText(int major, int minor);

    // The design the window shows and edits; made before every part.
    CardDesign& design() { return *m_design; }
    const CardDesign& design() const { return *m_design; }

    WindowState& state() { return m_state; }
    const WindowState& state() const { return m_state; }
    // True while the start-up steps run and the window has not been shown yet.
    bool isLoading() const { return m_loading; }

    // Controls, by their names.
    QLabel* LabelVVer(int i) const;
    CommandButton* CommandOption(int i) const { return m_commandOption.at(i); }
    QLabel* Label2(int i) const { return m_label2.at(i); }
    QLabel* Label3() const { return m_label3; }
    QLabel* Label4() const { return m_label4; }
    QLabel* Label5() const { return m_label5; }
    QComboBox* ComboFont() const { return m_comboFont; }
    QComboBox* ComboFS() const { return m_comboFS; }
    QPushButton* Check1(int i) const { return m_check1.at(i); }
    QPushButton* CommandCo(int i) const { return m_commandCo.at(i); }
    QCheckBox* CheckImg1() const { return m_checkImg1; }
    QCheckBox* CheckImg2() const { return m_checkImg2; }
    QComboBox* ComboIbai() const { return m_comboIbai; }
    CardCanvas* Picture1() const { return m_picture1; }
    Ruler* PictureH() const { return m_pictureH; }
    Ruler* PictureV() const { return m_pictureV; }
    ItemLabel* Label1(int i) const { return m_label1.at(i); }
    QLineEdit* Text1(int i) const { return m_text1.at(i); }
    OnePointImage* Image1() const { return m_image1; }
    PaperSettingsPanel* PictureOption() const { return m_pictureOption; }
    QLineEdit* TextMS(int j) const;
    QLineEdit* TextIchi(int j) const;
    QLineEdit* TextTK() const;
    QCheckBox* CheckWaku() const;
    // The paper fields as the design holds them.
    PaperFields paperFields() const;
    QFrame* PictureM() const { return m_pictureM; }
    QFrame* PictureIbai() const { return m_pictureIbai; }
    QLabel* LabelIbai() const { return m_labelIbai; }
    QPushButton* CommandIbai() const { return m_commandIbai; }
    QFrame* PicturelblOut() const { return m_picturelblOut; }
    QLabel* LabellblOut() const { return m_labellblOut; }
    QTimer* Timer1() const;
    QLabel* LabelAlb() const { return m_labelAlb; }

    OverflowWarning& overflowWarning() const { return *m_overflowWarning; }

    // The parts.
    HandOver& handOver() const { return *m_handOver; }
    CommandBar& commandBar() const { return *m_commandBar; }
    PrintCommand& printCommand() const { return *m_printCommand; }
    StyleBar& styleBar() const { return *m_styleBar; }
    PositionButtons& positionButtons() const { return *m_positionButtons; }
    DesignDocument& designDocument() const { return *m_designDocument; }
    ImageDrag& imageDrag() const { return *m_imageDrag; }
    OnePointPicture& onePointPicture() const { return *m_onePointPicture; }
    BackgroundPicture& backgroundPicture() const { return *m_backgroundPicture; }
    ResumeState& resumeState() const { return *m_resumeState; }
    LibraryPanel& libraryPanel() const { return *m_libraryPanel; }
    BundleExchange& bundleExchange() const { return *m_bundleExchange; }

    // Text items.
    void selectItem(int index);
    // The style bar takes the selected item's style. Needed whenever the item's style
    // changes under it (a design read) and not only when an input field gains focus.
    void showSelectedStyle();
    // The new-card command: the design starts afresh and the first item is selected.
    void newCard();

    // The position indicators: the guides, the rulers' markers and the readout.
    void trackSelectedItem();
    void trackObject(const QRectF& rectMm);
    // Pulls the one-point image back onto the card (cardrules::clampImage).
    void clampImage();

    // The card document: the design written to a file (false when it could not be),
    // and a file read into the design.
    bool writeCardDocument(const QString& path);
    void readCardDocument(const QString& path);

    // The card library panel in save mode (9) or open mode (10).
    void showLibraryPanel(int mode);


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
    void attachParts();
    void runStartUp();

    void resolveUserFolder();
    void resolveLibraryFolder();
    void installWindowHook();
    void removeWindowHook();
    void restoreResumeState();
    void saveResumeState();

    void onTextChanged(int index);
    void showCardSize();
    void drawRulers();
    void onDesignChanged();

    // Made before the controls and the parts, which keep references to it.
    std::unique_ptr<CardDesign> m_design;
    OverflowWarning* m_overflowWarning = nullptr;
    HandOver* m_handOver = nullptr;
    CommandBar* m_commandBar = nullptr;
    PrintCommand* m_printCommand = nullptr;
    ImageDrag* m_imageDrag = nullptr;
    OnePointPicture* m_onePointPicture = nullptr;
    BackgroundPicture* m_backgroundPicture = nullptr;
    StyleBar* m_styleBar = nullptr;
    PositionButtons* m_positionButtons = nullptr;
    DesignDocument* m_designDocument = nullptr;
    ResumeState* m_resumeState = nullptr;
    LibraryPanel* m_libraryPanel = nullptr;
    BundleExchange* m_bundleExchange = nullptr;
    // The card size the window last laid out for, to see when a size text changed.
    QString m_shownCardWidth;
    QString m_shownCardHeight;

    WindowState m_state;
    bool m_loading = true;
    bool m_shownOnce = false;
    bool m_closed = false;

    std::array<QLabel*, 3> m_labelVVer{};
    std::array<CommandButton*, 21> m_commandOption{};
    std::array<QLabel*, 7> m_label2{};
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label5 = nullptr;
    QComboBox* m_comboFont = nullptr;
    QComboBox* m_comboFS = nullptr;
    std::array<QPushButton*, 4> m_check1{};
    std::array<QPushButton*, 2> m_commandCo{};
    QCheckBox* m_checkImg1 = nullptr;
    QCheckBox* m_checkImg2 = nullptr;
    QComboBox* m_comboIbai = nullptr;
    CardCanvas* m_picture1 = nullptr;
    Ruler* m_pictureH = nullptr;
    Ruler* m_pictureV = nullptr;
    std::array<ItemLabel*, 13> m_label1{};
    std::array<QLineEdit*, 13> m_text1{};
    OnePointImage* m_image1 = nullptr;
    PaperSettingsPanel* m_pictureOption = nullptr;
    QFrame* m_pictureM = nullptr;
    QLabel* m_labelAlb = nullptr;
    QFrame* m_pictureIbai = nullptr;
    QLabel* m_labelIbai = nullptr;
    QPushButton* m_commandIbai = nullptr;
    QFrame* m_picturelblOut = nullptr;
    QLabel* m_labellblOut = nullptr;
};
