#include "DesignDocument.h"

#include "BackgroundPicture.h"
#include "CardDesign.h"
#include "CardDocumentReader.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "OnePointPicture.h"
#include "PictureFiles.h"
#include "PictureMasters.h"
#include "StyleBar.h"

#include <QCheckBox>

DesignDocument::DesignDocument(MainWindow& form, CardDesign& design, OnePointPicture& onePoint,
                               BackgroundPicture& background)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_onePoint(onePoint)
    , m_background(background) {}

DesignContent DesignDocument::currentDesign() const {
    return m_design.content();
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

void DesignDocument::applyReading(const CardReading& reading) {
    const CardDesign::ReadingFollowUp followUp = m_design.applyReading(
        reading, [this] { m_onePoint.runTickRule(); },
        [this](int index) { m_onePoint.chooseScale(index); });
    // A document's 0 or 1 takes the box out of the greyed state for good.
    if (reading.onePointShown && *reading.onePointShown != 2)
        m_form.onePointCheckBox()->setTristate(false);
    if (reading.background)
        StyleBar::setSwatch(m_form.colourSwatch(ColourSwatch::Card), m_design.cardColour());

    // Never while the window starts up: the resume state is read before it is shown.
    if (followUp.displayMessage && m_form.isVisible())
        platform::dialogs().inform(*followUp.displayMessage, MainWindow::caption(),
                                   platform::MessageIcon::Critical);

    // Whether an input field gains the focus after an open depends on where the focus
    // was; the style bar must not depend on it.
    m_form.showSelectedStyle();

    if (followUp.loadOnePoint)
        m_onePoint.loadOnePointImage();

    applyBackground(followUp.companionBackground);
}

void DesignDocument::applyBackground(const QString& companionBackground) {
    if (!companionBackground.isEmpty()) {
        // The design's own file stays untouched: the card shows, and pastes write into,
        // a working copy.
        const QString copy =
            picturefiles::workingPath(m_form.state().userFolder, picturefiles::backgroundName());
        // The fit flag comes with the file Velmo wrote it for, and the master with the copy.
        const bool fitted = picturemasters::read(companionBackground, false).fit;
        if (picturemasters::copyWithExtras(companionBackground, copy)) {
            m_design.setBackgroundFitted(fitted);
            m_design.setBackgroundPath(copy);
            m_background.showBackgroundFromPath();
            return;
        }
    }
    // A copy that failed would leave the previous design's working copy behind it.
    m_background.clearBackground();
}
