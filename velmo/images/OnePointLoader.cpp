#include "OnePointLoader.h"

#include "PictureLoader.h"

#include <QFileInfo>

namespace onepointloader {

std::optional<QString> relocateIntoLibrary(const QString& path, const QString& libraryFolder) {
    const qsizetype at = path.indexOf(libraryMarker());
    const qsizetype libraryAt = libraryFolder.indexOf(libraryMarker());
    if (at < 0 || libraryAt < 0)
        return std::nullopt;
    // Compared exactly: on this file system folders that differ only in case are
    // different folders.
    const QString oldBase = path.left(at);
    const QString newBase = libraryFolder.left(libraryAt);
    if (oldBase == newBase)
        return path;
    return newBase + path.mid(at);
}

Result load(const QString& onePointPath, bool boxTicked, const QString& libraryFolder) {
    if (onePointPath.isEmpty())
        return {boxTicked ? Outcome::Vanished : Outcome::Nothing, {}, {}};

    QString path = onePointPath;
    if (!QFileInfo::exists(path)) {
        const std::optional<QString> relocated = relocateIntoLibrary(path, libraryFolder);
        if (!relocated)
            return {Outcome::Invalid, {}, {}};
        path = *relocated;
        if (!QFileInfo::exists(path))
            return {Outcome::Vanished, {}, {}};
    }

    QImage picture = pictureloader::load(path);
    if (picture.isNull())
        return {Outcome::Invalid, {}, {}};
    return {Outcome::Loaded, path, std::move(picture)};
}

} // namespace onepointloader
