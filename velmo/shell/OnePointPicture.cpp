#include "OnePointPicture.h"

#include "CardCanvas.h"
#include "Dialogs.h"
#include "DroppedFiles.h"
#include "FileStamp.h"
#include "Form1.h"
#include "ImageScale.h"
#include "ImageTexts.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MmPlacement.h"
#include "OnePointImage.h"
#include "OnePointLoader.h"
#include "PictureIntake.h"
#include "PictureTransforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QUrl>

namespace {

// The warning panel's place in the window when it is brought up.
constexpr double warningLeftMm = 99.5;
constexpr double warningTopMm = 36;

} // namespace

OnePointPicture::OnePointPicture(Form1& form)
    : QObject(&form)
    , m_form(form) {
    connect(form.CheckImg1(), &QCheckBox::toggled, this, &OnePointPicture::onBoxToggled);
    connect(form.ComboIbai(), &QComboBox::currentIndexChanged, this,
            &OnePointPicture::onScaleChosen);

    form.Picture1()->installEventFilter(this);
    form.Image1()->installEventFilter(this);
    for (int i = 0; i < itemnumbering::itemCount; ++i)
        form.Label1(i)->installEventFilter(this);
}

bool OnePointPicture::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedfiles::firstLocalFile(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedfiles::firstLocalFile(drop->mimeData());
        if (path.isEmpty())
            return true;
        drop->acceptProposedAction();
        takeOnePointFile(path);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void OnePointPicture::loadOnePointImage() {
    WindowState& s = m_form.state();
    QCheckBox* box = m_form.CheckImg1();
    OnePointImage* image = m_form.Image1();
    onepointloader::Result result;
    const FileStamp stamp = FileStamp::of(s.onePointPath);
    if (stamp.size >= 0 && stamp == m_stamp && !m_picture.isNull())
        result = {onepointloader::Outcome::Loaded, s.onePointPath, m_picture};
    else
        result = onepointloader::load(s.onePointPath, box->isChecked(), s.libraryFolder);
    switch (result.outcome) {
    case onepointloader::Outcome::Nothing:
        return;
    case onepointloader::Outcome::Vanished:
        m_stamp = {};
        box->setChecked(false);
        image->hide();
        s.onePointPath.clear();
        return;
    case onepointloader::Outcome::Invalid:
        m_stamp = {};
        platform::dialogs().inform(imagetexts::invalidPicture(), Form1::caption(),
                                   platform::MessageIcon::Critical);
        box->setChecked(false);
        image->hide();
        s.onePointPath.clear();
        return;
    case onepointloader::Outcome::Loaded:
        break;
    }
    s.onePointPath = result.path;
    m_picture = std::move(result.picture);
    m_stamp = FileStamp::of(s.onePointPath);
    // Whatever the file leaves transparent shows the window colour, as on its work surface.
    m_shown =
        picturetransforms::flattened(m_picture, QGuiApplication::palette().color(QPalette::Base));
    image->setPicture(m_shown);
    const QSizeF size =
        imagescale::displaySizeMm(m_picture.size(), m_form.ComboIbai()->currentIndex());
    image->setSizeMm(float(size.width()), float(size.height()));
    image->show();
    m_form.clampImage();
}

void OnePointPicture::rotate() {
    if (!m_form.CheckImg1()->isChecked()) {
        platform::dialogs().inform(imagetexts::loadImageFirst(), Form1::caption(),
                                   platform::MessageIcon::Warning);
        return;
    }
    rotateOnePointImage();
}

void OnePointPicture::rotateOnePointImage() {
    // A ticked box whose file dialog was cancelled has no picture of its own to turn.
    if (m_picture.isNull() || m_form.state().onePointPath.isEmpty()) {
        platform::dialogs().inform(imagetexts::loadImageFirst(), Form1::caption(),
                                   platform::MessageIcon::Warning);
        return;
    }
    const QImage turned = picturetransforms::rotatedClockwise(m_picture);
    const std::optional<QString> saved =
        PictureIntake(m_form.state().userFolder).saveOnePoint(turned);
    if (!saved)
        return;
    m_form.state().onePointPath = *saved;
    loadOnePointImage();
}

void OnePointPicture::openImageCommand() {
    WindowState& s = m_form.state();
    platform::FileRequest request;
    request.filter = PictureIntake::filterWithPng();
    request.initialPath = s.dialogFileName;
    const std::optional<QString> chosen = platform::dialogs().chooseFile(request);
    if (!chosen)
        return;
    s.dialogFileName = *chosen;
    takeIn(*chosen);
}

void OnePointPicture::takeOnePointFile(const QString& path) {
    if (!PictureIntake::hasAcceptedEnding(path)) {
        refuse();
        return;
    }
    takeIn(path);
}

void OnePointPicture::takeIn(const QString& path) {
    WindowState& s = m_form.state();
    s.onePointPath = path;
    if (path.isEmpty())
        return;
    // A refused PNG leaves its name in the path, so the next reload reports it; a file
    // that cannot be read or copied ends the intake without a word.
    const PictureIntake::Result taken = PictureIntake(s.userFolder).takeOnePoint(path);
    switch (taken.outcome) {
    case PictureIntake::Outcome::Refused:
        refuse();
        return;
    case PictureIntake::Outcome::Failed:
        return;
    case PictureIntake::Outcome::Taken:
        break;
    }
    s.onePointPath = taken.path;
    if (!taken.picture.isNull()) {
        // The converted picture is what the working copy holds: no need to read it back.
        m_picture = taken.picture;
        m_stamp = FileStamp::of(taken.path);
    }
    loadOnePointImage();
    m_form.CheckImg1()->setChecked(true);
}

void OnePointPicture::refuse() {
    platform::dialogs().inform(PictureIntake::refusalMessage(Form1::caption()), Form1::caption(),
                               platform::MessageIcon::Warning);
}

void OnePointPicture::onBoxToggled(bool ticked) {
    OnePointImage* image = m_form.Image1();
    if (!ticked) {
        image->hide();
        return;
    }
    if (!m_form.state().onePointPath.isEmpty()) {
        image->show();
        loadOnePointImage();
        return;
    }
    if (m_form.isVisible())
        openImageCommand();
    else
        m_form.CheckImg1()->setChecked(false);
}

void OnePointPicture::onScaleChosen(int index) {
    loadOnePointImage();
    QFrame* panel = m_form.PictureIbai();
    if (imagescale::hidesWarning(index)) {
        panel->hide();
        return;
    }
    if (!m_form.CheckImg1()->isChecked())
        return;
    panel->move(mmplacement::toPixels(warningLeftMm), mmplacement::toPixels(warningTopMm));
    panel->show();
    panel->raise();
}
