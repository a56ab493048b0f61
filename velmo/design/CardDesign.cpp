/*
 * Holds the whole editable card design in one state value: items with text, style, place and
 * cached layout, paper fields, canvas size, the one-point image, the background surface and view
 * flags. Most setters compare with the kept value and return early when nothing differs. Otherwise
 * they emit a part signal followed by changed. Writing a card size into the paper fields resizes
 * the canvas and resets item places to the default layout, so fixCardSizeForPrint and applyReading
 * put kept places back afterwards. snapshot and restore copy the state and signal only the parts
 * that differ.
 */
#include "CardDesign.h"

#include "CardDocument.h"
#include "ImageScale.h"
#include "ItemNumbering.h"
#include "MmScale.h"
#include "NumberRules.h"
#include "Screen.h"

#include <algorithm>

namespace {

using Field = PaperFields::Field;

// Items 0 to 8 keep the places a document gives them when the card size changes.
constexpr int firstNineItems = 9;

// An item is one line. Text from a Linux clipboard, a drop or a list breaks lines with LF,
// from Windows with CR LF: every form of break joins the lines.
QString withoutLineBreaks(QString text) {
    // Removing CR and LF separately covers LF, CR LF and a lone CR. For example, "a\r\nb" becomes
    // "ab".
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace

CardDesign::CardDesign(QObject* parent)
    : QObject(parent) {
    // Texts, styles and paper fields come from a default DesignContent. Places are worked out
    // afterwards, once the canvas size is known.
    const DesignContent fresh;
    for (int i = 0; i < itemCount; ++i) {
        Item& item = m_state.items[i];
        item.text = fresh.items[i].text;
        item.style = fresh.items[i].style;
        // Each layout is computed before anything reads an item's size.
        relayout(i);
    }
    m_state.paper = fresh.paper;
    m_state.surface.setColour(Qt::white);
    // The canvas pixel size comes from the leading numbers of the paper's width and height fields.
    setCanvasOuterPixels(
        QSize(mmplacement::toPixels(numbers::leadingNumber(m_state.paper.cardWidth)),
              mmplacement::toPixels(numbers::leadingNumber(m_state.paper.cardHeight))));
    for (int i = 0; i < itemCount; ++i) {
        // Default places depend on the canvas height, so they must follow setCanvasOuterPixels.
        // They are stored directly, without item signals.
        const QPointF p = cardrules::defaultPlace(i, canvasOuterMm().height());
        m_state.items[i].left = float(p.x());
        m_state.items[i].top = float(p.y());
    }
}

CardDesign::~CardDesign() = default;

const QString& CardDesign::itemText(int index) const {
    // The accessors use std::array::at, so an index outside 0 to itemCount - 1 throws
    // std::out_of_range.
    return m_state.items.at(index).text;
}

const ItemStyle& CardDesign::itemStyle(int index) const {
    return m_state.items.at(index).style;
}

float CardDesign::itemLeft(int index) const {
    return m_state.items.at(index).left;
}

float CardDesign::itemTop(int index) const {
    return m_state.items.at(index).top;
}

int CardDesign::itemCentred(int index) const {
    return m_state.items.at(index).centred;
}

const ItemRenderer::Layout& CardDesign::itemLayout(int index) const {
    return m_state.items.at(index).layout;
}

QSizeF CardDesign::itemSizeMm(int index) const {
    // The size is the cached layout's, which changes only through relayout.
    return m_state.items.at(index).layout.sizeMm();
}

QRectF CardDesign::itemRectMm(int index) const {
    const Item& item = m_state.items.at(index);
    return QRectF(QPointF(item.left, item.top), item.layout.sizeMm());
}

bool CardDesign::itemOverflows(int index) const {
    const Item& item = m_state.items.at(index);
    const QSizeF size = item.layout.sizeMm();
    const QSizeF inner = canvasInnerMm();
    // The test uses the inner size, the card minus its border on both sides. An item that ends
    // exactly at the edge does not overflow.
    return item.left + size.width() > inner.width() || item.top + size.height() > inner.height();
}

bool CardDesign::anyItemOverflows() const {
    for (int i = 0; i < itemCount; ++i)
        if (itemOverflows(i))
            return true;
    return false;
}

QString CardDesign::setItemText(int index, const QString& text) {
    Item& item = m_state.items.at(index);
    // Line breaks are removed and, for a centred item, the left edge is recomputed before anything
    // is stored.
    const TextPlacement placed = placementForText(index, text);
    bool changed = false;
    if (placed.text != item.text) {
        item.text = placed.text;
        // The layout is rebuilt only when the text really differs, which keeps the size in step
        // with the text.
        relayout(index);
        changed = true;
    }
    if (placed.left != item.left) {
        item.left = placed.left;
        changed = true;
    }
    // A change to the text, the place or both gives a single itemChanged and changed pair.
    if (changed)
        emitItem(index);
    // The cleaned text is returned, which may differ from the argument.
    return placed.text;
}

CardDesign::TextPlacement CardDesign::placementForText(int index, const QString& text) const {
    const Item& item = m_state.items.at(index);
    TextPlacement placed{withoutLineBreaks(text), item.left};
    // Only a centred value of exactly 1 moves the item, and any other value keeps its left edge.
    if (item.centred == 1) {
        // The cached layout is reused when the text is unchanged. Otherwise the new text is laid
        // out without storing the result.
        const QSizeF size = placed.text == item.text
                                ? item.layout.sizeMm()
                                : ItemRenderer::layout(item.style, placed.text).sizeMm();
        placed.left = cardrules::centredLeft(canvasInnerMm().width(), size.width());
    }
    return placed;
}

void CardDesign::setItemStyle(int index, const ItemStyle& style) {
    Item& item = m_state.items.at(index);
    if (style == item.style)
        return;
    item.style = style;
    relayout(index);
    emitItem(index);
}

void CardDesign::setItemPlace(int index, float left, float top) {
    const Item& item = m_state.items.at(index);
    // Places are compared as exact floats. The centred flag is left as it is, so a centred item
    // can be moved off centre this way.
    if (left == item.left && top == item.top)
        return;
    placeItem(index, left, top);
    emitItem(index);
}

void CardDesign::setItemLeft(int index, float left) {
    // setItemLeft and setItemTop each keep the other coordinate and go through setItemPlace, so
    // they signal only on a real change.
    setItemPlace(index, left, m_state.items.at(index).top);
}

void CardDesign::setItemTop(int index, float top) {
    setItemPlace(index, m_state.items.at(index).left, top);
}

void CardDesign::setItemCentred(int index, int centred) {
    Item& item = m_state.items.at(index);
    if (centred == item.centred)
        return;
    // Setting the flag does not move the item. Only setItemText and centreItem apply it.
    item.centred = centred;
    emitItem(index);
}

void CardDesign::centreItem(int index) {
    Item& item = m_state.items.at(index);
    // The item is centred on its current layout width within the inner width. The call returns
    // early only when it is already both there and flagged.
    const float left = cardrules::centredLeft(canvasInnerMm().width(), itemSizeMm(index).width());
    if (left == item.left && item.centred == 1)
        return;
    item.left = left;
    item.centred = 1;
    emitItem(index);
}

void CardDesign::nudgeItem(int index, cardrules::NudgeDirection direction) {
    Item& item = m_state.items.at(index);
    const QPointF place =
        cardrules::nudged(direction, QPointF(item.left, item.top), canvasInnerMm());
    const float left = float(place.x());
    const float top = float(place.y());
    // A nudge that leaves the place unchanged still proceeds, if the item was centred, to clear
    // the flag and signal.
    if (left == item.left && top == item.top && item.centred == 0)
        return;
    placeItem(index, left, top);
    item.centred = 0;
    emitItem(index);
}

void CardDesign::applyDefaultLayout() {
    // The default layout uses the outer height, not the inner.
    const double height = canvasOuterMm().height();
    for (int i = 0; i < itemCount; ++i) {
        const QPointF p = cardrules::defaultPlace(i, height);
        // Each item goes through setItemPlace, so only the items that actually move are signalled.
        setItemPlace(i, float(p.x()), float(p.y()));
    }
}

void CardDesign::relayout(int index) {
    Item& item = m_state.items[index];
    // Every change to style or text must be followed by this call, or itemSizeMm and painting use
    // the old size.
    item.layout = ItemRenderer::layout(item.style, item.text);
}

void CardDesign::placeItem(int index, float left, float top) {
    m_state.items[index].left = left;
    // No signal is sent here, and callers emit.
    m_state.items[index].top = top;
}

const PaperFields& CardDesign::paperTexts() const {
    return m_state.paper;
}

const QString& CardDesign::paperText(PaperFields::Field field) const {
    return m_state.paper.text(field);
}

double CardDesign::paperNumber(PaperFields::Field field) const {
    return numbers::leadingNumber(m_state.paper.text(field));
}

void CardDesign::setPaperText(PaperFields::Field field, const QString& text) {
    // The fields keep digits and signs in their ASCII forms, whoever writes them.
    const QString ascii = numbers::asciiNumberText(text);
    QString& kept = m_state.paper.text(field);
    if (ascii == kept)
        return;
    kept = ascii;
    Q_EMIT paperChanged();
    // Only the two size fields resize the canvas. paperChanged goes out before the resize and
    // changed after it.
    if (field == Field::CardWidth || field == Field::CardHeight)
        applyCardSize();
    Q_EMIT changed();
}

void CardDesign::fixCardSizeForPrint() {
    // Each side is checked on its own, and only the sides for which printsAtStandardSide holds are
    // rewritten.
    const bool narrow = cardrules::printsAtStandardSide(paperNumber(Field::CardWidth));
    const bool low = cardrules::printsAtStandardSide(paperNumber(Field::CardHeight));
    if (!narrow && !low)
        return;
    // The lines print where the screen shows them, as a document with such a side opens:
    // the size rule's default layout is undone.
    const std::array<Item, itemCount> shown = m_state.items;
    if (narrow)
        setPaperText(Field::CardWidth, QString::number(cardrules::standardCardWidth));
    if (low)
        setPaperText(Field::CardHeight, QString::number(cardrules::standardCardHeight));
    // The copied places are written back, and each moved item is signalled.
    for (int i = 0; i < itemCount; ++i)
        setItemPlace(i, shown[i].left, shown[i].top);
}

void CardDesign::resetPaperSettings() {
    const PaperFields defaults;
    // Every field goes through setPaperText, so the size fields also run applyCardSize. The frame
    // is turned off last.
    for (int f = 0; f < PaperFields::fieldCount; ++f)
        setPaperText(Field(f), defaults.text(Field(f)));
    setFrame(false);
}

void CardDesign::applyCardSize() {
    const double w = paperNumber(Field::CardWidth);
    const double h = paperNumber(Field::CardHeight);
    // An unacceptable size leaves the canvas and places as they were, although the field text is
    // already stored.
    if (!cardrules::acceptsCardSize(w, h))
        return;
    setCanvasOuterPixels(QSize(mmplacement::toPixels(w), mmplacement::toPixels(h)));
    // Items move to the default layout and the image is clamped into the new inner area before
    // cardSizeApplied is emitted.
    applyDefaultLayout();
    clampOnePoint();
    Q_EMIT cardSizeApplied();
}

void CardDesign::setCanvasOuterPixels(const QSize& pixels) {
    // Identical pixels skip only this method's own signals. applyCardSize still lays the items out
    // again.
    if (pixels == m_state.canvasOuter)
        return;
    m_state.canvasOuter = pixels;
    Q_EMIT cardSizeChanged();
    // A fitted master covers the card as it prints: the outer size's shape.
    const QSize inner = canvasInnerPixels();
    if (inner != m_state.surface.canvasSize()) {
        // The surface takes the inner size, with the outer size passed alongside as its shape.
        m_state.surface.setCanvasSize(inner, QSizeF(pixels));
        Q_EMIT backgroundChanged();
    }
}

QSize CardDesign::canvasOuterPixels() const {
    return m_state.canvasOuter;
}

QSize CardDesign::canvasInnerPixels() const {
    // The border counts on both sides and the result is clamped at 0. For example, with a border
    // of 2, an outer width of 100 gives 96.
    const int border = 2 * canvasBorderPixels;
    return QSize(std::max(0, m_state.canvasOuter.width() - border),
                 std::max(0, m_state.canvasOuter.height() - border));
}

QSizeF CardDesign::canvasOuterMm() const {
    // Millimetres use the base pixels per millimetre, independent of any canvas zoom.
    return QSizeF(m_state.canvasOuter) / mmplacement::pixelsPerMm();
}

QSizeF CardDesign::canvasInnerMm() const {
    return QSizeF(canvasInnerPixels()) / mmplacement::pixelsPerMm();
}

bool CardDesign::frame() const {
    return m_state.frame;
}

void CardDesign::setFrame(bool frame) {
    if (frame == m_state.frame)
        return;
    m_state.frame = frame;
    Q_EMIT frameChanged(frame);
    Q_EMIT changed();
}

bool CardDesign::portraitView() const {
    return m_state.portraitView;
}

void CardDesign::setPortraitView(bool portrait) {
    if (portrait == m_state.portraitView)
        return;
    m_state.portraitView = portrait;
    Q_EMIT portraitViewChanged(portrait);
    Q_EMIT changed();
}

const QString& CardDesign::onePointPath() const {
    return m_state.onePointPath;
}

int CardDesign::onePointShown() const {
    return m_state.onePointShown;
}

bool CardDesign::onePointVisible() const {
    return m_state.onePointVisible;
}

const QImage& CardDesign::onePointPicture() const {
    return m_state.onePointPicture;
}

bool CardDesign::onePointKeepsTransparency() const {
    return m_state.onePointKeepsTransparency;
}

const std::optional<QrOrigin>& CardDesign::onePointQrOrigin() const {
    return m_state.onePointQrOrigin;
}

float CardDesign::onePointLeft() const {
    return m_state.onePointLeft;
}

float CardDesign::onePointTop() const {
    return m_state.onePointTop;
}

QSizeF CardDesign::onePointSizeMm() const {
    return QSizeF(m_state.onePointWidth, m_state.onePointHeight);
}

QRectF CardDesign::onePointRectMm() const {
    return QRectF(m_state.onePointLeft, m_state.onePointTop, m_state.onePointWidth,
                  m_state.onePointHeight);
}

const QString& CardDesign::onePointLeftText() const {
    return m_state.onePointLeftText;
}

const QString& CardDesign::onePointTopText() const {
    return m_state.onePointTopText;
}

int CardDesign::onePointScaleIndex() const {
    return m_state.scaleIndex;
}

QString CardDesign::onePointScaleText() const {
    // A scale index outside the table gives an empty text.
    return m_state.scaleIndex < 0 || m_state.scaleIndex >= imagescale::entryCount
               ? QString()
               : imagescale::entryText(m_state.scaleIndex);
}

void CardDesign::setOnePointPath(const QString& path) {
    if (path == m_state.onePointPath)
        return;
    m_state.onePointPath = path;
    // Clearing the path also drops the QR origin.
    if (path.isEmpty())
        m_state.onePointQrOrigin.reset();
    emitOnePoint();
}

void CardDesign::setOnePointShown(int shown) {
    if (shown == m_state.onePointShown)
        return;
    m_state.onePointShown = shown;
    // A shown value of 0 also makes the image invisible.
    if (shown == 0)
        m_state.onePointVisible = false;
    emitOnePoint();
}

void CardDesign::setOnePointVisible(bool visible) {
    if (visible == m_state.onePointVisible)
        return;
    m_state.onePointVisible = visible;
    emitOnePoint();
}

void CardDesign::setOnePointPicture(const QString& path, const QImage& picture,
                                    bool keepsTransparency,
                                    const std::optional<QrOrigin>& qrOrigin) {
    m_state.onePointPath = path;
    m_state.onePointPicture = picture;
    // Transparency is kept only when the picture has an alpha channel.
    m_state.onePointKeepsTransparency = keepsTransparency && picture.hasAlphaChannel();
    // A null picture never keeps a QR origin.
    m_state.onePointQrOrigin = picture.isNull() ? std::nullopt : qrOrigin;
    // The size comes from the picture's pixels and the current scale index.
    const QSizeF size = imagescale::displaySizeMm(picture.size(), m_state.scaleIndex);
    m_state.onePointWidth = float(size.width());
    m_state.onePointHeight = float(size.height());
    m_state.onePointVisible = true;
    // A new picture is always made visible and clamped into the inner area. This setter always
    // emits, with no comparison.
    const QPointF p = cardrules::clampImage(onePointRectMm(), canvasInnerMm());
    m_state.onePointLeft = float(p.x());
    m_state.onePointTop = float(p.y());
    emitOnePoint();
}

void CardDesign::dropOnePoint() {
    // The call returns early only when everything is already dropped. The picture and its size
    // stay in the state.
    if (m_state.onePointShown == 0 && !m_state.onePointVisible && m_state.onePointPath.isEmpty() &&
        !m_state.onePointQrOrigin)
        return;
    m_state.onePointShown = 0;
    m_state.onePointVisible = false;
    m_state.onePointPath.clear();
    m_state.onePointQrOrigin.reset();
    emitOnePoint();
}

void CardDesign::setOnePointScaleIndex(int index) {
    if (index == m_state.scaleIndex)
        return;
    m_state.scaleIndex = index;
    emitOnePoint();
}

void CardDesign::setOnePointPlace(float left, float top) {
    if (left == m_state.onePointLeft && top == m_state.onePointTop)
        return;
    m_state.onePointLeft = left;
    m_state.onePointTop = top;
    emitOnePoint();
}

void CardDesign::setOnePointPositionTexts(const QString& left, const QString& top) {
    const QString leftText = numbers::asciiNumberText(left);
    const QString topText = numbers::asciiNumberText(top);
    if (leftText == m_state.onePointLeftText && topText == m_state.onePointTopText)
        return;
    m_state.onePointLeftText = leftText;
    m_state.onePointTopText = topText;
    emitOnePoint();
}

void CardDesign::setOnePointPositionText(int field, const QString& text) {
    const QString ascii = numbers::asciiNumberText(text);
    // Field 0 is the left text, and any other value is the top.
    QString& kept = field == 0 ? m_state.onePointLeftText : m_state.onePointTopText;
    if (ascii == kept)
        return;
    kept = ascii;
    // Both numeric places are re-read from both texts, so the untouched one is refreshed as well.
    m_state.onePointLeft = float(numbers::leadingNumber(m_state.onePointLeftText));
    m_state.onePointTop = float(numbers::leadingNumber(m_state.onePointTopText));
    emitOnePoint();
}

void CardDesign::setOnePointPosition(float left, float top) {
    // The texts are generated from the floats, and the call returns only when both numbers and
    // texts already match.
    const QString leftText = numbers::shortestSingle(left);
    const QString topText = numbers::shortestSingle(top);
    if (left == m_state.onePointLeft && top == m_state.onePointTop &&
        leftText == m_state.onePointLeftText && topText == m_state.onePointTopText)
        return;
    m_state.onePointLeft = left;
    m_state.onePointTop = top;
    m_state.onePointLeftText = leftText;
    m_state.onePointTopText = topText;
    emitOnePoint();
}

void CardDesign::clampOnePoint() {
    // clampImage uses the image's current size against the inner millimetres.
    const QPointF p = cardrules::clampImage(onePointRectMm(), canvasInnerMm());
    setOnePointPlace(float(p.x()), float(p.y()));
}

QColor CardDesign::cardColour() const {
    return m_state.surface.colour();
}

void CardDesign::setCardColour(const QColor& colour) {
    // Even the colour the card has already wipes what was pasted.
    m_state.surface.setColour(colour);
    emitBackground();
}

bool CardDesign::backgroundShown() const {
    return m_state.backgroundShown;
}

void CardDesign::setBackgroundShown(bool shown) {
    if (shown == m_state.backgroundShown)
        return;
    m_state.backgroundShown = shown;
    // Hiding the background clears the pasted picture, and showing it again does not bring it
    // back.
    if (!shown)
        m_state.surface.clearPicture();
    emitBackground();
}

const QString& CardDesign::backgroundPath() const {
    return m_state.backgroundPath;
}

void CardDesign::setBackgroundPath(const QString& path) {
    if (path == m_state.backgroundPath)
        return;
    m_state.backgroundPath = path;
    emitBackground();
}

void CardDesign::setBackgroundPicture(const QImage& picture) {
    // Pictures and pastes always signal, because the state is not compared first.
    m_state.surface.setPicture(picture);
    emitBackground();
}

void CardDesign::clearBackgroundPicture() {
    m_state.surface.clearPicture();
    emitBackground();
}

bool CardDesign::hasBackgroundPicture() const {
    return m_state.surface.hasPicture();
}

bool CardDesign::backgroundFitted() const {
    return m_state.surface.fitted();
}

void CardDesign::setBackgroundFitted(bool fitted) {
    if (fitted == m_state.surface.fitted())
        return;
    m_state.surface.setFitted(fitted);
    emitBackground();
}

void CardDesign::pasteIntoBackground(const QImage& picture, const QRectF& rectMm,
                                     bool keepTransparency) {
    m_state.surface.paste(picture, rectMm, keepTransparency);
    emitBackground();
}

const BackgroundSurface& CardDesign::background() const {
    return m_state.surface;
}

QImage CardDesign::canvasSurface() const {
    // An empty QImage is returned when the surface has no drawing surface.
    return m_state.surface.hasDrawingSurface() ? m_state.surface.image() : QImage();
}

void CardDesign::newCard() {
    // In the portrait view a new card is a vertical one, laid out to read as seen.
    const bool vertical = m_state.portraitView;
    for (int i = 0; i < itemCount; ++i) {
        // The texts and styles go through the setters, so each item signals only if something
        // changes.
        setItemText(i, itemnumbering::itemNumber(i));
        ItemStyle style;
        if (vertical) {
            // A vertical style prefixes the default font name with '@' and takes its size from
            // verticalPointSize.
            style.fontName = u'@' + style.fontName;
            style.pointSize = cardrules::verticalPointSize(i);
        } else {
            // Item 1 gets 12 points, item 3 gets 14 points and every other item gets 9.
            style.pointSize = i == 1 ? 12 : i == 3 ? 14 : 9;
        }
        setItemStyle(i, style);
    }
    if (vertical) {
        const double height = canvasOuterMm().height();
        for (int i = 0; i < itemCount; ++i) {
            const QPointF p = cardrules::verticalPlace(i, height);
            setItemPlace(i, float(p.x()), float(p.y()));
        }
    } else {
        applyDefaultLayout();
    }
    setOnePointShown(0);
    setOnePointVisible(false);
    // The two position texts become "0". Each call re-reads both places, so the image ends at 0,0.
    setOnePointPositionText(0, QStringLiteral("0"));
    setOnePointPositionText(1, QStringLiteral("0"));
    setOnePointPath(QString());
    // Setting white always signals and, per setCardColour, wipes any pasted picture.
    setCardColour(Qt::white);
}

DesignContent CardDesign::content() const {
    DesignContent c;
    for (int i = 0; i < itemCount; ++i) {
        const Item& item = m_state.items[i];
        // Only the stored fields are copied, and layouts are left out because they follow from
        // text and style.
        c.items[i] = {item.text, item.style, item.left, item.top, item.centred};
    }
    c.paper = m_state.paper;
    // The image place is saved as its texts, not its floats.
    c.imageLeft = m_state.onePointLeftText;
    c.imageTop = m_state.onePointTopText;
    c.onePointShown = m_state.onePointShown;
    c.onePointPath = m_state.onePointPath;
    c.scaleIndex = m_state.scaleIndex;
    c.background = cardColour();
    // The current screen's twips per pixel are recorded with the content.
    c.twipsPerPixel = float(screen::twipsPerPixel());
    return c;
}

void CardDesign::applyItemReading(int index, const ItemReading& item) {
    // Each field applies only when the reading has it. Style fields merge onto the current style
    // and are set once, giving one relayout.
    if (item.text)
        setItemText(index, *item.text);
    ItemStyle style = itemStyle(index);
    if (item.colour)
        style.colour = *item.colour;
    if (item.pointSize)
        style.pointSize = *item.pointSize;
    if (item.fontName)
        style.fontName = *item.fontName;
    if (item.bold)
        style.bold = *item.bold;
    if (item.italic)
        style.italic = *item.italic;
    if (item.underline)
        style.underline = *item.underline;
    setItemStyle(index, style);
    if (item.left)
        setItemLeft(index, *item.left);
    if (item.top)
        setItemTop(index, *item.top);
    // The centred flag comes last and does not move the item.
    if (item.centred)
        setItemCentred(index, *item.centred);
}

void CardDesign::putItemsBack(const CardReading& reading) {
    // Only the first nine items' left and top are put back, undoing the default layout a size
    // change caused.
    for (int i = 0; i < firstNineItems; ++i) {
        const ItemReading& item = reading.items[i];
        if (item.left)
            setItemLeft(i, *item.left);
        if (item.top)
            setItemTop(i, *item.top);
    }
}

CardDesign::ReadingFollowUp CardDesign::applyReading(const CardReading& reading,
                                                     const std::function<void()>& tickHook,
                                                     const std::function<void(int)>& scaleHook) {
    // The first nine items are applied before the paper fields and the image, and the rest after
    // the display check.
    for (int i = 0; i < firstNineItems; ++i)
        applyItemReading(i, reading.items[i]);

    if (reading.gapAcross)
        setPaperText(Field::GapAcross, *reading.gapAcross);
    if (reading.gapDown)
        setPaperText(Field::GapDown, *reading.gapDown);

    setOnePointPath(reading.onePointPath);
    if (reading.onePointShown) {
        const int shown = *reading.onePointShown;
        const bool wasTicked = onePointTicked();
        setOnePointShown(shown);
        // The greyed state has no rule of its own: the image stays as it is. Otherwise
        // the box's tick rule runs when the tick changes.
        if (shown != 2 && onePointTicked() != wasTicked && onePointTicked()) {
            // The image becomes visible only when there is a path.
            if (!m_state.onePointPath.isEmpty())
                setOnePointVisible(true);
            if (tickHook)
                tickHook();
        }
    }

    // Index 0 pairs the left image place, the width and the left margin, and index 1 the top ones.
    // The width is handled fully before the height.
    const std::optional<QString>* imagePlace[] = {&reading.imageLeft, &reading.imageTop};
    const std::optional<QString>* cardSize[] = {&reading.cardWidth, &reading.cardHeight};
    const std::optional<QString>* margin[] = {&reading.marginLeft, &reading.marginTop};
    const Field sizeField[] = {Field::CardWidth, Field::CardHeight};
    const Field marginField[] = {Field::MarginLeft, Field::MarginTop};
    for (int j = 0; j < 2; ++j) {
        if (*imagePlace[j])
            setOnePointPositionText(j, **imagePlace[j]);
        if (*cardSize[j]) {
            // A new size puts every item at its default place; the document's places win.
            setPaperText(sizeField[j], **cardSize[j]);
            // This runs after each size field, since each one resets places.
            putItemsBack(reading);
        }
        if (*margin[j])
            setPaperText(marginField[j], **margin[j]);
    }

    if (reading.rows)
        setPaperText(Field::Rows, *reading.rows);
    if (reading.scaleIndex) {
        // A given scaleHook replaces setOnePointScaleIndex.
        if (scaleHook)
            scaleHook(*reading.scaleIndex);
        else
            setOnePointScaleIndex(*reading.scaleIndex);
    }
    if (reading.background)
        setCardColour(*reading.background);

    ReadingFollowUp followUp;
    // The message compares the document's stored twips per pixel with the current screen's.
    followUp.displayMessage =
        CardDocument::displayCheckMessage(reading.storedTwipsPerPixel, screen::twipsPerPixel());

    // Items from 9 on come after the size fields, so any places they carry override the default
    // layout.
    for (int i = firstNineItems; i < itemCount; ++i)
        applyItemReading(i, reading.items[i]);

    // This tells the caller to load the picture from the path. The design only holds the path.
    followUp.loadOnePoint = !m_state.onePointPath.isEmpty();
    followUp.companionBackground = reading.companionBackground;
    return followUp;
}

void CardDesign::emitItem(int index) {
    // Every item change sends itemChanged first and changed second.
    Q_EMIT itemChanged(index);
    Q_EMIT changed();
}

void CardDesign::emitOnePoint() {
    Q_EMIT onePointChanged();
    Q_EMIT changed();
}

void CardDesign::emitBackground() {
    Q_EMIT backgroundChanged();
    Q_EMIT changed();
}

namespace {

bool sameItem(const CardDesign::Snapshot::Item& a, const CardDesign::Snapshot::Item& b) {
    // Layouts are not compared, because they follow from text and style.
    return a.text == b.text && a.style == b.style && a.left == b.left && a.top == b.top &&
           a.centred == b.centred;
}

bool sameSurface(const BackgroundSurface& a, const BackgroundSurface& b) {
    // QImage compares its pixels only when the two do not share them.
    return a.canvasSize() == b.canvasSize() && a.colour() == b.colour() &&
           a.hasDrawingSurface() == b.hasDrawingSurface() && a.picture() == b.picture() &&
           a.image() == b.image() && a.fitted() == b.fitted() && a.master() == b.master();
}

bool sameOnePoint(const CardDesign::Snapshot& a, const CardDesign::Snapshot& b) {
    return a.onePointPath == b.onePointPath && a.onePointShown == b.onePointShown &&
           a.onePointVisible == b.onePointVisible && a.onePointLeft == b.onePointLeft &&
           a.onePointTop == b.onePointTop && a.onePointWidth == b.onePointWidth &&
           a.onePointHeight == b.onePointHeight && a.onePointLeftText == b.onePointLeftText &&
           a.onePointTopText == b.onePointTopText && a.scaleIndex == b.scaleIndex &&
           a.onePointPicture == b.onePointPicture &&
           a.onePointKeepsTransparency == b.onePointKeepsTransparency &&
           a.onePointQrOrigin == b.onePointQrOrigin;
}

bool sameBackground(const CardDesign::Snapshot& a, const CardDesign::Snapshot& b) {
    return a.backgroundShown == b.backgroundShown && a.backgroundPath == b.backgroundPath &&
           sameSurface(a.surface, b.surface);
}

} // namespace

bool CardDesign::Snapshot::sameAs(const Snapshot& other) const {
    for (int i = 0; i < itemCount; ++i)
        if (!sameItem(items[i], other.items[i]))
            return false;
    // This covers items, paper, frame, canvas size, view, one-point image and background.
    return paper == other.paper && frame == other.frame && canvasOuter == other.canvasOuter &&
           portraitView == other.portraitView && sameOnePoint(*this, other) &&
           sameBackground(*this, other);
}

CardDesign::Snapshot CardDesign::snapshot() const {
    // The snapshot is a copy of the whole state.
    return m_state;
}

void CardDesign::restore(const Snapshot& s) {
    // Which parts differ is known before the state is put back, so that every view a
    // signal reaches reads the whole restored design.
    const bool canvas = s.canvasOuter != m_state.canvasOuter;
    // The flags are value-initialised to false.
    std::array<bool, itemCount> items{};
    for (int i = 0; i < itemCount; ++i)
        items[i] = !sameItem(s.items[i], m_state.items[i]);
    const bool paper = s.paper != m_state.paper;
    const bool frame = s.frame != m_state.frame;
    const bool onePoint = !sameOnePoint(s, m_state);
    const bool background = !sameBackground(s, m_state);
    const bool view = s.portraitView != m_state.portraitView;
    // The whole state is replaced before any signal goes out.
    m_state = s;

    // The canvas first: views placing items and the image read its size.
    if (canvas)
        Q_EMIT cardSizeChanged();
    // Items are signalled in index order, and only those that differ.
    for (int i = 0; i < itemCount; ++i)
        if (items[i])
            Q_EMIT itemChanged(i);
    if (paper)
        Q_EMIT paperChanged();
    if (frame)
        Q_EMIT frameChanged(m_state.frame);
    if (onePoint)
        Q_EMIT onePointChanged();
    if (background)
        Q_EMIT backgroundChanged();
    if (view)
        Q_EMIT portraitViewChanged(m_state.portraitView);
    // changed is emitted once, and only when some part differed.
    if (canvas || paper || frame || onePoint || background || view ||
        std::find(items.begin(), items.end(), true) != items.end())
        Q_EMIT changed();
}
