/*
 * Works out the folders the program uses from Qt's standard locations, the running executable and
 * the home folder, creating most of them when missing. resolveLibraryFolder reads an optional
 * redirect file through safefiles and the code-page-932 decoder, and uses its first field only
 * when that names an existing folder. Results are plain strings that callers extend by appending,
 * so a root given to resolveLibraryFolder must already end in "/", as driveRoot's does.
 */
#include "Folders.h"

#include "Cp932Codec.h"
#include "SafeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace folders {

namespace {

QString ensured(const QString& path) {
    // An empty path, where Qt has no such location, is passed through without calling mkpath, so
    // the caller sees the empty result.
    if (!path.isEmpty())
        QDir().mkpath(path);
    return path;
}

} // namespace

QString applicationDataFolder() {
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString desktopFolder() {
    return ensured(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString programFolder() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    // canonicalFilePath is empty when the folder cannot be resolved; the unresolved path is then
    // kept.
    return canonical.isEmpty() ? dir : canonical;
}

QString programFolderOf(const char* argv0) {
    // On Linux /proc/self/exe links to the running executable, so this works before the
    // application object exists; argv[0] is tried only when that link cannot be resolved.
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    QString path = exe.canonicalFilePath();
    if (path.isEmpty() && argv0)
        path = QFileInfo(QFile::decodeName(argv0)).canonicalFilePath();
    return QFileInfo(path).path();
}

QString driveRoot() {
    return QDir::homePath() + u'/';
}

QString resolveUserFolder(const QString& applicationData, const QString& programFolder) {
    const qsizetype slash = programFolder.lastIndexOf(u'/');
    // ownName keeps its leading slash: for "/opt/app" it is "/app", giving applicationData +
    // "/app"; a folder with no slash gives an empty name, and the user folder is then the
    // application-data folder itself.
    const QString ownName = slash < 0 ? QString() : programFolder.mid(slash);
    QString userFolder = applicationData + ownName;
    // mkdir makes only the last level, so the application-data folder must already exist.
    if (!QFileInfo(userFolder).isDir())
        QDir().mkdir(userFolder);
    return userFolder;
}

QString firstDelimitedField(const QByteArray& fileContent) {
    QString line = Cp932Codec::decode(fileContent);
    // Only the first line counts; everything from the first CR or LF on is dropped.
    const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (end >= 0)
        line.truncate(end);
    qsizetype i = 0;
    while (i < line.size() && (line.at(i) == u' ' || line.at(i) == u'\t'))
        ++i;
    line.remove(0, i);
    if (line.startsWith(u'"')) {
        const qsizetype close = line.indexOf(u'"', 1);
        // A quoted field keeps its inner blanks and commas; with no closing quote it runs to the
        // end of the line, so "\"/data/x" gives "/data/x".
        return close < 0 ? line.mid(1) : line.mid(1, close - 1);
    }
    const qsizetype comma = line.indexOf(u',');
    QString field = comma < 0 ? line : line.left(comma);
    // Unquoted fields lose their trailing blanks, as a delimited read does.
    while (field.endsWith(u' ') || field.endsWith(u'\t'))
        field.chop(1);
    return field;
}

QString resolveLibraryFolder(const QString& root) {
    QString base = root;
    QFile redirect;
    if (safefiles::openRegular(redirect, root + QStringLiteral("oxpath.txt")) ==
        safefiles::ReadOpen::Opened) {
        // Only the first line matters; a huge file is not read whole.
        const QString field = firstDelimitedField(redirect.read(qint64(64) * 1024));
        // An empty field, or one that is not an existing folder, leaves the library under root.
        if (!field.isEmpty() && QFileInfo(field).isDir())
            base = field;
    }
    // No separator is inserted, so a redirect field needs its own trailing "/" for the library to
    // land inside the folder it names.
    QString library = base + QStringLiteral("名刺_Data");
    if (!QFileInfo(library).isDir())
        QDir().mkpath(library);
    return library;
}

QString bundleScratchFolder() {
    return applicationDataFolder() + QStringLiteral("/_Bindlex");
}

QString scratchLockPath(const QString& scratchFolder) {
    return scratchFolder + QStringLiteral(".lock");
}

} // namespace folders
