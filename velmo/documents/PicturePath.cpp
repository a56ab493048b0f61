/*
 * Stored picture paths are read under both separators. fileName cuts at whichever separator comes
 * last, and relocateIntoLibrary normalises the path, then swaps what precedes the first marker.
 */
#include "PicturePath.h"

namespace picturepath {

QString withSlashes(const QString& stored) {
    QString path = stored;
    path.replace(u'\\', u'/');
    return path;
}

QString fileName(const QString& stored) {
    const qsizetype slash = std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\'));
    return stored.mid(slash + 1);
}

std::optional<QString> relocateIntoLibrary(const QString& stored, const QString& libraryFolder) {
    const QString path = withSlashes(stored);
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
    // Example: "D:\名刺_Data\a.files\p" with "/srv/名刺_Data" gives "/srv/名刺_Data/a.files/p".
    return newBase + path.mid(at);
}

} // namespace picturepath
