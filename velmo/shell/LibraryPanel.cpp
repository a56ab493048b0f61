#include "LibraryPanel.h"

#include "CardDesign.h"
#include "CardReading.h"
#include "DesignDocument.h"
#include "DesignGeometry.h"
#include "Dialogs.h"
#include "Form1.h"
#include "LibraryNames.h"
#include "PictureFiles.h"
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

LibraryPanel::LibraryPanel(Form1& form, CardDesign& design, DesignDocument& document)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_document(document) {
    QFrame* panel = form.PictureM();

    m_fileAlb = new QListWidget(panel);
    place(m_fileAlb, 360, 1080, 2895, 2970);
    m_fileAlb->setFont(panelFont(12));
    m_fileAlb->setSortingEnabled(false);
    // Every row is one line in one font: the rows are measured once, not one by one.
    m_fileAlb->setUniformItemSizes(true);

    for (int i = 0; i < 2; ++i)
        m_command1[i] = new QPushButton(panel);
    m_command1[1]->setText(QStringLiteral("削除"));
    place(m_command1[1], 3480, 1080, 855, 495);

    m_labelM = new QLabel(QStringLiteral("ファイル名"), panel);
    m_labelM->setFont(panelFont(9.75));
    placeAuto(m_labelM, 360, 4200);

    m_textAlb = new QLineEdit(panel);
    place(m_textAlb, 360, 4440, 2895, 270);
    m_textAlb->installEventFilter(this);

    m_command1[0]->setText(QStringLiteral("開く"));
    place(m_command1[0], 3480, 4320, 855, 495);

    m_checkOXU = new QCheckBox(QStringLiteral("デスクトップに入稿用ファイルも作成する"), panel);
    place(m_checkOXU, 360, 5040, 3375, 255);
    m_checkOXU->hide();

    QWidget::setTabOrder(m_fileAlb, m_command1[1]);
    QWidget::setTabOrder(m_command1[1], m_textAlb);
    QWidget::setTabOrder(m_textAlb, m_command1[0]);
    QWidget::setTabOrder(m_command1[0], m_checkOXU);

    connect(m_fileAlb, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_textAlb->setText(item->text());
        m_textAlb->setFocus(Qt::MouseFocusReason);
    });
    connect(m_textAlb, &QLineEdit::returnPressed, m_command1[0], &QPushButton::click);
    connect(m_command1[0], &QPushButton::clicked, this, &LibraryPanel::mainButton);
    connect(m_command1[1], &QPushButton::clicked, this, &LibraryPanel::deleteDesign);
}

bool LibraryPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_textAlb && event->type() == QEvent::FocusIn) {
        // After the field's own focus handling, which places the cursor on a click.
        QTimer::singleShot(0, m_textAlb, &QLineEdit::selectAll);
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
    return m_command1[0]->text().contains(QStringLiteral("開く"));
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
    m_fileAlb->clear();
    m_fileAlb->addItems(names);
}

void LibraryPanel::showLibraryPanel(int mode) {
    refreshList();
    const bool open = mode == openMode;
    m_form.LabelVVer(2)->setText(open ? QStringLiteral("　開く") : QStringLiteral("　保存"));
    m_command1[0]->setText(open ? QStringLiteral("開く") : QStringLiteral("保存"));
    m_form.PictureM()->resize(px(panelWidthTwips), px(open ? openHeightTwips : saveHeightTwips));
    m_textAlb->setAcceptDrops(open);
    m_checkOXU->setVisible(!open);
    m_form.PictureM()->show();
    m_form.PictureM()->raise();
    m_textAlb->setFocus(Qt::OtherFocusReason);
}

void LibraryPanel::mainButton() {
    const QString name = m_textAlb->text();
    if (name.isEmpty())
        return;
    if (isOpenMode())
        openDesign(name);
    else
        saveDesign(name);
    m_form.PictureM()->hide();
    refreshList();
}

void LibraryPanel::openDesign(const QString& name) {
    openDocumentAt(documentPath(name));
}

void LibraryPanel::openDocumentAt(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        platform::dialogs().inform(QStringLiteral("ファイルがありません"), QStringLiteral("開く"),
                                   platform::MessageIcon::Warning);
        return;
    }
    const CardReading reading = m_document.readCardDocument(path);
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
        m_textAlb->setText(name);

    // "." and ".." name folders: refused before the overwrite question, as nothing can be
    // saved under them.
    if (!LibraryNames::isFileName(name)) {
        platform::dialogs().inform(QStringLiteral("この名前では保存できません") + crlf + name,
                                   QStringLiteral("保存"), platform::MessageIcon::Warning);
        return false;
    }

    const QString path = documentPath(name);
    if (QFileInfo::exists(path) &&
        !platform::dialogs().askYesNo(name +
                                          QStringLiteral(" は既に存在します。上書き保存しますか？"),
                                      QStringLiteral("保存"), platform::MessageIcon::Warning))
        return false;

    // A link standing for the companion folder is replaced by a real folder: the pictures
    // written and removed below never reach through it.
    const QString companion = companionFolder(path);
    if (!safefiles::makeRealFolder(companion)) {
        reportSaveFailure(QStringLiteral("フォルダを作成できません: ") + companion);
        return false;
    }

    if (const QString onePoint = m_design.onePointPath(); !onePoint.isEmpty()) {
        const QString target = picturefiles::workingPath(companion, onePoint.section(u'/', -1));
        if (target != onePoint && QFileInfo::exists(onePoint) &&
            !picturefiles::copyFile(onePoint, target)) {
            // The design on screen keeps pointing at the picture it has.
            reportSaveFailure(QStringLiteral("画像をコピーできません: ") + target);
            return false;
        }
        m_design.setOnePointPath(target);
    }

    const QString backgroundFile =
        picturefiles::workingPath(companion, picturefiles::backgroundName());
    if (m_design.backgroundShown()) {
        if (!picturefiles::saveBmp(m_design.background().image(), backgroundFile)) {
            reportSaveFailure(QStringLiteral("背景画像を書き込めません: ") + backgroundFile);
            return false;
        }
    } else if (QFileInfo::exists(backgroundFile) && !QFile::remove(backgroundFile)) {
        // An old background left behind would come back with the design.
        reportSaveFailure(QStringLiteral("背景画像を削除できません: ") + backgroundFile);
        return false;
    }

    if (const CardDocument::SaveResult result = m_document.writeCardDocument(path); !result.ok) {
        reportSaveFailure(result.errorText);
        return false;
    }

    if (m_checkOXU->isChecked())
        Q_EMIT bundleRequested(path);
    return true;
}

void LibraryPanel::deleteDesign() {
    const QString name = m_textAlb->text();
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
