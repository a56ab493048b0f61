#include "SafeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace safefiles {

namespace {

// Deeper trees than this are not made by Velmo; a hostile one is not followed further.
constexpr int maxDepth = 64;

// The names in an open folder, "." and ".." left out. Read whole before anything is
// removed, since removing while reading may skip entries.
std::vector<std::string> namesIn(DIR* dir) {
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    return names;
}

// Opens a folder below parent without following a link, so a folder swapped for a link
// between the look and the open is not entered either.
DIR* openFolderAt(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
}

bool removeAt(int parent, const char* name, int depth) {
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    if (depth > maxDepth)
        return false;
    DIR* dir = openFolderAt(parent, name);
    if (!dir)
        return false;
    bool ok = true;
    for (const std::string& entry : namesIn(dir))
        ok = removeAt(::dirfd(dir), entry.c_str(), depth + 1) && ok;
    ::closedir(dir);
    return (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) && ok;
}

ReadOpen notRegular(const QString& path) {
    const QString program = QCoreApplication::instance()
                                ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                : QStringLiteral("velmo");
    std::fprintf(stderr, "%s: %s is not a regular file; ignored\n", qPrintable(program),
                 qPrintable(path));
    return ReadOpen::NotRegular;
}

ReadOpen failed(QString* errorText) {
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR)
        return ReadOpen::Missing;
    if (errorText)
        *errorText = QString::fromLocal8Bit(std::strerror(code));
    return ReadOpen::Failed;
}

} // namespace

ReadOpen openRegular(QFile& file, const QString& path, Links links, QString* errorText) {
    if (path.isEmpty()) {
        errno = ENOENT;
        return failed(errorText);
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if ((links == Links::Follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) !=
        0)
        return failed(errorText);
    if (!S_ISREG(st.st_mode))
        return notRegular(path);
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return errno == ELOOP && links == Links::Refuse ? notRegular(path) : failed(errorText);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular(path);
    }
    // Reads of a regular file never wait anyway; the flag goes so nothing sees it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (file.isOpen())
        file.close();
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (errorText)
            *errorText = file.errorString();
        return ReadOpen::Failed;
    }
    return ReadOpen::Opened;
}

bool commitChecked(QSaveFile& file, QString* errorText) {
    if (!file.isOpen())
        return false;
    bool ok = file.flush() && file.error() == QFileDevice::NoError;
    // A file system that reserves space late (network, some copy-on-write ones) reports a
    // full disk only here. Syncing is what commit() does anyway, so it costs nothing more.
    if (ok && file.handle() >= 0 && ::fdatasync(file.handle()) != 0 && errno != EINVAL &&
        errno != EROFS) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return false;
    }
    if (!ok) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (file.commit())
        return true;
    if (errorText)
        *errorText = file.errorString();
    return false;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* errorText) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (errorText)
            *errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    return commitChecked(file, errorText);
}

bool isWritableTarget(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0)
        return S_ISREG(st.st_mode);
    // Only a name that is not there at all is new; a dangling link would be written through.
    return errno == ENOENT && ::lstat(name.constData(), &st) != 0 && errno == ENOENT;
}

bool removeTree(const QString& path) {
    if (path.isEmpty())
        return false;
    return removeAt(AT_FDCWD, QFile::encodeName(path).constData(), 0);
}

bool makeRealFolder(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        // A plain file there may be the user's: only a link is taken away.
        if (!S_ISLNK(st.st_mode) || ::unlink(name.constData()) != 0)
            return false;
    }
    QDir().mkpath(path);
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool removeFilesIn(const QString& folder) {
    if (folder.isEmpty())
        return false;
    DIR* dir = openFolderAt(AT_FDCWD, QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    bool ok = true;
    for (const std::string& entry : namesIn(dir)) {
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = ok && errno == ENOENT;
            continue;
        }
        if (!S_ISDIR(st.st_mode) && ::unlinkat(::dirfd(dir), entry.c_str(), 0) != 0 &&
            errno != ENOENT)
            ok = false;
    }
    ::closedir(dir);
    return ok;
}

} // namespace safefiles
