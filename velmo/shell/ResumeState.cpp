#include "ResumeState.h"

#include "BackgroundPicture.h"
#include "CardReading.h"
#include "DesignDocument.h"
#include "Form1.h"
#include "PictureFiles.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

ResumeState::ResumeState(Form1& form)
    : QObject(&form)
    , m_form(form) {
    // A session that ends closes the window the ordinary way, so the design is kept by
    // the same steps as a click on the close box.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { m_form.close(); });
    // Quitting without the window's close (the event loop told to end) still keeps it.
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, &ResumeState::save);
}

QString ResumeState::documentPath() const {
    return picturefiles::workingPath(m_form.state().userFolder, documentName());
}

QString ResumeState::bitmapPath() const {
    return picturefiles::workingPath(m_form.state().userFolder, bitmapName());
}

void ResumeState::save() {
    if (m_saved)
        return;
    m_saved = true;
    bool ok = true;
    if (DesignDocument* document = m_form.part<DesignDocument>())
        ok = document->writeCardDocument(documentPath()).ok;
    const BackgroundPicture* background = m_form.part<BackgroundPicture>();
    if (background && background->hasDrawingSurface()) {
        ok = picturefiles::saveBmp(background->drawingSurface(), bitmapPath()) && ok;
    } else if (QFileInfo::exists(bitmapPath())) {
        ok = QFile::remove(bitmapPath()) && ok;
    }
    m_lastSaveOk = ok;
}

void ResumeState::restore() {
    if (DesignDocument* document = m_form.part<DesignDocument>()) {
        // An unreadable file is no design to come back to: start from a new card.
        if (document->readCardDocument(documentPath()).outcome == CardReading::Outcome::CannotOpen)
            m_form.newCard();
    } else {
        m_form.newCard();
    }
    BackgroundPicture* background = m_form.part<BackgroundPicture>();
    if (!background)
        return;
    if (!QFileInfo(bitmapPath()).isFile()) {
        background->clearBackground();
        return;
    }
    m_form.state().backgroundPath = bitmapPath();
    background->showBackgroundFromPath();
}
