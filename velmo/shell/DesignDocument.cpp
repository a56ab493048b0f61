#include "DesignDocument.h"

#include "BackgroundPicture.h"
#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardDocumentReader.h"
#include "Dialogs.h"
#include "Form1.h"
#include "ItemLabel.h"
#include "OnePointPicture.h"
#include "PictureFiles.h"
#include "Screen.h"
#include "StyleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Items 0 to 8 keep the places a document gives them when the card size changes.
constexpr int firstNineItems = 9;

} // namespace

DesignDocument::DesignDocument(Form1& form, CardDesign& design, OnePointPicture& onePoint,
                               BackgroundPicture& background)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_onePoint(onePoint)
    , m_background(background) {}

DesignContent DesignDocument::currentDesign() const {
    DesignContent design = m_design.content();
    const WindowState& s = m_form.state();
    for (int i = 0; i < DesignContent::itemCount; ++i) {
        const ItemLabel* label = m_form.Label1(i);
        CardItem& item = design.items[i];
        item.text = label->text();
        item.style = label->style();
        item.left = label->left();
        item.top = label->top();
        item.centred = s.itemCentred[i];
    }
    design.paper = m_form.paperFields();
    return design;
}

CardDocument::SaveResult DesignDocument::writeCardDocument(const QString& path) const {
    return CardDocument::save(currentDesign(), path);
}

CardReading DesignDocument::readCardDocument(const QString& path) {
    CardReading reading = CardDocumentReader::read(path);
    switch (reading.outcome) {
    case CardReading::Outcome::NothingToRead:
    case CardReading::Outcome::CannotOpen:
        break;
    case CardReading::Outcome::NoFile:
        m_form.newCard();
        break;
    case CardReading::Outcome::Read:
        applyReading(reading);
        break;
    }
    return reading;
}

void DesignDocument::applyItem(int index, const ItemReading& item) {
    // The text goes through the input field, whose change rule carries it to the label.
    if (item.text)
        m_form.Text1(index)->setText(*item.text);
    ItemLabel* label = m_form.Label1(index);
    ItemStyle style = label->style();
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
    label->setStyle(style);
    if (item.left)
        label->setLeft(*item.left);
    if (item.top)
        label->setTop(*item.top);
    if (item.centred)
        m_form.state().itemCentred[index] = std::int16_t(*item.centred);
}

void DesignDocument::putItemsBack(const CardReading& reading) {
    for (int i = 0; i < firstNineItems; ++i) {
        const ItemReading& item = reading.items[i];
        if (item.left)
            m_form.Label1(i)->setLeft(*item.left);
        if (item.top)
            m_form.Label1(i)->setTop(*item.top);
    }
}

void DesignDocument::applyReading(const CardReading& reading) {
    for (int i = 0; i < firstNineItems; ++i)
        applyItem(i, reading.items[i]);

    if (reading.gapAcross)
        m_form.TextMS(2)->setText(*reading.gapAcross);
    if (reading.gapDown)
        m_form.TextMS(3)->setText(*reading.gapDown);

    m_design.setOnePointPath(reading.onePointPath);
    if (reading.onePointShown)
        m_onePoint.setShownFromReading(*reading.onePointShown);

    const std::optional<QString>* imagePlace[] = {&reading.imageLeft, &reading.imageTop};
    const std::optional<QString>* cardSize[] = {&reading.cardWidth, &reading.cardHeight};
    const std::optional<QString>* margin[] = {&reading.marginLeft, &reading.marginTop};
    for (int j = 0; j < 2; ++j) {
        if (*imagePlace[j])
            m_design.setOnePointPositionText(j, **imagePlace[j]);
        if (*cardSize[j]) {
            // A new size puts every item at its default place; the document's places win.
            m_form.TextMS(j)->setText(**cardSize[j]);
            putItemsBack(reading);
        }
        if (*margin[j])
            m_form.TextIchi(j)->setText(**margin[j]);
    }

    if (reading.rows)
        m_form.TextTK()->setText(*reading.rows);
    if (reading.scaleIndex)
        m_onePoint.chooseScale(*reading.scaleIndex);
    if (reading.background) {
        m_design.setCardColour(*reading.background);
        StyleBar::setSwatch(m_form.CommandCo(1), *reading.background);
    }

    // Never while the window starts up: the resume state is read before it is shown.
    if (const std::optional<QString> message =
            CardDocument::displayCheckMessage(reading.storedTwipsPerPixel, screen::twipsPerPixel());
        message && m_form.isVisible())
        platform::dialogs().inform(*message, Form1::caption(), platform::MessageIcon::Critical);

    for (int i = firstNineItems; i < DesignContent::itemCount; ++i)
        applyItem(i, reading.items[i]);
    // Whether an input field gains the focus after an open depends on where the focus
    // was; the style bar must not depend on it.
    m_form.showSelectedStyle();

    if (!m_design.onePointPath().isEmpty())
        m_onePoint.loadOnePointImage();

    applyBackground(reading.companionBackground);
}

void DesignDocument::applyBackground(const QString& companionBackground) {
    if (!companionBackground.isEmpty()) {
        // The design's own file stays untouched: the card shows, and pastes write into,
        // a working copy.
        const QString copy =
            picturefiles::workingPath(m_form.state().userFolder, picturefiles::backgroundName());
        if (picturefiles::copyFile(companionBackground, copy)) {
            m_design.setBackgroundPath(copy);
            m_background.showBackgroundFromPath();
            return;
        }
    }
    // A copy that failed would leave the previous design's working copy behind it.
    m_background.clearBackground();
}
