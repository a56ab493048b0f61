#include "BackgroundPicture.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "DesignHistory.h"
#include "DesignViews.h"
#include "Dialogs.h"
#include "ImageTexts.h"
#include "MainWindow.h"
#include "PictureFiles.h"
#include "PictureIntake.h"
#include "PictureLoader.h"
#include "PictureMasters.h"
#include "PrintJobBuilder.h"

#include <QCheckBox>

BackgroundPicture::BackgroundPicture(MainWindow& form, CardDesign& design)
    : QObject(&form)
    , m_form(form)
    , m_design(design) {
    // The boxes follow the design; their own rules run only when the user ticks them.
    const DesignViews& views = form.views();
    views.follow(&design, &CardDesign::backgroundChanged, this, [this] { showDesign(); });
    views.edits(form.backgroundCheckBox(), &QCheckBox::toggled, this,
                [this](bool ticked) { onBoxToggled(ticked); });
    views.edits(form.backgroundFitCheckBox(), &QCheckBox::toggled, this,
                [this](bool fitted) { onFitToggled(fitted); });
    views.showNow([this] { showDesign(); });
}

void BackgroundPicture::showDesign() {
    const BackgroundSurface& background = m_design.background();
    m_form.cardCanvas()->showCard(m_design.cardColour(), m_design.canvasSurface(),
                                  background.usesMaster() ? background.master() : QImage());
    m_form.backgroundCheckBox()->setChecked(m_design.backgroundShown());
    m_form.backgroundFitCheckBox()->setChecked(m_design.backgroundFitted());
}

void BackgroundPicture::onFitToggled(bool fitted) {
    // The flag and the picture read again are one step.
    const DesignHistory::Step step(m_form.history(), StepName::Background);
    m_design.setBackgroundFitted(fitted);
    // A master stands for its file only while fitted: the picture is read again, so an
    // unfitted background is the file's own, as the Windows program shows it.
    if (m_design.hasBackgroundPicture() && !m_design.backgroundPath().isEmpty())
        loadPicture();
}

void BackgroundPicture::setTicked(bool ticked) {
    if (ticked == m_design.backgroundShown())
        return;
    onBoxToggled(ticked);
}

void BackgroundPicture::onBoxToggled(bool ticked) {
    // The tick and the file it asks for are one step.
    const DesignHistory::Step step(m_form.history(), StepName::Background);
    // Turning the box off removes the picture; the path stays, so ticking the box again
    // brings the same file back.
    m_design.setBackgroundShown(ticked);
    if (!ticked)
        return;
    if (m_design.backgroundPath().isEmpty()) {
        const std::optional<QString> chosen = chooseFile(PictureIntake::filterWithoutPng());
        if (!chosen) {
            m_design.setBackgroundShown(false);
            return;
        }
        m_design.setBackgroundPath(*chosen);
        if (chosen->isEmpty())
            return;
        const PictureIntake::Result taken =
            PictureIntake(m_form.state().userFolder)
                .takeBackground(*chosen, PictureIntake::PngStep::CopyAsItIs);
        if (taken.outcome != PictureIntake::Outcome::Taken) {
            m_design.setBackgroundShown(false);
            return;
        }
        m_design.setBackgroundPath(taken.path);
    }
    // A file that cannot be shown leaves the box unticked, whoever ticked it, so the box
    // never claims a background the card does not show.
    if (!loadPicture())
        m_design.setBackgroundShown(false);
}

void BackgroundPicture::backgroundCommand() {
    const std::optional<QString> chosen = chooseFile(PictureIntake::filterWithPng());
    if (!chosen)
        return;
    m_design.setBackgroundPath(*chosen);
    if (chosen->isEmpty())
        return;
    const PictureIntake::Result taken =
        PictureIntake(m_form.state().userFolder)
            .takeBackground(*chosen, PictureIntake::PngStep::Convert);
    switch (taken.outcome) {
    case PictureIntake::Outcome::Refused:
        platform::dialogs().inform(PictureIntake::refusalMessage(MainWindow::caption()),
                                   MainWindow::caption(), platform::MessageIcon::Warning);
        return;
    case PictureIntake::Outcome::Failed:
        return;
    case PictureIntake::Outcome::Taken:
        break;
    }
    m_design.setBackgroundPath(taken.path);
    // A copy that is no picture stays named by the path; the canvas and the box keep
    // what they had.
    if (!loadPicture(taken.picture))
        return;
    setTicked(true);
}

void BackgroundPicture::pasteIntoBackground() {
    if (!m_design.onePointTicked()) {
        platform::dialogs().inform(imagetexts::loadImageFirst(), MainWindow::caption(),
                                   platform::MessageIcon::Warning);
        return;
    }
    if (!platform::dialogs().askYesNo(imagetexts::pasteQuestion(), MainWindow::caption(),
                                      platform::MessageIcon::None, platform::Answer::Yes))
        return;

    // The design's picture as printing puts it on paper, never the screen's view of it
    // over the window colour: a transparent master laid over the background, any other
    // picture over white.
    m_design.pasteIntoBackground(printjob::onePointOnPaper(m_design), m_design.onePointRectMm(),
                                 m_design.onePointKeepsTransparency());

    // A background file that cannot be written keeps its old contents; the card shows the
    // paste all the same, and a later save tries again.
    const auto save = [this] {
        if (!saveSurface())
            platform::dialogs().inform(imagetexts::backgroundNotWritten(m_design.backgroundPath()),
                                       MainWindow::caption(), platform::MessageIcon::Critical);
    };
    if (m_design.backgroundShown() && !m_design.backgroundPath().isEmpty()) {
        save();
    } else {
        m_design.setBackgroundPath(
            PictureIntake(m_form.state().userFolder).workingPath(picturefiles::backgroundName()));
        save();
        if (m_design.backgroundShown())
            loadPicture();
        else
            setTicked(true);
    }

    const QSizeF inner = m_design.canvasInnerMm();
    const QSizeF size = m_design.onePointSizeMm();
    const float left = float((inner.width() - size.width()) / 2);
    const float top = float((inner.height() - size.height()) / 2);
    m_design.setOnePointPosition(left, top);
    m_form.trackObject(QRectF(QPointF(left, top), size));
}

void BackgroundPicture::showBackgroundFromPath() {
    if (m_design.backgroundShown())
        setTicked(false);
    setTicked(true);
}

bool BackgroundPicture::saveSurface() {
    return picturemasters::saveSurface(m_design.background(), m_design.backgroundPath()) ==
           picturemasters::SurfaceSave::Saved;
}

void BackgroundPicture::clearBackground() {
    m_design.setBackgroundFitted(false);
    m_design.clearBackgroundPicture();
    m_design.setBackgroundPath(QString());
    setTicked(false);
}

std::optional<QString> BackgroundPicture::chooseFile(const QString& filter) {
    WindowState& s = m_form.state();
    platform::FileRequest request;
    request.filter = filter;
    request.initialPath = s.dialogFileName;
    std::optional<QString> chosen = platform::dialogs().chooseFile(request);
    if (chosen)
        s.dialogFileName = *chosen;
    return chosen;
}

bool BackgroundPicture::loadPicture(const QImage& known) {
    const QString& path = m_design.backgroundPath();
    const FileStamp stamp = FileStamp::of(path);
    const bool fitted = m_design.backgroundFitted();
    // A fitted picture is kept no finer than the card prints: the file stays as it is.
    const QSize cover = fitted ? m_design.background().largestMaster() : QSize();
    QImage picture = known;
    if (const QSize size = pictureloader::coveringSize(picture.size(), cover);
        size != picture.size())
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (picture.isNull() && stamp.size >= 0 && stamp == m_stamp && fitted == m_stampFitted &&
        m_design.hasBackgroundPicture())
        picture = m_design.background().picture();
    if (picture.isNull() && fitted)
        picture = picturemasters::read(path, true, cover).master;
    if (picture.isNull())
        picture = pictureloader::load(path, pictureloader::Accept::SystemFormats,
                                      pictureloader::Pixels::Compact, cover);
    if (picture.isNull())
        return false;
    m_stamp = stamp;
    m_stampFitted = fitted;
    m_design.setBackgroundPicture(picture);
    return true;
}
