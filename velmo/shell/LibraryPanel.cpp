#include "LibraryPanel.h"

#include "BackgroundSurface.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "CardOpener.h"
#include "CardReading.h"
#include "ControlNames.h"
#include "DesignExtras.h"
#include "DesignGeometry.h"
#include "DesignHistory.h"
#include "Dialogs.h"
#include "ImageTexts.h"
#include "LibraryNames.h"
#include "MainWindow.h"
#include "OnePointPicture.h"
#include "PictureFiles.h"
#include "PictureMasters.h"
#include "SafeFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using designgeometry::place;
using designgeometry::placeAuto;
using designgeometry::px;

namespace {

constexpr double panelWidthTwips = 4575;
constexpr double saveHeightTwips = 5415;
constexpr double openHeightTwips = 5055;

const QString crlf = QStringLiteral("\r\n");

QFont panelFont(double points) {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(points);
    return font;
}

} // namespace

LibraryPanel::LibraryPanel(MainWindow& form, CardDesign& design, CardOpener& opener,
                           OnePointPicture& onePoint)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_opener(opener)
    , m_onePoint(onePoint) {
    QFrame* panel = form.libraryFrame();

    m_designList = new QListWidget(panel);
    place(m_designList, 360, 1080, 2895, 2970);
    m_designList->setFont(panelFont(12));
    m_designList->setSortingEnabled(false);
    // Every row is one line in one font: the rows are measured once, not one by one.
    m_designList->setUniformItemSizes(true);

    for (int i = 0; i < 2; ++i)
        m_buttons[i] = new QPushButton(panel);
    m_buttons[1]->setText(QStringLiteral("削除"));
    place(m_buttons[1], 3480, 1080, 855, 495);

    m_nameHeading = new QLabel(QStringLiteral("ファイル名"), panel);
    m_nameHeading->setFont(panelFont(9.75));
    placeAuto(m_nameHeading, 360, 4200);

    m_nameField = new QLineEdit(panel);
    place(m_nameField, 360, 4440, 2895, 270);
    m_nameField->installEventFilter(this);

    m_buttons[0]->setText(QStringLiteral("開く"));
    place(m_buttons[0], 3480, 4320, 855, 495);

    m_bundleCheckBox =
        new QCheckBox(QStringLiteral("デスクトップに入稿用ファイルも作成する"), panel);
    place(m_bundleCheckBox, 360, 5040, 3375, 255);
    m_bundleCheckBox->hide();

    controlnames::name(m_designList, "FileAlb");
    for (int i = 0; i < int(m_buttons.size()); ++i)
        controlnames::name(m_buttons[i], "Command1", i);
    controlnames::name(m_nameHeading, "LabelM");
    controlnames::name(m_nameField, "TextAlb");
    controlnames::name(m_bundleCheckBox, "CheckOXU");

    QWidget::setTabOrder(m_designList, m_buttons[1]);
    QWidget::setTabOrder(m_buttons[1], m_nameField);
    QWidget::setTabOrder(m_nameField, m_buttons[0]);
    QWidget::setTabOrder(m_buttons[0], m_bundleCheckBox);

    connect(m_designList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_nameField->setText(item->text());
        m_nameField->setFocus(Qt::MouseFocusReason);
    });
    connect(m_nameField, &QLineEdit::returnPressed, m_buttons[0], &QPushButton::click);
    connect(m_buttons[0], &QPushButton::clicked, this, &LibraryPanel::mainButton);
    connect(m_buttons[1], &QPushButton::clicked, this, &LibraryPanel::deleteDesign);
}

bool LibraryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_nameField && event->type() == QEvent::FocusIn) {
        // After the field's own focus handling, which places the cursor on a click.
        QTimer::singleShot(0, m_nameField, &QLineEdit::selectAll);
    }
    return QObject::eventFilter(watched, event);
}

QString LibraryPanel::companionFolder(const QString& documentPath) {
    return documentPath + QStringLiteral(".files");
}

QString LibraryPanel::documentPath(const QString& name) const {
    return m_form.state().libraryFolder + u'/' + name;
}

bool LibraryPanel::isOpenMode() const {
    return m_mode == LibraryMode::Open;
}

void LibraryPanel::refreshList() {
    // Hidden files too: a design saved as ".x" must not vanish from the list. By name,
    // ignoring case, as QDir sorts them (names equal but for case in a fixed order);
    // QDir's own sorted listing takes several times as long on thousands of designs.
    std::vector<std::pair<QString, QString>> entries;
    QDirIterator it(m_form.state().libraryFolder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        QString name = it.fileName();
        entries.emplace_back(name.toLower(), std::move(name));
    }
    std::sort(entries.begin(), entries.end());
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (auto& entry : entries)
        names.append(std::move(entry.second));
    m_designList->clear();
    m_designList->addItems(names);
}

void LibraryPanel::showLibraryPanel(LibraryMode mode) {
    refreshList();
    m_mode = mode;
    const bool open = mode == LibraryMode::Open;
    m_form.libraryTitle()->setText(open ? QStringLiteral("　開く") : QStringLiteral("　保存"));
    m_buttons[0]->setText(open ? QStringLiteral("開く") : QStringLiteral("保存"));
    m_form.libraryFrame()->resize(px(panelWidthTwips),
                                  px(open ? openHeightTwips : saveHeightTwips));
    m_nameField->setAcceptDrops(open);
    m_bundleCheckBox->setVisible(!open);
    m_form.libraryFrame()->show();
    m_form.libraryFrame()->raise();
    m_nameField->setFocus(Qt::OtherFocusReason);
}

void LibraryPanel::mainButton() {
    const QString name = m_nameField->text();
    if (name.isEmpty())
        return;
    if (isOpenMode())
        openDesign(name);
    else
        saveDesign(name);
    m_form.libraryFrame()->hide();
    refreshList();
}

void LibraryPanel::openDesign(const QString& name) {
    openDocumentAt(documentPath(name));
}

void LibraryPanel::openDocumentAt(const QString& path) {
    // The design before the open comes back with one undo.
    const DesignHistory::Step step(m_form.history(), StepName::Open);
    if (!QFileInfo(path).isFile()) {
        platform::dialogs().inform(QStringLiteral("ファイルがありません"), QStringLiteral("開く"),
                                   platform::MessageIcon::Warning);
        return;
    }
    const DesignLoader::Result reading = m_opener.open(path);
    if (reading.outcome == CardReading::Outcome::Read)
        m_form.history().setName(QFileInfo(path).fileName(), true);
    if (reading.outcome == CardReading::Outcome::CannotOpen) {
        // The design on screen stays; without a word the click would seem to do nothing.
        platform::dialogs().inform(QStringLiteral("ファイルを開けません") + crlf +
                                       reading.errorText,
                                   QStringLiteral("開く"), platform::MessageIcon::Warning);
    }
}

void LibraryPanel::reportSaveFailure(const QString& reason) const {
    platform::dialogs().inform(QStringLiteral("保存に失敗しました") + crlf + reason,
                               QStringLiteral("保存"), platform::MessageIcon::Warning);
}

bool LibraryPanel::saveDesign(const QString& typedName) {
    const QString name = LibraryNames::cleanSaveName(typedName);
    if (name != typedName)
        m_nameField->setText(name);

    // "." and ".." name folders: refused before the overwrite question, as nothing can be
    // saved under them.
    if (!LibraryNames::isFileName(name)) {
        platform::dialogs().inform(QStringLiteral("この名前では保存できません") + crlf + name,
                                   QStringLiteral("保存"), platform::MessageIcon::Warning);
        return false;
    }

    // What is written is the design as it was when the user asked: whatever reaches the
    // design while the question is open does not go under this name.
    const CardDesign::Snapshot asked = m_design.snapshot();
    DesignContent content = m_design.content();
    const BackgroundSurface background = m_design.background();
    const bool backgroundShown = m_design.backgroundShown();

    const QString path = documentPath(name);
    if (QFileInfo::exists(path) &&
        !platform::dialogs().askYesNo(name +
                                          QStringLiteral(" は既に存在します。上書き保存しますか？"),
                                      QStringLiteral("保存"), platform::MessageIcon::Warning))
        return false;
    // Only a design still as asked takes the saved picture paths and the saved state.
    const bool stillAsked = m_design.snapshot().sameAs(asked);

    // A link standing for the companion folder is replaced by a real folder: the pictures
    // written and removed below never reach through it.
    const QString companion = companionFolder(path);
    if (!safefiles::makeRealFolder(companion)) {
        reportSaveFailure(QStringLiteral("フォルダを作成できません: ") + companion);
        return false;
    }

    if (const QString onePoint = content.onePointPath; !onePoint.isEmpty()) {
        // The picture the design held when the user asked, whatever its file holds now or
        // wherever it went; a path with neither a picture nor a file stays as it is rather
        // than name a file that was never written.
        std::unique_ptr<CardDesign> askedDesign;
        if (!stillAsked) {
            askedDesign = std::make_unique<CardDesign>();
            askedDesign->restore(asked);
        }
        const QString target = picturefiles::workingPath(companion, onePoint.section(u'/', -1));
        switch (m_onePoint.files().writeTo(askedDesign ? *askedDesign : m_design, target)) {
        case OnePointFiles::Outcome::Written:
            content.onePointPath = target;
            if (stillAsked)
                m_design.setOnePointPath(target);
            break;
        case OnePointFiles::Outcome::NoPicture:
            break;
        case OnePointFiles::Outcome::Failed:
            // The design on screen keeps pointing at the picture it has.
            reportSaveFailure(QStringLiteral("画像をコピーできません: ") + target);
            return false;
        }
    }

    const QString backgroundFile =
        picturefiles::workingPath(companion, picturefiles::backgroundName());
    if (backgroundShown) {
        // The Windows program's file is the card-sized surface as ever; a fitted
        // background's full resolution is Velmo's own master beside it.
        if (picturemasters::saveSurface(background, backgroundFile) !=
            picturemasters::SurfaceSave::Saved) {
            reportSaveFailure(imagetexts::backgroundNotWritten(backgroundFile));
            return false;
        }
    } else if (!picturemasters::forget(backgroundFile) ||
               (QFileInfo::exists(backgroundFile) && !QFile::remove(backgroundFile))) {
        // An old background left behind would come back with the design.
        reportSaveFailure(QStringLiteral("背景画像を削除できません: ") + backgroundFile);
        return false;
    }

    if (const CardDocument::SaveResult result = CardDocument::save(content, path); !result.ok) {
        reportSaveFailure(result.errorText);
        return false;
    }
    // The view and the vertical options, Velmo's own, beside the pictures' entries.
    if (!designextras::write(companion, path, designextras::of(asked))) {
        reportSaveFailure(companion + u'/' + picturemasters::recordName());
        return false;
    }

    // Where the pictures went is no step: the design is as saved.
    if (stillAsked)
        m_form.history().markSaved(name);
    if (m_bundleCheckBox->isChecked())
        Q_EMIT bundleRequested(path);
    return true;
}

void LibraryPanel::deleteDesign() {
    const QString name = m_nameField->text();
    // Taken literally and only inside the library: a pattern or a path names no design.
    if (!LibraryNames::isFileName(name))
        return;
    const QString path = documentPath(name);
    if (!QFileInfo(path).isFile())
        return;
    if (!platform::dialogs().askYesNo(name + QStringLiteral(" を削除しますか？"),
                                      QStringLiteral("削除"), platform::MessageIcon::Warning))
        return;
    // A design or companion folder that is a link goes itself, never what it points at.
    QFile::remove(path);
    safefiles::removeTree(companionFolder(path));
    refreshList();
}
