#include "ResumeState.h"

#include "BackgroundPicture.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "CardOpener.h"
#include "CardReading.h"
#include "DesignExtras.h"
#include "DesignHistory.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "OnePointPicture.h"
#include "PictureFiles.h"
#include "PictureMasters.h"
#include "TerminationSignals.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

ResumeState::ResumeState(MainWindow& form, CardDesign& design, CardOpener& opener,
                         OnePointPicture& onePoint, BackgroundPicture& background)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_opener(opener)
    , m_onePoint(onePoint)
    , m_background(background) {
    // A session that ends closes the window the ordinary way, so the design is kept by
    // the same steps as a click on the close box.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] {
        m_unattended = true;
        m_form.close();
    });
    // Quitting without the window's close (the event loop told to end) still keeps it.
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, [this] {
        m_unattended = true;
        save();
    });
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
    QStringList failed;
    if (const QString line = keepOnePoint(); !line.isEmpty())
        failed << line;
    if (const CardDocument::SaveResult result =
            CardDocument::save(m_design.content(), documentPath());
        !result.ok)
        failed << documentPath() + QStringLiteral(": ") + result.errorText;
    else if (!designextras::write(m_form.state().userFolder, documentPath(),
                                  designextras::of(m_design.snapshot())))
        failed << documentPath() + QStringLiteral(" (") + picturemasters::recordName() +
                      QStringLiteral(")");
    const BackgroundSurface& surface = m_design.background();
    if (surface.hasDrawingSurface()) {
        // A fitted background's full resolution and flag go beside it, as Velmo's own extras.
        switch (picturemasters::saveSurface(surface, bitmapPath())) {
        case picturemasters::SurfaceSave::Saved:
            break;
        case picturemasters::SurfaceSave::PictureFailed:
            failed << bitmapPath();
            break;
        case picturemasters::SurfaceSave::RecordFailed:
            failed << bitmapPath() + QStringLiteral(" (") + picturemasters::recordName() +
                          QStringLiteral(")");
            break;
        }
    } else if (((QFileInfo::exists(bitmapPath()) || QFileInfo(bitmapPath()).isSymLink()) &&
                !QFile::remove(bitmapPath())) ||
               !picturemasters::forget(bitmapPath())) {
        failed << bitmapPath();
    }
    m_lastSaveOk = failed.isEmpty();
    if (m_lastSaveOk)
        return;
    // The old files stay as they were; whoever ended the program learns that this design
    // is not among them.
    for (const QString& line : failed)
        std::fprintf(stderr, "velmo: the design was not kept: %s\n", qPrintable(line));
    if (!m_unattended && !TerminationSignals::received())
        platform::dialogs().inform(QStringLiteral("デザインを保存できませんでした") +
                                       QStringLiteral("\r\n") + failed.join(QStringLiteral("\r\n")),
                                   QStringLiteral("終了"), platform::MessageIcon::Warning);
}

QString ResumeState::keepOnePoint() {
    // Without a picture read, the file the document names is all there is of it.
    const QString& path = m_design.onePointPath();
    if (path.isEmpty() || m_design.onePointPicture().isNull())
        return {};
    OnePointFiles& files = m_onePoint.files();
    // A library design's copy is written only by saving that design.
    QString target =
        files.holds(path, m_design.onePointPicture())
            ? path
            : picturefiles::workingPath(m_form.state().userFolder, picturefiles::onePointName());
    switch (files.writeTo(m_design, target)) {
    case OnePointFiles::Outcome::Written:
        if (target != path) {
            m_design.setOnePointPath(target);
            // Where the picture went is no step of the user's.
            m_form.history().absorb();
        }
        return {};
    case OnePointFiles::Outcome::NoPicture:
        return {};
    case OnePointFiles::Outcome::Failed:
        break;
    }
    return target;
}

void ResumeState::restore() {
    // An unreadable file is no design to come back to: start from a new card.
    if (m_opener.open(documentPath()).outcome == CardReading::Outcome::CannotOpen)
        m_form.newCard();
    if (!QFileInfo(bitmapPath()).isFile()) {
        m_background.clearBackground();
        return;
    }
    m_design.setBackgroundFitted(picturemasters::read(bitmapPath(), false).fit);
    m_design.setBackgroundPath(bitmapPath());
    m_background.showBackgroundFromPath();
}
