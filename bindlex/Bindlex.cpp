#include "Bindlex.h"

#include "BundleReader.h"
#include "BundleWriter.h"
#include "Dialogs.h"
#include "Folders.h"
#include "NumberRules.h"
#include "SafeFiles.h"
#include "StreamCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString maker = QStringLiteral("Orvantex");
const QString workingFileName = QStringLiteral("___Bindlex.oxv");
constexpr int maxUnpackEntries = 21;

void warn(const QString& text, const QString& title = maker) {
    platform::dialogs().inform(text, title, platform::MessageIcon::Warning);
}

// Copies a whole file. Working copies in the scratch folder are plain files that the next
// run removes anyway; a target the user keeps is replaced only by a complete copy.
bool copyFile(const QString& source, const QString& destination, bool durable) {
    QFile from(source);
    if (!QFileInfo(source).isFile() || !from.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = from.size();
    if (durable) {
        QSaveFile to(destination);
        return to.open(QIODevice::WriteOnly) && streamcopy::copy(from, to, size) == size &&
               safefiles::commitChecked(to);
    }
    QFile to(destination);
    if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool copied = streamcopy::copy(from, to, size) == size;
    to.close();
    return copied && to.error() == QFileDevice::NoError;
}

// Puts a listed file into the scratch folder under the given name: a hard link when the
// two share a file system, a copy otherwise. A link is enough: the file's bytes are read
// once, when the bundle is written, as they would be from a copy.
bool stageFile(const QString& source, const QString& destination) {
    if (!QFileInfo(source).isFile())
        return false;
    // A file copied onto itself ends empty: only an empty one came through whole.
    const QString resolved = QFileInfo(source).canonicalFilePath();
    if (resolved == QFileInfo(destination).canonicalFilePath())
        return QFileInfo(source).size() == 0;
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    // An earlier file of this name may be a link to the user's file: writing into it would
    // change that file, so the name is freed first.
    if (::unlink(to.constData()) != 0 && errno != ENOENT)
        return false;
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    return copyFile(source, destination, false);
}

// Puts the complete working file at the target without copying its bytes: a second name
// for it beside the target, forced to disk, then renamed over the target, so the target is
// either the old file or the whole new one, even after a power cut. An existing target's
// permissions are kept. Returns false without touching the target when this cannot be done
// (another file system; a link, a folder or an unwritable file at the target): the caller
// copies then.
bool moveIntoPlace(const QString& workingFile, const QString& target) {
    const QByteArray working = QFile::encodeName(workingFile);
    const QByteArray destination = QFile::encodeName(target);
    struct stat workingStat {};
    struct stat targetStat {};
    if (::stat(working.constData(), &workingStat) != 0)
        return false;
    mode_t mode = workingStat.st_mode & 07777;
    if (::lstat(destination.constData(), &targetStat) == 0) {
        if (!S_ISREG(targetStat.st_mode) || ::access(destination.constData(), W_OK) != 0)
            return false;
        mode = targetStat.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }
    QByteArray temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = destination + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36).right(6);
        if (::link(working.constData(), temporary.constData()) == 0)
            break;
        if (errno != EEXIST || attempt == 16)
            return false;
    }
    const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    const bool placed = fd >= 0 && ::fchmod(fd, mode) == 0 && ::fdatasync(fd) == 0 &&
                        ::rename(temporary.constData(), destination.constData()) == 0;
    if (!placed) {
        // The copy that follows reads the working file, so it gets its permissions back.
        ::unlink(temporary.constData());
        ::chmod(working.constData(), workingStat.st_mode & 07777);
    }
    if (fd >= 0)
        ::close(fd);
    return placed;
}

} // namespace

Bindlex::Bindlex(FolderResolver resolveScratchFolder, int lockWaitMs)
    : m_resolveScratchFolder(std::move(resolveScratchFolder))
    , m_lockWaitMs(lockWaitMs) {}

Bindlex::~Bindlex() = default;

QString Bindlex::commandLineFrom(const QStringList& arguments) {
    return arguments.join(u' ');
}

std::optional<qint16> Bindlex::wholeNumber(const QString& field) {
    static const QRegularExpression number(
        QStringLiteral(R"(^[ \t]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eEdD][+-]?[0-9]+)?[ \t]*$)"));
    if (!number.match(field).hasMatch())
        return std::nullopt;
    return numbers::toInt16(numbers::leadingNumber(field));
}

int Bindlex::run(const QString& commandLine) {
    if (commandLine.isEmpty()) {
        warn(QStringLiteral("コードがありません..."));
        return 1;
    }
    const QStringList fields = commandLine.split(u',');
    const std::optional<qint16> mode = wholeNumber(fields.at(0));
    if (!mode) {
        warn(QStringLiteral("ロードエラー"));
        return 1;
    }
    return *mode == 0 ? pack(fields) : unpack(fields);
}

int Bindlex::pack(const QStringList& fields) {
    if (!prepareScratchFolder() || !deleteScratchFiles())
        return packFailed();
    if (fields.size() < 3)
        return packFailed();
    const std::optional<qint16> version = wholeNumber(fields.at(1));
    if (!version)
        return packFailed();
    const QString& target = fields.at(2);

    for (qsizetype i = 3; i < fields.size(); ++i) {
        const QString& path = fields.at(i);
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash < 0)
            return packFailed();
        const QString name = path.mid(slash + 1);
        if (name.isEmpty() || name == u"." || name == u"..")
            return packFailed();
        if (!stageFile(path, m_scratchFolder + u'/' + name))
            return packFailed();
    }

    const QString workingFile = m_scratchFolder + u'/' + workingFileName;
    if (QFileInfo::exists(workingFile) && !QFile::remove(workingFile))
        return packFailed();
    const QStringList listed = listScratchFiles();
    if (listed.isEmpty())
        return 0;

    QList<BundleWriter::Source> sources;
    for (const QString& name : listed)
        sources.append({name, m_scratchFolder + u'/' + name});
    QFile working(workingFile);
    if (!working.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        BundleWriter(*version).write(sources, working) != BundleWriter::Result::Ok)
        return packFailed();
    working.close();
    if (working.error() != QFileDevice::NoError)
        return packFailed();

    if (target.isEmpty() ||
        (!moveIntoPlace(workingFile, target) && !copyFile(workingFile, target, true)))
        return packFailed();

    // The next run may start while the message is on screen.
    if (!removeScratchFolder())
        removeScratchFolder();
    m_lock.reset();
    platform::dialogs().inform(QStringLiteral("保存しました\r\n") + target, maker,
                               platform::MessageIcon::Information);
    return 0;
}

int Bindlex::unpack(const QStringList& fields) {
    if (!prepareScratchFolder() || !deleteScratchFiles())
        return unpackFailed();
    if (fields.size() < 3)
        return unpackFailed();
    const std::optional<qint16> version = wholeNumber(fields.at(1));
    if (!version)
        return unpackFailed();

    BundleReader reader;
    BundleReader::Status status = reader.open(fields.at(2));
    if (status == BundleReader::Status::Ok)
        status = reader.checkSignature(*version);
    // A missing file in an existing folder reads as a file without the signature.
    if (status == BundleReader::Status::NotFound ||
        status == BundleReader::Status::WrongSignature) {
        reader.close();
        removeScratchFolder();
        m_lock.reset();
        warn(QStringLiteral("読み込めないファイルです"), QStringLiteral("読み込み"));
        return 1;
    }
    if (status == BundleReader::Status::Ok)
        status = reader.readDirectory(maxUnpackEntries);
    if (status == BundleReader::Status::Ok)
        status = reader.extractTo(m_scratchFolder);
    reader.close();
    return status == BundleReader::Status::Ok ? 0 : unpackFailed();
}

int Bindlex::packFailed() {
    removeScratchFolder();
    m_lock.reset();
    warn(QStringLiteral("保存に失敗しました"));
    return 1;
}

int Bindlex::unpackFailed() {
    removeScratchFolder();
    m_lock.reset();
    warn(QStringLiteral("読込みに失敗しました"));
    return 1;
}

bool Bindlex::prepareScratchFolder() {
    m_scratchFolder = m_resolveScratchFolder ? m_resolveScratchFolder() : QString();
    if (m_scratchFolder.isEmpty())
        return false;
    // Another run's files in the folder would go into this run's bundle, or this run would
    // delete them from under it: the runs take turns. The lock is kept to the run's end.
    QDir().mkpath(QFileInfo(m_scratchFolder).path());
    m_lock = std::make_unique<QLockFile>(folders::scratchLockPath(m_scratchFolder));
    // Age alone never makes the lock stale: packing big files keeps it that long.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(m_lockWaitMs)) {
        m_lock.reset();
        m_scratchFolder.clear(); // the other run's folder is not this run's to clear
        return false;
    }
    // A link standing for the folder goes, never what it points at.
    return safefiles::makeRealFolder(m_scratchFolder);
}

bool Bindlex::deleteScratchFiles() {
    // Without a scratch folder an empty path would mean the current folder.
    return !m_scratchFolder.isEmpty() && safefiles::removeFilesIn(m_scratchFolder);
}

bool Bindlex::removeScratchFolder() {
    if (m_scratchFolder.isEmpty())
        return false;
    struct stat st {};
    const QByteArray folder = QFile::encodeName(m_scratchFolder);
    if (::lstat(folder.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(folder.constData()) == 0;
    // Subfolders someone else made there stay, and with them the folder.
    const bool deleted = deleteScratchFiles();
    return ::rmdir(folder.constData()) == 0 && deleted;
}

QStringList Bindlex::listScratchFiles() const {
    // Plain files only, hidden ones left out, in code-unit order of their names.
    QStringList names = QDir(m_scratchFolder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString& name) {
                                   return !QFileInfo(m_scratchFolder + u'/' + name).isFile();
                               }),
                names.end());
    std::sort(names.begin(), names.end());
    return names;
}
