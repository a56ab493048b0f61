#include "CardDesign.h"

#include "CardDocument.h"
#include "ImageScale.h"
#include "ItemNumbering.h"
#include "MmScale.h"
#include "NumberRules.h"
#include "Screen.h"

namespace {

using Field = PaperFields::Field;

// Items 0 to 8 keep the places a document gives them when the card size changes.
constexpr int firstNineItems = 9;

QString withoutLineBreaks(QString text) {
    text.remove(QStringLiteral("\r\n"));
    text.remove(u'\r');
    return text;
}

} // namespace

CardDesign::CardDesign(QObject* parent)
    : QObject(parent) {
    const DesignContent fresh;
    for (int i = 0; i < itemCount; ++i) {
        Item& item = m_items[i];
        item.text = fresh.items[i].text;
        item.style = fresh.items[i].style;
        relayout(i);
    }
    m_paper = fresh.paper;
    m_surface.setColour(Qt::white);
    setCanvasOuterPixels(QSize(mmplacement::toPixels(numbers::leadingNumber(m_paper.cardWidth)),
                               mmplacement::toPixels(numbers::leadingNumber(m_paper.cardHeight))));
    for (int i = 0; i < itemCount; ++i) {
        const QPointF p = cardrules::defaultPlace(i, canvasOuterMm().height());
        m_items[i].left = float(p.x());
        m_items[i].top = float(p.y());
    }
}

CardDesign::~CardDesign() = default;

const QString& CardDesign::itemText(int index) const {
    return m_items.at(index).text;
}

const ItemStyle& CardDesign::itemStyle(int index) const {
    return m_items.at(index).style;
}

float CardDesign::itemLeft(int index) const {
    return m_items.at(index).left;
}

float CardDesign::itemTop(int index) const {
    return m_items.at(index).top;
}

int CardDesign::itemCentred(int index) const {
    return m_items.at(index).centred;
}

const ItemRenderer::Layout& CardDesign::itemLayout(int index) const {
    return m_items.at(index).layout;
}

QSizeF CardDesign::itemSizeMm(int index) const {
    return m_items.at(index).layout.sizeMm();
}

QRectF CardDesign::itemRectMm(int index) const {
    const Item& item = m_items.at(index);
    return QRectF(QPointF(item.left, item.top), item.layout.sizeMm());
}

bool CardDesign::itemOverflows(int index) const {
    const Item& item = m_items.at(index);
    const QSizeF size = item.layout.sizeMm();
    const QSizeF inner = canvasInnerMm();
    return item.left + size.width() > inner.width() || item.top + size.height() > inner.height();
}

bool CardDesign::anyItemOverflows() const {
    for (int i = 0; i < itemCount; ++i)
        if (itemOverflows(i))
            return true;
    return false;
}

QString CardDesign::setItemText(int index, const QString& text) {
    Item& item = m_items.at(index);
    const TextPlacement placed = placementForText(index, text);
    bool changed = false;
    if (placed.text != item.text) {
        item.text = placed.text;
        relayout(index);
        changed = true;
    }
    if (placed.left != item.left) {
        item.left = placed.left;
        changed = true;
    }
    if (changed)
        emitItem(index);
    return placed.text;
}

CardDesign::TextPlacement CardDesign::placementForText(int index, const QString& text) const {
    const Item& item = m_items.at(index);
    TextPlacement placed{withoutLineBreaks(text), item.left};
    if (item.centred == 1) {
        const QSizeF size = placed.text == item.text
                                ? item.layout.sizeMm()
                                : ItemRenderer::layout(item.style, placed.text).sizeMm();
        placed.left = cardrules::centredLeft(canvasInnerMm().width(), size.width());
    }
    return placed;
}

void CardDesign::setItemStyle(int index, const ItemStyle& style) {
    Item& item = m_items.at(index);
    if (style == item.style)
        return;
    item.style = style;
    relayout(index);
    emitItem(index);
}

void CardDesign::setItemPlace(int index, float left, float top) {
    Item& item = m_items.at(index);
    if (left == item.left && top == item.top)
        return;
    placeItem(index, left, top);
    emitItem(index);
}

void CardDesign::setItemLeft(int index, float left) {
    setItemPlace(index, left, m_items.at(index).top);
}

void CardDesign::setItemTop(int index, float top) {
    setItemPlace(index, m_items.at(index).left, top);
}

void CardDesign::setItemCentred(int index, int centred) {
    Item& item = m_items.at(index);
    if (centred == item.centred)
        return;
    item.centred = centred;
    emitItem(index);
}

void CardDesign::centreItem(int index) {
    Item& item = m_items.at(index);
    const float left = cardrules::centredLeft(canvasInnerMm().width(), itemSizeMm(index).width());
    if (left == item.left && item.centred == 1)
        return;
    item.left = left;
    item.centred = 1;
    emitItem(index);
}

void CardDesign::nudgeItem(int index, cardrules::NudgeDirection direction) {
    Item& item = m_items.at(index);
    const QPointF place =
        cardrules::nudged(direction, QPointF(item.left, item.top), canvasInnerMm());
    const float left = float(place.x());
    const float top = float(place.y());
    if (left == item.left && top == item.top && item.centred == 0)
        return;
    placeItem(index, left, top);
    item.centred = 0;
    emitItem(index);
}

void CardDesign::applyDefaultLayout() {
    const double height = canvasOuterMm().height();
    for (int i = 0; i < itemCount; ++i) {
        const QPointF p = cardrules::defaultPlace(i, height);
        setItemPlace(i, float(p.x()), float(p.y()));
    }
}

void CardDesign::relayout(int index) {
    Item& item = m_items[index];
    item.layout = ItemRenderer::layout(item.style, item.text);
}

void CardDesign::placeItem(int index, float left, float top) {
    m_items[index].left = left;
    m_items[index].top = top;
}

const PaperFields& CardDesign::paperTexts() const {
    return m_paper;
}

const QString& CardDesign::paperText(PaperFields::Field field) const {
    return m_paper.text(field);
}

double CardDesign::paperNumber(PaperFields::Field field) const {
    return numbers::leadingNumber(m_paper.text(field));
}

void CardDesign::setPaperText(PaperFields::Field field, const QString& text) {
    // The fields keep digits and signs in their ASCII forms, whoever writes them.
    const QString ascii = numbers::asciiNumberText(text);
    QString& kept = m_paper.text(field);
    if (ascii == kept)
        return;
    kept = ascii;
    Q_EMIT paperChanged();
    if (field == Field::CardWidth || field == Field::CardHeight)
        applyCardSize();
    Q_EMIT changed();
}

void CardDesign::fixCardSizeForPrint() {
    if (paperNumber(Field::CardWidth) < cardrules::minimumCardSide)
        setPaperText(Field::CardWidth, QStringLiteral("91"));
    if (paperNumber(Field::CardHeight) < cardrules::minimumCardSide)
        setPaperText(Field::CardHeight, QStringLiteral("55"));
}

void CardDesign::resetPaperSettings() {
    const PaperFields defaults;
    for (int f = 0; f < PaperFields::fieldCount; ++f)
        setPaperText(Field(f), defaults.text(Field(f)));
    setFrame(false);
}

void CardDesign::applyCardSize() {
    const double w = paperNumber(Field::CardWidth);
    const double h = paperNumber(Field::CardHeight);
    if (!cardrules::acceptsCardSize(w, h))
        return;
    setCanvasOuterPixels(QSize(mmplacement::toPixels(w), mmplacement::toPixels(h)));
    applyDefaultLayout();
    clampOnePoint();
    Q_EMIT cardSizeApplied();
}

void CardDesign::setCanvasOuterPixels(const QSize& pixels) {
    if (pixels == m_canvasOuter)
        return;
    m_canvasOuter = pixels;
    Q_EMIT cardSizeChanged();
    // A fitted master covers the card as it prints: the outer size's shape.
    const QSize inner = canvasInnerPixels();
    if (inner != m_surface.canvasSize()) {
        m_surface.setCanvasSize(inner, QSizeF(pixels));
        Q_EMIT backgroundChanged();
    }
}

QSize CardDesign::canvasOuterPixels() const {
    return m_canvasOuter;
}

QSize CardDesign::canvasInnerPixels() const {
    const int border = 2 * canvasBorderPixels;
    return QSize(std::max(0, m_canvasOuter.width() - border),
                 std::max(0, m_canvasOuter.height() - border));
}

QSizeF CardDesign::canvasOuterMm() const {
    return QSizeF(m_canvasOuter) / mmplacement::pixelsPerMm();
}

QSizeF CardDesign::canvasInnerMm() const {
    return QSizeF(canvasInnerPixels()) / mmplacement::pixelsPerMm();
}

bool CardDesign::frame() const {
    return m_frame;
}

void CardDesign::setFrame(bool frame) {
    if (frame == m_frame)
        return;
    m_frame = frame;
    Q_EMIT frameChanged(frame);
    Q_EMIT changed();
}

const QString& CardDesign::onePointPath() const {
    return m_onePointPath;
}

int CardDesign::onePointShown() const {
    return m_onePointShown;
}

bool CardDesign::onePointVisible() const {
    return m_onePointVisible;
}

const QImage& CardDesign::onePointPicture() const {
    return m_onePointPicture;
}

bool CardDesign::onePointKeepsTransparency() const {
    return m_onePointKeepsTransparency;
}

float CardDesign::onePointLeft() const {
    return m_onePointLeft;
}

float CardDesign::onePointTop() const {
    return m_onePointTop;
}

QSizeF CardDesign::onePointSizeMm() const {
    return QSizeF(m_onePointWidth, m_onePointHeight);
}

QRectF CardDesign::onePointRectMm() const {
    return QRectF(m_onePointLeft, m_onePointTop, m_onePointWidth, m_onePointHeight);
}

const QString& CardDesign::onePointLeftText() const {
    return m_onePointLeftText;
}

const QString& CardDesign::onePointTopText() const {
    return m_onePointTopText;
}

int CardDesign::onePointScaleIndex() const {
    return m_scaleIndex;
}

QString CardDesign::onePointScaleText() const {
    return m_scaleIndex < 0 || m_scaleIndex >= imagescale::entryCount
               ? QString()
               : imagescale::entryText(m_scaleIndex);
}

void CardDesign::setOnePointPath(const QString& path) {
    if (path == m_onePointPath)
        return;
    m_onePointPath = path;
    emitOnePoint();
}

void CardDesign::setOnePointShown(int shown) {
    if (shown == m_onePointShown)
        return;
    m_onePointShown = shown;
    if (shown == 0)
        m_onePointVisible = false;
    emitOnePoint();
}

void CardDesign::setOnePointVisible(bool visible) {
    if (visible == m_onePointVisible)
        return;
    m_onePointVisible = visible;
    emitOnePoint();
}

void CardDesign::setOnePointPicture(const QString& path, const QImage& picture,
                                    bool keepsTransparency) {
    m_onePointPath = path;
    m_onePointPicture = picture;
    m_onePointKeepsTransparency = keepsTransparency && picture.hasAlphaChannel();
    const QSizeF size = imagescale::displaySizeMm(picture.size(), m_scaleIndex);
    m_onePointWidth = float(size.width());
    m_onePointHeight = float(size.height());
    m_onePointVisible = true;
    const QPointF p = cardrules::clampImage(onePointRectMm(), canvasInnerMm());
    m_onePointLeft = float(p.x());
    m_onePointTop = float(p.y());
    emitOnePoint();
}

void CardDesign::dropOnePoint() {
    if (m_onePointShown == 0 && !m_onePointVisible && m_onePointPath.isEmpty())
        return;
    m_onePointShown = 0;
    m_onePointVisible = false;
    m_onePointPath.clear();
    emitOnePoint();
}

void CardDesign::setOnePointScaleIndex(int index) {
    if (index == m_scaleIndex)
        return;
    m_scaleIndex = index;
    emitOnePoint();
}

void CardDesign::setOnePointPlace(float left, float top) {
    if (left == m_onePointLeft && top == m_onePointTop)
        return;
    m_onePointLeft = left;
    m_onePointTop = top;
    emitOnePoint();
}

void CardDesign::setOnePointPositionTexts(const QString& left, const QString& top) {
    const QString leftText = numbers::asciiNumberText(left);
    const QString topText = numbers::asciiNumberText(top);
    if (leftText == m_onePointLeftText && topText == m_onePointTopText)
        return;
    m_onePointLeftText = leftText;
    m_onePointTopText = topText;
    emitOnePoint();
}

void CardDesign::setOnePointPositionText(int field, const QString& text) {
    const QString ascii = numbers::asciiNumberText(text);
    QString& kept = field == 0 ? m_onePointLeftText : m_onePointTopText;
    if (ascii == kept)
        return;
    kept = ascii;
    m_onePointLeft = float(numbers::leadingNumber(m_onePointLeftText));
    m_onePointTop = float(numbers::leadingNumber(m_onePointTopText));
    emitOnePoint();
}

void CardDesign::setOnePointPosition(float left, float top) {
    const QString leftText = numbers::shortestSingle(left);
    const QString topText = numbers::shortestSingle(top);
    if (left == m_onePointLeft && top == m_onePointTop && leftText == m_onePointLeftText &&
        topText == m_onePointTopText)
        return;
    m_onePointLeft = left;
    m_onePointTop = top;
    m_onePointLeftText = leftText;
    m_onePointTopText = topText;
    emitOnePoint();
}

void CardDesign::clampOnePoint() {
    const QPointF p = cardrules::clampImage(onePointRectMm(), canvasInnerMm());
    setOnePointPlace(float(p.x()), float(p.y()));
}

QColor CardDesign::cardColour() const {
    return m_surface.colour();
}

void CardDesign::setCardColour(const QColor& colour) {
    // Even the colour the card has already wipes what was pasted.
    m_surface.setColour(colour);
    emitBackground();
}

bool CardDesign::backgroundShown() const {
    return m_backgroundShown;
}

void CardDesign::setBackgroundShown(bool shown) {
    if (shown == m_backgroundShown)
        return;
    m_backgroundShown = shown;
    if (!shown)
        m_surface.clearPicture();
    emitBackground();
}

const QString& CardDesign::backgroundPath() const {
    return m_backgroundPath;
}

void CardDesign::setBackgroundPath(const QString& path) {
    if (path == m_backgroundPath)
        return;
    m_backgroundPath = path;
    emitBackground();
}

void CardDesign::setBackgroundPicture(const QImage& picture) {
    m_surface.setPicture(picture);
    emitBackground();
}

void CardDesign::clearBackgroundPicture() {
    m_surface.clearPicture();
    emitBackground();
}

bool CardDesign::hasBackgroundPicture() const {
    return m_surface.hasPicture();
}

bool CardDesign::backgroundFitted() const {
    return m_surface.fitted();
}

void CardDesign::setBackgroundFitted(bool fitted) {
    if (fitted == m_surface.fitted())
        return;
    m_surface.setFitted(fitted);
    emitBackground();
}

void CardDesign::pasteIntoBackground(const QImage& picture, const QRectF& rectMm,
                                     bool keepTransparency) {
    m_surface.paste(picture, rectMm, keepTransparency);
    emitBackground();
}

const BackgroundSurface& CardDesign::background() const {
    return m_surface;
}

QImage CardDesign::canvasSurface() const {
    return m_surface.hasDrawingSurface() ? m_surface.image() : QImage();
}

void CardDesign::newCard() {
    for (int i = 0; i < itemCount; ++i) {
        setItemText(i, itemnumbering::itemNumber(i));
        ItemStyle style;
        style.pointSize = i == 1 ? 12 : i == 3 ? 14 : 9;
        setItemStyle(i, style);
    }
    applyDefaultLayout();
    setOnePointShown(0);
    setOnePointVisible(false);
    setOnePointPositionText(0, QStringLiteral("0"));
    setOnePointPositionText(1, QStringLiteral("0"));
    setOnePointPath(QString());
    setCardColour(Qt::white);
}

DesignContent CardDesign::content() const {
    DesignContent c;
    for (int i = 0; i < itemCount; ++i) {
        const Item& item = m_items[i];
        c.items[i] = {item.text, item.style, item.left, item.top, item.centred};
    }
    c.paper = m_paper;
    c.imageLeft = m_onePointLeftText;
    c.imageTop = m_onePointTopText;
    c.onePointShown = m_onePointShown;
    c.onePointPath = m_onePointPath;
    c.scaleIndex = m_scaleIndex;
    c.background = cardColour();
    c.twipsPerPixel = float(screen::twipsPerPixel());
    return c;
}

void CardDesign::applyItemReading(int index, const ItemReading& item) {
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
    if (item.centred)
        setItemCentred(index, *item.centred);
}

void CardDesign::putItemsBack(const CardReading& reading) {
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
            if (!m_onePointPath.isEmpty())
                setOnePointVisible(true);
            if (tickHook)
                tickHook();
        }
    }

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
            putItemsBack(reading);
        }
        if (*margin[j])
            setPaperText(marginField[j], **margin[j]);
    }

    if (reading.rows)
        setPaperText(Field::Rows, *reading.rows);
    if (reading.scaleIndex) {
        if (scaleHook)
            scaleHook(*reading.scaleIndex);
        else
            setOnePointScaleIndex(*reading.scaleIndex);
    }
    if (reading.background)
        setCardColour(*reading.background);

    ReadingFollowUp followUp;
    followUp.displayMessage =
        CardDocument::displayCheckMessage(reading.storedTwipsPerPixel, screen::twipsPerPixel());

    for (int i = firstNineItems; i < itemCount; ++i)
        applyItemReading(i, reading.items[i]);

    followUp.loadOnePoint = !m_onePointPath.isEmpty();
    followUp.companionBackground = reading.companionBackground;
    return followUp;
}

void CardDesign::emitItem(int index) {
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
           a.onePointKeepsTransparency == b.onePointKeepsTransparency;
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
    return paper == other.paper && frame == other.frame && canvasOuter == other.canvasOuter &&
           sameOnePoint(*this, other) && sameBackground(*this, other);
}

CardDesign::Snapshot CardDesign::snapshot() const {
    Snapshot s;
    s.items = m_items;
    s.paper = m_paper;
    s.frame = m_frame;
    s.canvasOuter = m_canvasOuter;
    s.onePointPath = m_onePointPath;
    s.onePointShown = m_onePointShown;
    s.onePointVisible = m_onePointVisible;
    s.onePointPicture = m_onePointPicture;
    s.onePointKeepsTransparency = m_onePointKeepsTransparency;
    s.onePointLeft = m_onePointLeft;
    s.onePointTop = m_onePointTop;
    s.onePointWidth = m_onePointWidth;
    s.onePointHeight = m_onePointHeight;
    s.onePointLeftText = m_onePointLeftText;
    s.onePointTopText = m_onePointTopText;
    s.scaleIndex = m_scaleIndex;
    s.backgroundShown = m_backgroundShown;
    s.backgroundPath = m_backgroundPath;
    s.surface = m_surface;
    return s;
}

void CardDesign::restore(const Snapshot& s) {
    const Snapshot now = snapshot();
    bool any = false;

    // The canvas first: views placing items and the image read its size.
    if (s.canvasOuter != now.canvasOuter) {
        m_canvasOuter = s.canvasOuter;
        Q_EMIT cardSizeChanged();
        any = true;
    }
    for (int i = 0; i < itemCount; ++i) {
        if (sameItem(s.items[i], now.items[i]))
            continue;
        m_items[i] = s.items[i];
        Q_EMIT itemChanged(i);
        any = true;
    }
    if (s.paper != now.paper) {
        m_paper = s.paper;
        Q_EMIT paperChanged();
        any = true;
    }
    if (s.frame != now.frame) {
        m_frame = s.frame;
        Q_EMIT frameChanged(m_frame);
        any = true;
    }
    if (!sameOnePoint(s, now)) {
        m_onePointPath = s.onePointPath;
        m_onePointShown = s.onePointShown;
        m_onePointVisible = s.onePointVisible;
        m_onePointPicture = s.onePointPicture;
        m_onePointKeepsTransparency = s.onePointKeepsTransparency;
        m_onePointLeft = s.onePointLeft;
        m_onePointTop = s.onePointTop;
        m_onePointWidth = s.onePointWidth;
        m_onePointHeight = s.onePointHeight;
        m_onePointLeftText = s.onePointLeftText;
        m_onePointTopText = s.onePointTopText;
        m_scaleIndex = s.scaleIndex;
        Q_EMIT onePointChanged();
        any = true;
    }
    if (!sameBackground(s, now)) {
        m_backgroundShown = s.backgroundShown;
        m_backgroundPath = s.backgroundPath;
        m_surface = s.surface;
        Q_EMIT backgroundChanged();
        any = true;
    }
    if (any)
        Q_EMIT changed();
}
