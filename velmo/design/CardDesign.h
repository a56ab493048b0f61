#pragma once

#include "BackgroundSurface.h"
#include "CardReading.h"
#include "CardRules.h"
#include "DesignContent.h"
#include "ItemRenderer.h"
#include "ItemStyle.h"
#include "PaperFields.h"
#include "QrOrigin.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The card design as a document, free of widgets: the thirteen text items, the paper
// fields, the card's canvas size, the frame flag, the one-point image and the background.
// Every change goes through a method here, which applies the design's own rules (the
// card-size limits, the default layout after a size change, pulling the one-point image
// back onto the card, re-centring a centred item). Each step emits the signal of what it
// changed (itemChanged, cardSizeChanged ...) followed by changed(), so a change with side
// effects (a new card size) emits several. Methods that change nothing emit nothing. Widgets show
// the document and call its methods; the file readers and writers, the resume state and printing
// read and write it.
//
// What stays outside: the selected item and anything else about the window (focus, the
// warning panels, the drag in progress), message boxes and dialogs, and reading picture
// files (the caller loads a picture and hands it in; see DesignLoader).
//
// Millimetres are single precision where the card document stores them so, and sizes
// are computed at the screen's resolution (screen::dotsPerInch) when the rule runs.
class CardDesign : public QObject {
    Q_OBJECT

public:
    static constexpr int itemCount = DesignContent::itemCount;
    // The canvas's border on screen, on each side, in pixels: the inner size is the outer
    // size less twice this.
    static constexpr int canvasBorderPixels = 2;

    // A new 91 x 55 mm card as the window has it after start-up: numbered items at their
    // default places, paper fields at their defaults, no frame, no one-point image (scale
    // 1.0), a white card without a background picture.
    explicit CardDesign(QObject* parent = nullptr);
    ~CardDesign() override;

    // Text items (index 0 .. 12).

    const QString& itemText(int index) const;
    const ItemStyle& itemStyle(int index) const;
    float itemLeft(int index) const;
    float itemTop(int index) const;
    // The document's centred mark: 1 while the item is centred across the card (the
    // centre command sets it, a nudge clears it); other values are kept as read.
    int itemCentred(int index) const;
    // The item laid out with its style and text, and the size it takes on the card.
    const ItemRenderer::Layout& itemLayout(int index) const;
    QSizeF itemSizeMm(int index) const;
    QRectF itemRectMm(int index) const;
    // Whether the item runs past the card's right or bottom inner edge.
    bool itemOverflows(int index) const;
    bool anyItemOverflows() const;

    // The text as typed: every line break (CR LF, lone CR, lone LF) is removed, joining
    // the lines. An item whose centred mark is 1 is then centred again across the card.
    // Returns the text as kept, which the input field should show.
    QString setItemText(int index, const QString& text);
    // What setItemText would leave, with nothing changed: the text as kept and the item's
    // left edge (moved only for a centred item). Printing a list of people uses it so the
    // design shown stays as it is.
    struct TextPlacement {
        QString text;
        float left = 0;
    };
    TextPlacement placementForText(int index, const QString& text) const;
    // A new style; the item keeps its place (a centred item is not re-centred).
    void setItemStyle(int index, const ItemStyle& style);
    void setItemPlace(int index, float left, float top);
    void setItemLeft(int index, float left);
    void setItemTop(int index, float top);
    // Only the mark; the place stays.
    void setItemCentred(int index, int centred);
    // The centre command: the item centred across the card, its mark set to 1.
    void centreItem(int index);
    // One step of a position button (cardrules::nudged); the centred mark goes to 0.
    void nudgeItem(int index, cardrules::NudgeDirection direction);
    // Every item at its default place for the card's outer height. Centred marks stay.
    void applyDefaultLayout();

    // Paper fields and card size.

    // The fields as typed, with full-width digits and signs in their ASCII forms
    // (numbers::asciiNumberText), as the fields keep them. The card document stores some
    // of them as typed, and the numbers below are read from these texts.
    const PaperFields& paperTexts() const;
    const QString& paperText(PaperFields::Field field) const;
    // The number at the start of the field's text (numbers::leadingNumber), 0 for none.
    double paperNumber(PaperFields::Field field) const;

    // A field typed. A change of the card width or height text, even to the same number,
    // runs the card-size rule: when both texts read as sides from 10 mm to the upper
    // limit (cardrules::acceptsCardSize) the canvas takes that size, every item goes to
    // its default place and the one-point image is pulled back onto the card; otherwise
    // the canvas keeps its size. Setting a text equal to the current one does nothing.
    void setPaperText(PaperFields::Field field, const QString& text);
    // Before printing: a card side that reads below 10 mm prints as 91 x 55, so "91" is
    // typed into a width below 10 and "55" into a height below 10, each with its rule
    // (the canvas follows as after any edit), but every item keeps the place the screen
    // showed, as when a document with such a side is opened.
    void fixCardSizeForPrint();
    // The paper-settings reset (after the panel asked): 91, 55, 0, 0, 0, 0, 5 typed into
    // the fields in that order, each with its own rule, then no frame.
    void resetPaperSettings();

    // The canvas: outer size whole pixels at the screen's resolution, inner size the
    // outer less the border. Millimetres are those pixels turned back into mm.
    QSize canvasOuterPixels() const;
    QSize canvasInnerPixels() const;
    QSizeF canvasOuterMm() const;
    QSizeF canvasInnerMm() const;

    // The frame printed round each card.
    bool frame() const;
    void setFrame(bool frame);

    // One-point image.

    // The image's file; empty for none.
    const QString& onePointPath() const;
    // The image's box: 0 off, 1 ticked, 2 greyed (as a document may say; the greyed box
    // counts as ticked: the image is printed and loaded as for 1).
    int onePointShown() const;
    bool onePointTicked() const { return m_state.onePointShown != 0; }
    // Whether the card shows the image now (a loaded picture, not hidden).
    bool onePointVisible() const;
    // The picture at its natural size as read, transparency kept; null before one was
    // loaded. Views flatten it over their own colour, printing over white, unless it
    // keeps its transparency.
    const QImage& onePointPicture() const;
    // Whether the picture is a transparent master (a Velmo extra, see docs/extras.md):
    // shown and printed with its transparency, over the card.
    bool onePointKeepsTransparency() const;
    // How Velmo made the picture when it is a QR code made from text (QrOrigin): a list
    // of people then prints each person's own code. None for any other picture, and for
    // a code of unknown making (from the Windows program, taken in from a file).
    const std::optional<QrOrigin>& onePointQrOrigin() const;
    // The place on the card, and the displayed size (natural size x scale at the time it
    // was loaded).
    float onePointLeft() const;
    float onePointTop() const;
    QSizeF onePointSizeMm() const;
    QRectF onePointRectMm() const;
    // The place as the document stores it: the texts of the two position fields (ASCII
    // digits, as for the paper fields), which may lag behind the place (pulling the
    // image onto the card does not write them).
    const QString& onePointLeftText() const;
    const QString& onePointTopText() const;
    // The scale list's index, -1 for no selection, 0 .. 18 for 0.2 .. 2.0; and its text
    // ("" for -1).
    int onePointScaleIndex() const;
    QString onePointScaleText() const;

    // An empty path leaves no picture to print: its QR origin goes.
    void setOnePointPath(const QString& path);
    // The flag only; loading a picture or asking for a file is the caller's (see
    // applyReading's onePointTicked). Turning the box off hides the image.
    void setOnePointShown(int shown);
    void setOnePointVisible(bool visible);
    // A picture loaded from path (which may be a relocated one): the path and picture
    // are kept, the displayed size becomes the natural size times the selected scale,
    // the image is visible and pulled back onto the card when it lies wholly off it.
    // qrOrigin says how Velmo made it when it is a QR code (what the file's extras say, or
    // the QR command); every other picture has none, so a new picture drops the last
    // one's origin.
    void setOnePointPicture(const QString& path, const QImage& picture,
                            bool keepsTransparency = false,
                            const std::optional<QrOrigin>& qrOrigin = std::nullopt);
    // The file vanished or is no picture: not shown, hidden, the path emptied, no QR
    // origin. The picture last loaded is kept (a later reload of the same file may reuse
    // it).
    void dropOnePoint();
    // Only the scale selection; the caller reloads the picture (setOnePointPicture),
    // which applies the new size, because the file is the source of what is shown.
    void setOnePointScaleIndex(int index);
    // The place only (a drag in progress does not move the image; pulling it onto the
    // card does not write the position texts).
    void setOnePointPlace(float left, float top);
    // The position texts only, as a drag writes them while the image has not moved.
    void setOnePointPositionTexts(const QString& left, const QString& top);
    // One position field typed: kept, and when it changed the image moves to the
    // numbers both texts read.
    void setOnePointPositionText(int field, const QString& text);
    // The image placed, and the texts written as the shortest single-precision decimals.
    void setOnePointPosition(float left, float top);
    // Pulls an image that lies wholly off the card back onto it (cardrules::clampImage).
    void clampOnePoint();

    // Background.

    // The card colour. Setting it, even to the same colour, starts the drawing surface
    // afresh from the picture: pastes are gone.
    QColor cardColour() const;
    void setCardColour(const QColor& colour);
    // The background box: whether the background picture is wanted. Turning it off
    // removes the picture (the path stays, so turning it on can bring the same file
    // back); turning it on only sets the flag: the caller loads the picture.
    bool backgroundShown() const;
    void setBackgroundShown(bool shown);
    // The file the background picture was loaded from, which pastes are saved into.
    const QString& backgroundPath() const;
    void setBackgroundPath(const QString& path);
    // The background picture as loaded (natural size, top-left); setting or clearing it
    // starts the surface afresh.
    void setBackgroundPicture(const QImage& picture);
    void clearBackgroundPicture();
    bool hasBackgroundPicture() const;
    // "名刺に合わせる" (a Velmo addition): the picture scaled to cover the card, shown
    // scaled and printed from its full-resolution master (BackgroundSurface). A change
    // starts the surface afresh from the picture.
    bool backgroundFitted() const;
    void setBackgroundFitted(bool fitted);
    // Paints a picture stretched into a rectangle of card millimetres (BackgroundSurface).
    void pasteIntoBackground(const QImage& picture, const QRectF& rectMm,
                             bool keepTransparency = false);
    // Colour, picture and pastes at the canvas's inner pixel size.
    const BackgroundSurface& background() const;
    // What the canvas shows behind the items: the surface when there is a drawing
    // surface (a picture or a paste), else null.
    QImage canvasSurface() const;

    // The reading orientation (a Velmo extra): the card shown, and printed where a page
    // holds one card, a quarter turn clockwise, so a design of vertical items reads as
    // upright columns on a portrait card. The design's millimetres, documents and working
    // copies are those of the landscape card whatever the view.
    bool portraitView() const;
    void setPortraitView(bool portrait);

    // Whole design.

    // The new-card command: numbered texts, default styles (12 pt for item 1, 14 pt for
    // item 3, 9 pt for the rest), the default layout, no one-point image (unshown,
    // hidden, position "0"/"0", no path), a white card. Centred marks, paper fields, the
    // frame, the scale and the background picture stay. In the portrait view the card is a
    // vertical one: every font "@" and the places and sizes of cardrules::verticalPlace.
    void newCard();

    // The design for the card document writer, with the screen's twips per pixel.
    DesignContent content() const;

    // What the caller must still do after applyReading: the document cannot show
    // messages or read files.
    struct ReadingFollowUp {
        // The screen-resolution warning; the window shows it only when visible.
        std::optional<QString> displayMessage;
        // onePointPath is not empty: load the one-point image (DesignLoader).
        bool loadOnePoint = false;
        // The companion folder's background file, empty for none: show it, or clear the
        // background when it is empty or cannot be shown.
        QString companionBackground;
    };
    // Applies what a card document said, in the reader's order and with the rules each
    // step sets off: items 0 to 8 (text first, so a centred item is re-centred before
    // the document's place arrives), the gaps, the one-point path and flag, then image
    // left, card width, margin left, image top, card height, margin top (a card-size
    // change puts every item at its default place, then the document's lefts and tagged
    // tops of items 0 to 8 are put back), rows, scale, card colour, then items 9 to 12.
    // tickHook is called when the flag turns the image on (from 0 to 1) as the
    // box's tick does in the window: load the picture at onePointPath, or, for an empty
    // path, ask for a file or set the flag back to 0. Without it nothing is loaded then.
    // scaleHook, when given, takes the scale step in place of setOnePointScaleIndex, as
    // choosing from the scale list does in the window (reload, warning panel).
    ReadingFollowUp applyReading(const CardReading& reading,
                                 const std::function<void()>& tickHook = {},
                                 const std::function<void(int)>& scaleHook = {});

    // The whole design as a value, for the history (DesignHistory). Strings, pictures,
    // layouts and the drawing surface are implicitly shared, so a snapshot in the history
    // costs about 3.6 KB plus whatever a later change detaches. Every member that a method
    // above changes belongs in it.
    struct Snapshot {
        struct Item {
            QString text;
            ItemStyle style;
            float left = 0;
            float top = 0;
            int centred = 0;
            ItemRenderer::Layout layout;
        };
        std::array<Item, itemCount> items;
        PaperFields paper;
        bool frame = false;
        QSize canvasOuter;
        QString onePointPath;
        int onePointShown = 0;
        bool onePointVisible = false;
        QImage onePointPicture;
        bool onePointKeepsTransparency = false;
        std::optional<QrOrigin> onePointQrOrigin;
        float onePointLeft = 0;
        float onePointTop = 0;
        float onePointWidth = 0;
        float onePointHeight = 0;
        QString onePointLeftText = QStringLiteral("0");
        QString onePointTopText = QStringLiteral("0");
        int scaleIndex = 8;
        bool backgroundShown = false;
        QString backgroundPath;
        BackgroundSurface surface;
        bool portraitView = false;

        // Whether the two designs are the same to the user: pictures and surfaces
        // compare by content only when they do not share their pixels.
        bool sameAs(const Snapshot& other) const;
    };
    Snapshot snapshot() const;
    // Puts the design back as it was, without running any rule (a card size comes back
    // with the places it had then), and emits what changed as any method does.
    void restore(const Snapshot& snapshot);

Q_SIGNALS:
    // Text, style, place, centred mark or laid-out size of one item.
    void itemChanged(int index);
    // Any paper field's text.
    void paperChanged();
    // The canvas size (after the card-size rule accepted a new width or height text).
    void cardSizeChanged();
    // The card-size rule ran on an accepted width or height text, even at the same size:
    // the items are at their default places and the one-point image is on the card.
    void cardSizeApplied();
    // Path, shown flag, visibility, picture, QR origin, place, size, position texts or
    // scale.
    void onePointChanged();
    // Card colour, shown flag, fit flag, path, picture, pastes or canvas size of the surface.
    void backgroundChanged();
    void frameChanged(bool frame);
    void portraitViewChanged(bool portrait);
    // Anything at all; emitted after the specific signals of one change.
    void changed();

private:
    using Item = Snapshot::Item;

    void relayout(int index);
    void placeItem(int index, float left, float top);
    void applyCardSize();
    void moveOnePointToTexts();
    void applyItemReading(int index, const ItemReading& item);
    void putItemsBack(const CardReading& reading);
    void setCanvasOuterPixels(const QSize& pixels);
    void emitItem(int index);
    void emitOnePoint();
    void emitBackground();

    // All the design is; a snapshot is a copy of it.
    Snapshot m_state;
};
