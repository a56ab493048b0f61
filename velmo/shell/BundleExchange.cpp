#include "BundleExchange.h"

#include "BackgroundPicture.h"
#include "BundleReader.h"
#include "CardDesign.h"
#include "CardOpener.h"
#include "CardReading.h"
#include "Cp932Codec.h"
#include "DesignHistory.h"
#include "Dialogs.h"
#include "DroppedFiles.h"
#include "Folders.h"
#include "Launcher.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "NumberRules.h"
#include "OnePointPicture.h"
#include "OpenDialogs.h"
#include "PictureFiles.h"
#include "PictureMasters.h"
#include "SafeFiles.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString orvantex = QStringLiteral("Orvantex");

// Waits up to `waitMs` for a run of Bindlex to free the scratch folder. The window keeps
// painting and the hand-over socket answering, but takes no input: the wait counts as an
// open dialog, so files handed over meanwhile queue until it ends, and no read can start
// inside another.
bool lockScratchFolder(QLockFile& lock, int waitMs) {
    if (lock.tryLock(0))
        return true;
    const platform::OpenDialogs::Marker waiting;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer waited;
    waited.start();
    bool locked = false;
    while (!locked && !waited.hasExpired(waitMs)) {
        QEventLoop pause;
        QTimer::singleShot(std::min<qint64>(50, waitMs - waited.elapsed()), &pause,
                           &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
        locked = lock.tryLock(0);
    }
    QApplication::restoreOverrideCursor();
    return locked;
}

bool isBundlePath(const QString& path) {
    return path.right(4).toLower() == QStringLiteral(".oxu");
}

// An emptied scratch folder: whatever an earlier run of Bindlex or of the reader left. A
// link standing in its place goes, never what it points at.
bool freshScratchFolder(const QString& folder) {
    return safefiles::removeTree(folder) && safefiles::makeRealFolder(folder);
}

} // namespace

BundleExchange::BundleExchange(MainWindow& form, CardDesign& design, LibraryPanel& panel,
                               CardOpener& opener, OnePointPicture& onePoint,
                               BackgroundPicture& background)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_panel(&panel)
    , m_opener(opener)
    , m_onePoint(onePoint)
    , m_background(background) {
    connect(m_panel, &LibraryPanel::bundleRequested, this, &BundleExchange::exportBundle);
    m_panel->nameField()->installEventFilter(this);
}

QString BundleExchange::stagingName() {
    return QStringLiteral("velmora_oxu_000");
}

QString BundleExchange::unpackedName(const QString& storedName) {
    QString name = Cp932Codec::decode(Cp932Codec::encode(storedName));
    name.replace(u'?', QStringLiteral("■"));
    return name;
}

bool BundleExchange::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_panel->nameField())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Dragged text is no bundle: the name box never takes it in.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QString path = droppedfiles::firstLocalFile(drag->mimeData());
        if (m_panel->isOpenMode() && isBundlePath(path))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedfiles::firstLocalFile(drop->mimeData());
        if (!m_panel->isOpenMode() || path.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        takeDroppedFile(path);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void BundleExchange::exportBundle(const QString& documentPath) {
    const WindowState& s = m_form.state();
    const QString name = QFileInfo(documentPath).fileName();
    const QString companion = LibraryPanel::companionFolder(documentPath);
    const QString staging = s.libraryFolder + u'/' + stagingName();
    const QString desktop = folders::desktopFolder();

    QStringList fields{QStringLiteral("0"), QString::number(bundleVersion),
                       desktop + u'/' + name + QStringLiteral(".oxu"), staging};
    // Without a picture file there is nothing to pack for it; Bindlex would fail the whole
    // bundle on the missing path.
    if (m_design.onePointTicked() && !m_design.onePointPath().isEmpty())
        fields << companion + u'/' + m_design.onePointPath().section(u'/', -1);
    if (m_design.backgroundShown())
        fields << companion + u'/' + picturefiles::backgroundName();

    // Bindlex splits its one argument at every comma: a path holding one would be cut
    // into pieces and pack the wrong files, so the bundle is not made at all.
    for (qsizetype i = 2; i < fields.size(); ++i) {
        if (desktop.isEmpty() || fields.at(i).contains(u',')) {
            platform::dialogs().inform(
                QStringLiteral("入稿用ファイルを作成できません。") + crlf +
                    QStringLiteral("フォルダ名またはファイル名に「,」が含まれています。") + crlf +
                    (desktop.isEmpty() ? QStringLiteral("デスクトップ") : fields.at(i)),
                QStringLiteral("保存"), platform::MessageIcon::Warning);
            return;
        }
    }

    if (!picturefiles::copyFile(documentPath, staging)) {
        // An earlier staging copy would be packed in place of this design.
        QFile::remove(staging);
        platform::dialogs().inform(QStringLiteral("入稿用ファイルを作成できません。") + crlf +
                                       staging,
                                   QStringLiteral("保存"), platform::MessageIcon::Warning);
        return;
    }

    ++m_runningExports;
    const QPointer<BundleExchange> guard(this);
    platform::launcher().start(folders::programFolder() + QStringLiteral("/bindlex"),
                               {fields.join(u',')}, [guard, staging](int exitCode) {
                                   // Another export started meanwhile still needs the staging copy.
                                   if (guard && --guard->m_runningExports > 0)
                                       return;
                                   QFile::remove(staging);
                                   if (exitCode == -1 && guard) {
                                       // Bindlex tells its own outcome; one that never ran cannot.
                                       platform::dialogs().inform(
                                           QStringLiteral("保存に失敗しました"), orvantex,
                                           platform::MessageIcon::Warning);
                                   }
                               });
}

BundleExchange::ReadOutcome BundleExchange::failRead(int stage) {
    m_stage = stage;
    // The folder is freed before the box, which may stay on screen a while. Without the
    // lock the folder is another run's.
    if (m_scratchLock)
        safefiles::removeTree(folders::bundleScratchFolder());
    m_scratchLock.reset();
    platform::dialogs().inform(QStringLiteral("読込みに失敗しました - ") + QString::number(stage),
                               orvantex, platform::MessageIcon::Warning);
    return ReadOutcome::Failed;
}

BundleExchange::ReadOutcome BundleExchange::readBundle(const QString& arguments) {
    m_stage = 1;
    m_readDesign.clear();
    const QString scratch = folders::bundleScratchFolder();
    m_scratchLock = std::make_unique<QLockFile>(folders::scratchLockPath(scratch));
    // Age alone never makes the lock stale: a long packing run keeps it that long.
    m_scratchLock->setStaleLockTime(0);
    if (!lockScratchFolder(*m_scratchLock, m_scratchLockWaitMs)) {
        m_scratchLock.reset();
        return failRead(1);
    }
    if (!freshScratchFolder(scratch))
        return failRead(1);
    // The path is the last field: everything after the second comma, so a comma in the
    // bundle's own name does not cut it short.
    const qsizetype first = arguments.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : arguments.indexOf(u',', first + 1);
    if (second < 0)
        return failRead(1);
    const std::optional<std::int16_t> expectedVersion = numbers::toInt16(numbers::roundHalfEven(
        numbers::leadingNumber(arguments.mid(first + 1, second - first - 1))));
    if (!expectedVersion)
        return failRead(1);
    const QString bundlePath = arguments.mid(second + 1);

    BundleReader reader;
    m_stage = 2;
    if (reader.open(bundlePath) != BundleReader::Status::Ok)
        return failRead(2);

    m_stage = 3;
    if (reader.checkSignature(*expectedVersion) != BundleReader::Status::Ok) {
        reader.close();
        safefiles::removeTree(scratch);
        m_scratchLock.reset();
        platform::dialogs().inform(QStringLiteral("読み込めないファイルです"),
                                   QStringLiteral("読み込み"), platform::MessageIcon::Warning);
        return ReadOutcome::Unreadable;
    }

    m_stage = 4;
    const BundleReader::Status directory = reader.readDirectory(maxEntries);
    if (directory != BundleReader::Status::Ok)
        return failRead(directory == BundleReader::Status::IoFailure ? 4 : 5);

    m_stage = 6;
    if (reader.extractTo(scratch, &BundleExchange::unpackedName) != BundleReader::Status::Ok)
        return failRead(6);
    m_stage = 7;
    reader.close();

    m_stage = 8;
    const QStringList unpacked = QDir(scratch).entryList(QDir::Files, QDir::Name);
    if (unpacked.isEmpty())
        return failRead(8);

    m_stage = 9;
    const QString onePointName = picturefiles::onePointName();
    const QString backgroundName = picturefiles::backgroundName();
    const QString library = m_form.state().libraryFolder;
    QString design;
    bool declined = false;
    for (const QString& name : unpacked) {
        if (name == onePointName || name == backgroundName)
            continue;
        const QString destination = library + u'/' + name;
        m_stage = 91;
        const QFileInfo existing(destination);
        if (existing.exists() || existing.isSymLink()) {
            if (!existing.isFile())
                return failRead(91);
            // The user's own design is replaced only when the user says so, as a save does.
            if (name != stagingName() &&
                !platform::dialogs().askYesNo(
                    name + QStringLiteral(" は既に存在します。上書き保存しますか？"),
                    QStringLiteral("保存"), platform::MessageIcon::Warning)) {
                declined = true;
                continue;
            }
        }
        // The copy replaces the file only once complete, so a failure keeps the old one.
        m_stage = 92;
        if (!picturefiles::copyFile(scratch + u'/' + name, destination))
            return failRead(92);
        m_stage = 93;
        if (!safefiles::makeRealFolder(LibraryPanel::companionFolder(destination)))
            return failRead(93);
        design = destination;
    }

    m_stage = 10;
    if (design.isEmpty()) {
        if (!declined)
            return failRead(10);
        safefiles::removeTree(scratch);
        m_scratchLock.reset();
        return ReadOutcome::Declined;
    }
    const QString companion = LibraryPanel::companionFolder(design);
    if (!safefiles::removeFilesIn(companion))
        return failRead(10);
    for (const QString& picture : {onePointName, backgroundName}) {
        const QString from = scratch + u'/' + picture;
        if (QFileInfo::exists(from) && !picturefiles::copyFile(from, companion + u'/' + picture))
            return failRead(10);
    }

    m_stage = 11;
    m_stage = 12;
    if (m_opener.open(design).outcome != CardReading::Outcome::Read)
        return failRead(12);

    m_stage = 13;
    m_readDesign = design;
    m_form.libraryFrame()->hide();
    safefiles::removeTree(scratch);
    m_scratchLock.reset();
    return ReadOutcome::Read;
}

void BundleExchange::removeStagingDesign() const {
    const QString staging = m_form.state().libraryFolder + u'/' + stagingName();
    safefiles::removeTree(LibraryPanel::companionFolder(staging));
    QFile::remove(staging); // a link goes itself, a folder of that name stays
}

void BundleExchange::takeDroppedFile(const QString& path) {
    if (isBundlePath(path))
        takeBundle(path);
}

void BundleExchange::takeBundle(const QString& path) {
    // The design before the bundle comes back with one undo.
    const DesignHistory::Step step(m_form.history(), StepName::Open);
    const ReadOutcome outcome =
        readBundle(QStringLiteral("1,") + QString::number(bundleVersion) + u',' + path);
    const WindowState& s = m_form.state();
    // A read that did not get to the design leaves it as it is, its pictures included. A
    // design that came under a name of its own already points at its companion folder.
    if (outcome == ReadOutcome::Read && m_readDesign == s.libraryFolder + u'/' + stagingName()) {
        m_design.setOnePointPath(QString());
        m_design.setBackgroundPath(QString());
        const QString stagingFiles =
            LibraryPanel::companionFolder(s.libraryFolder + u'/' + stagingName());

        const QString onePoint = stagingFiles + u'/' + picturefiles::onePointName();
        const QString onePointCopy =
            picturefiles::workingPath(s.userFolder, picturefiles::onePointName());
        // A bundle holds no extras: the copy drops any the working copy had.
        if (QFileInfo::exists(onePoint) && picturemasters::copyWithExtras(onePoint, onePointCopy)) {
            m_design.setOnePointPath(onePointCopy);
            if (!m_design.onePointTicked())
                m_onePoint.setTicked(true);
            else
                m_onePoint.loadOnePointImage(); // it shows the file the document named
        }

        const QString background = stagingFiles + u'/' + picturefiles::backgroundName();
        const QString backgroundCopy =
            picturefiles::workingPath(s.userFolder, QStringLiteral("velmora.bmp"));
        if (QFileInfo::exists(background) &&
            picturemasters::copyWithExtras(background, backgroundCopy)) {
            m_design.setBackgroundPath(backgroundCopy);
            m_background.showBackgroundFromPath();
        }
    }
    // A design that went into the library under its own name is that design, as saved.
    if (outcome == ReadOutcome::Read) {
        const bool named = m_readDesign != s.libraryFolder + u'/' + stagingName();
        m_form.history().setName(named ? QFileInfo(m_readDesign).fileName() : QString(), named);
    }
    removeStagingDesign();
    m_panel->refreshList();
}
