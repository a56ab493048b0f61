#include "BackgroundPicture.h"

#include "CardCanvas.h"
#include "Dialogs.h"
#include "Form1.h"
#include "ImageTexts.h"
#include "OnePointImage.h"
#include "PictureFiles.h"
#include "PictureIntake.h"
#include "PictureLoader.h"

#include <QCheckBox>
#include <QEvent>

BackgroundPicture::BackgroundPicture(Form1& form)
    : QObject(&form)
    , m_form(form)
    , m_canvas(form.Picture1()) {
    CardCanvas* canvas = m_canvas;
    m_surface.setColour(canvas->cardColour());
    fitCanvas();
    canvas->installEventFilter(this);
    connect(canvas, &CardCanvas::cardColourChanged, this, &BackgroundPicture::cardColourChanged);
    connect(form.CheckImg2(), &QCheckBox::toggled, this, &BackgroundPicture::onBoxToggled);
}

bool BackgroundPicture::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_canvas)
        fitCanvas();
    return QObject::eventFilter(watched, event);
}

void BackgroundPicture::onBoxToggled(bool ticked) {
    QCheckBox* box = m_form.CheckImg2();
    if (!ticked) {
        // The path stays, so ticking the box again brings the same file back.
        m_surface.clearPicture();
        refresh();
        return;
    }
    WindowState& s = m_form.state();
    if (s.backgroundPath.isEmpty()) {
        const std::optional<QString> chosen = chooseFile(PictureIntake::filterWithoutPng());
        if (!chosen) {
            box->setChecked(false);
            return;
        }
        s.backgroundPath = *chosen;
        if (s.backgroundPath.isEmpty())
            return;
        const PictureIntake::Result taken =
            PictureIntake(s.userFolder)
                .takeBackground(s.backgroundPath, PictureIntake::PngStep::CopyAsItIs);
        if (taken.outcome != PictureIntake::Outcome::Taken) {
            box->setChecked(false);
            return;
        }
        s.backgroundPath = taken.path;
    }
    // A file that cannot be shown leaves the box unticked, whoever ticked it, so the box
    // never claims a background the card does not show.
    if (!loadPicture())
        box->setChecked(false);
}

void BackgroundPicture::backgroundCommand() {
    const std::optional<QString> chosen = chooseFile(PictureIntake::filterWithPng());
    if (!chosen)
        return;
    WindowState& s = m_form.state();
    s.backgroundPath = *chosen;
    if (s.backgroundPath.isEmpty())
        return;
    const PictureIntake::Result taken =
        PictureIntake(s.userFolder)
            .takeBackground(s.backgroundPath, PictureIntake::PngStep::Convert);
    switch (taken.outcome) {
    case PictureIntake::Outcome::Refused:
        platform::dialogs().inform(PictureIntake::refusalMessage(Form1::caption()),
                                   Form1::caption(), platform::MessageIcon::Warning);
        return;
    case PictureIntake::Outcome::Failed:
        return;
    case PictureIntake::Outcome::Taken:
        break;
    }
    s.backgroundPath = taken.path;
    // A copy that is no picture stays named by the path; the canvas and the box keep
    // what they had.
    if (!loadPicture(taken.picture))
        return;
    m_form.CheckImg2()->setChecked(true);
}

void BackgroundPicture::pasteIntoBackground() {
    if (!m_form.CheckImg1()->isChecked()) {
        platform::dialogs().inform(imagetexts::loadImageFirst(), Form1::caption(),
                                   platform::MessageIcon::Warning);
        return;
    }
    if (!platform::dialogs().askYesNo(imagetexts::pasteQuestion(), Form1::caption(),
                                      platform::MessageIcon::None, platform::Answer::Yes))
        return;

    OnePointImage* image = m_form.Image1();
    m_surface.paste(image->picture(), image->rectMm());
    refresh();

    WindowState& s = m_form.state();
    QCheckBox* box = m_form.CheckImg2();
    if (box->isChecked() && !s.backgroundPath.isEmpty()) {
        m_surface.saveBmp(s.backgroundPath);
    } else {
        s.backgroundPath = PictureIntake(s.userFolder).workingPath(picturefiles::backgroundName());
        m_surface.saveBmp(s.backgroundPath);
        if (box->isChecked())
            loadPicture();
        else
            box->setChecked(true);
    }

    CardCanvas* canvas = m_form.Picture1();
    s.dragLeft = float((canvas->innerWidthMm() - image->widthMm()) / 2);
    s.dragTop = float((canvas->innerHeightMm() - image->heightMm()) / 2);
    image->setPlace(s.dragLeft, s.dragTop);
    m_form.writeImagePosition();
    m_form.trackObject(QRectF(s.dragLeft, s.dragTop, image->widthMm(), image->heightMm()));
}

void BackgroundPicture::showBackgroundFromPath() {
    QCheckBox* box = m_form.CheckImg2();
    if (box->isChecked())
        box->setChecked(false);
    box->setChecked(true);
}

void BackgroundPicture::clearBackground() {
    m_surface.clearPicture();
    refresh();
    m_form.state().backgroundPath.clear();
    m_form.CheckImg2()->setChecked(false);
}

void BackgroundPicture::cardColourChanged(const QColor& colour) {
    m_surface.setColour(colour);
    refresh();
}

std::optional<QString> BackgroundPicture::chooseFile(const QString& filter) {
    WindowState& s = m_form.state();
    platform::FileRequest request;
    request.filter = filter;
    request.initialPath = s.dialogFileName;
    const std::optional<QString> chosen = platform::dialogs().chooseFile(request);
    if (chosen)
        s.dialogFileName = *chosen;
    return chosen;
}

bool BackgroundPicture::loadPicture(const QImage& known) {
    const QString& path = m_form.state().backgroundPath;
    const FileStamp stamp = FileStamp::of(path);
    QImage picture = known;
    if (picture.isNull() && stamp.size >= 0 && stamp == m_stamp && m_surface.hasPicture())
        picture = m_surface.picture();
    if (picture.isNull())
        picture = pictureloader::load(path);
    if (picture.isNull())
        return false;
    m_stamp = stamp;
    m_surface.setPicture(picture);
    refresh();
    return true;
}

void BackgroundPicture::fitCanvas() {
    m_surface.setCanvasSize(m_form.Picture1()->contentsRect().size());
    refresh();
}

void BackgroundPicture::refresh() {
    m_form.Picture1()->setSurface(m_surface.hasDrawingSurface() ? m_surface.image() : QImage());
}
