#include "DesignDocument.h"

#include "BackgroundPicture.h"
#include "CardDesign.h"
#include "CardDocumentReader.h"
#include "Dialogs.h"
#include "Form1.h"
#include "OnePointPicture.h"
#include "PictureFiles.h"
#include "StyleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

DesignDocument::DesignDocument(Form1& form, CardDesign& design, StyleBar& styleBar,
                               OnePointPicture& onePoint, BackgroundPicture& background)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_styleBar(styleBar)
    , m_onePoint(onePoint)
    , m_background(background) {}

DesignContent DesignDocument::currentDesign() const {
    DesignContent design = m_design.content();
    // The one-point image is kept by its own controls.
    // A greyed box keeps its picture: its path survives only with a flag that is not 0.
    // The document's numbering: a greyed box is 2, not Qt's 1.
    const Qt::CheckState shown = m_form.CheckImg1()->checkState();
    design.onePointShown = shown == Qt::Checked ? 1 : shown == Qt::PartiallyChecked ? 2 : 0;
    design.onePointPath = m_form.state().onePointPath;
    design.imageLeft = m_form.TextImg1Ichi(0)->text();
    design.imageTop = m_form.TextImg1Ichi(1)->text();
    design.scaleIndex = m_form.ComboIbai()->currentIndex();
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

void DesignDocument::applyReading(const CardReading& reading) {
    const CardDesign::ReadingFollowUp followUp = m_design.applyReading(reading);
    showOnePoint(reading);
    if (reading.background)
        m_styleBar.setCardColour(m_design.cardColour());

    // Never while the window starts up: the resume state is read before it is shown.
    if (followUp.displayMessage && m_form.isVisible())
        platform::dialogs().inform(*followUp.displayMessage, Form1::caption(),
                                   platform::MessageIcon::Critical);

    // Whether an input field gains the focus after an open depends on where the focus
    // was; the style bar must not depend on it.
    m_form.showSelectedStyle();

    if (followUp.loadOnePoint)
        m_onePoint.loadOnePointImage();

    applyBackground(followUp.companionBackground);
}

void DesignDocument::showOnePoint(const CardReading& reading) {
    // The one-point image's controls take what the document said about it.
    m_form.state().onePointPath = m_design.onePointPath();
    if (reading.onePointShown) {
        QCheckBox* box = m_form.CheckImg1();
        if (*reading.onePointShown == 2) {
            // The greyed state has no rule of its own: the image stays as it is.
            const QSignalBlocker quiet(box);
            box->setCheckState(Qt::PartiallyChecked);
        } else {
            box->setCheckState(*reading.onePointShown == 1 ? Qt::Checked : Qt::Unchecked);
            box->setTristate(false);
        }
    }
    if (reading.imageLeft)
        m_form.TextImg1Ichi(0)->setText(*reading.imageLeft);
    if (reading.imageTop)
        m_form.TextImg1Ichi(1)->setText(*reading.imageTop);
    if (reading.scaleIndex)
        m_form.ComboIbai()->setCurrentIndex(m_design.onePointScaleIndex());
}

void DesignDocument::applyBackground(const QString& companionBackground) {
    WindowState& s = m_form.state();
    if (!companionBackground.isEmpty()) {
        // The design's own file stays untouched: the card shows, and pastes write into,
        // a working copy.
        const QString copy =
            picturefiles::workingPath(s.userFolder, picturefiles::backgroundName());
        if (picturefiles::copyFile(companionBackground, copy)) {
            s.backgroundPath = copy;
            m_background.showBackgroundFromPath();
            return;
        }
    }
    // A copy that failed would leave the previous design's working copy behind it.
    m_background.clearBackground();
}
