#include "OnePointPicture.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "DesignHistory.h"
#include "DesignViews.h"
#include "Dialogs.h"
#include "DroppedFiles.h"
#include "FileStamp.h"
#include "ImageScale.h"
#include "ImageTexts.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MainWindow.h"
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
#include <QTransform>
#include <QUrl>

OnePointPicture::OnePointPicture(MainWindow& form, CardDesign& design)
    : QObject(&form)
    , m_form(form)
    , m_design(design) {
    // The box and the list follow the design; their own rules run only when the user
    // changes them.
    const DesignViews& views = form.views();
    views.edits(form.onePointCheckBox(), &QCheckBox::stateChanged, this,
                [this](int state) { onBoxStateChanged(state); });
    views.edits(form.onePointCheckBox(), &QCheckBox::toggled, this,
                [this](bool ticked) { onBoxToggled(ticked); });
    views.edits(form.imageScaleBox(), &QComboBox::currentIndexChanged, this,
                [this](int index) { chooseScale(index); });
    views.follow(&design, &CardDesign::onePointChanged, this, [this] { showDesign(); });
    views.showNow([this] { showDesign(); });

    form.cardCanvas()->installEventFilter(this);
    form.onePointImage()->installEventFilter(this);
    for (int i = 0; i < itemnumbering::itemCount; ++i)
        form.itemLabel(i)->installEventFilter(this);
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

void OnePointPicture::showDesign() {
    const int shown = m_design.onePointShown();
    m_form.onePointCheckBox()->setCheckState(shown == 2   ? Qt::PartiallyChecked
                                             : shown != 0 ? Qt::Checked
                                                          : Qt::Unchecked);
    m_form.imageScaleBox()->setCurrentIndex(m_design.onePointScaleIndex());
    const QImage& picture = m_design.onePointPicture();
    const bool kept = m_design.onePointKeepsTransparency();
    if (picture.cacheKey() != m_shownFrom || kept != m_shownKept) {
        m_shownFrom = picture.cacheKey();
        m_shownKept = kept;
        // Whatever the file leaves transparent shows the window colour, as on its work
        // surface; a transparent master shows the card through it.
        m_shown = picture.isNull() || kept
                      ? picture
                      : picturetransforms::flattened(
                            picture, QGuiApplication::palette().color(QPalette::Base));
    }
    m_form.onePointImage()->present(m_shown, m_design.onePointRectMm(), m_design.onePointVisible());
    // The scale's note speaks of the picture: it goes with the box's tick, as after a new
    // card.
    if (!m_design.onePointTicked())
        m_form.scaleNote()->hide();
}

void OnePointPicture::loadOnePointImage() {
    const QString path = m_design.onePointPath();
    const QImage& known = m_design.onePointPicture();
    onepointloader::Result result;
    const FileStamp stamp = FileStamp::of(path);
    const bool read = !(stamp.size >= 0 && stamp == m_stamp && !known.isNull());
    if (!read)
        result = {onepointloader::Outcome::Loaded, path, known,
                  m_design.onePointKeepsTransparency(), m_design.onePointQrOrigin()};
    else
        result =
            onepointloader::load(path, m_design.onePointTicked(), m_form.state().libraryFolder);
    switch (result.outcome) {
    case onepointloader::Outcome::Nothing:
        return;
    case onepointloader::Outcome::Vanished:
        m_stamp = {};
        m_design.dropOnePoint();
        return;
    case onepointloader::Outcome::Invalid:
        m_stamp = {};
        platform::dialogs().inform(imagetexts::invalidPicture(), MainWindow::caption(),
                                   platform::MessageIcon::Critical);
        m_design.dropOnePoint();
        return;
    case onepointloader::Outcome::Loaded:
        break;
    }
    m_stamp = FileStamp::of(result.path);
    // The picture kept from before may be one an undo brought back, which the file no
    // longer holds: only a picture just read is the file's.
    if (read)
        m_files.note(result.path, result.picture);
    m_design.setOnePointPicture(result.path, result.picture, result.keepsTransparency,
                                result.qrOrigin);
}

void OnePointPicture::setTicked(bool ticked) {
    const bool was = m_design.onePointTicked();
    m_design.setOnePointShown(ticked ? 1 : 0);
    if (ticked != was)
        onBoxToggled(ticked);
}

void OnePointPicture::setShownFromReading(int shown) {
    if (shown == 2) {
        m_design.setOnePointShown(2);
        return;
    }
    setTicked(shown == 1);
    m_form.onePointCheckBox()->setTristate(false);
}

void OnePointPicture::rotate() {
    if (!m_design.onePointTicked()) {
        platform::dialogs().inform(imagetexts::loadImageFirst(), MainWindow::caption(),
                                   platform::MessageIcon::Warning);
        return;
    }
    rotateOnePointImage();
}

void OnePointPicture::rotateOnePointImage() {
    // A ticked box whose file dialog was cancelled has no picture of its own to turn.
    if (m_design.onePointPicture().isNull() || m_design.onePointPath().isEmpty()) {
        platform::dialogs().inform(imagetexts::loadImageFirst(), MainWindow::caption(),
                                   platform::MessageIcon::Warning);
        return;
    }
    // A transparent master turns with its transparency; the working copy is made from it.
    const QImage& picture = m_design.onePointPicture();
    const QImage turned = m_design.onePointKeepsTransparency()
                              ? picture.transformed(QTransform().rotate(90))
                              : picturetransforms::rotatedClockwise(picture);
    const std::optional<PictureIntake::Saved> saved =
        PictureIntake(m_form.state().userFolder).saveOnePoint(turned);
    if (!saved)
        return;
    m_design.setOnePointPath(saved->path);
    loadOnePointImage();
    if (saved->transparencyLost)
        tellTransparencyLost();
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
    const DesignHistory::Step step(m_form.history(), StepName::OnePoint);
    if (!PictureIntake::hasAcceptedEnding(path)) {
        refuse();
        return;
    }
    takeIn(path);
}

void OnePointPicture::takeIn(const QString& path) {
    m_design.setOnePointPath(path);
    if (path.isEmpty())
        return;
    // A refused PNG leaves its name in the path, so the next reload reports it; a file
    // that cannot be read or copied ends the intake without a word.
    const PictureIntake::Result taken = PictureIntake(m_form.state().userFolder).takeOnePoint(path);
    switch (taken.outcome) {
    case PictureIntake::Outcome::Refused:
        refuse();
        return;
    case PictureIntake::Outcome::Failed:
        return;
    case PictureIntake::Outcome::Taken:
        break;
    }
    m_design.setOnePointPath(taken.path);
    if (!taken.master.isNull()) {
        m_design.setOnePointPicture(taken.path, taken.master, true);
        m_stamp = FileStamp::of(taken.path);
        m_files.note(taken.path, taken.master);
    } else if (!taken.picture.isNull()) {
        // The converted picture is what the working copy holds: no need to read it back.
        m_design.setOnePointPicture(taken.path, taken.picture);
        m_stamp = FileStamp::of(taken.path);
        m_files.note(taken.path, taken.picture);
    }
    loadOnePointImage();
    setTicked(true);
    if (taken.transparencyLost)
        tellTransparencyLost();
}

void OnePointPicture::takeMade(const QString& path, const QImage& picture, int scaleIndex,
                               const std::optional<QrOrigin>& origin) {
    m_design.setOnePointPath(path);
    m_design.setOnePointPicture(path, picture, false, origin);
    // The picture is the file's: no need to read it back.
    m_stamp = FileStamp::of(path);
    m_files.note(path, picture);
    // Ticked first: the scale's warning only shows for a ticked box.
    setTicked(true);
    chooseScale(scaleIndex);
}

void OnePointPicture::tellTransparencyLost() {
    platform::dialogs().inform(imagetexts::transparencyLost(), MainWindow::caption(),
                               platform::MessageIcon::Warning);
}

void OnePointPicture::refuse() {
    platform::dialogs().inform(PictureIntake::refusalMessage(MainWindow::caption()),
                               MainWindow::caption(), platform::MessageIcon::Warning);
}

void OnePointPicture::onBoxStateChanged(int state) {
    // The document's numbering: a greyed box is 2, not Qt's 1.
    m_form.history().nameNext(StepName::OnePoint);
    m_design.setOnePointShown(state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
}

void OnePointPicture::onBoxToggled(bool ticked) {
    if (!ticked)
        return; // the design hid the image with the box
    // The tick and the picture it loads or asks for are one step.
    const DesignHistory::Step step(m_form.history(), StepName::OnePoint);
    if (!m_design.onePointPath().isEmpty()) {
        m_design.setOnePointVisible(true);
        loadOnePointImage();
        return;
    }
    if (m_form.isVisible())
        openImageCommand();
    else
        m_design.setOnePointShown(0);
}

void OnePointPicture::chooseScale(int index) {
    if (index == m_design.onePointScaleIndex())
        return;
    const DesignHistory::Step step(m_form.history(), StepName::Scale);
    m_design.setOnePointScaleIndex(index);
    loadOnePointImage();
    showScaleWarning(index);
}

void OnePointPicture::showScaleWarning(int index) {
    QFrame* panel = m_form.scaleNote();
    if (imagescale::hidesWarning(index)) {
        panel->hide();
        return;
    }
    if (!m_design.onePointTicked())
        return;
    panel->show();
    panel->raise();
}
