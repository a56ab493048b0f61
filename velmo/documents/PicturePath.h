#pragma once

#include <QString>

#include <optional>

// Picture paths as card documents store them. The Windows program writes them with a
// drive letter and backslashes ("D:\名刺_Data\sample.files\velmOPic"), Velmo with "/";
// the window and velmo-print find a stored picture through the same rule.
namespace picturepath {

// The folder name every card library ends in; a stored path is moved to the current
// library by what comes before it.
inline QString libraryMarker() {
    return QStringLiteral("名刺_Data");
}

// The stored path with every "\" as "/"; a drive letter stays in front.
QString withSlashes(const QString& stored);

// The last part of a stored path, after its last "/" or "\".
QString fileName(const QString& stored);

// A stored path moved into a card library: the part before its first library marker
// (a drive letter, a Windows or Linux folder) is replaced by the part of libraryFolder
// before its own first marker, and the rest takes "/". Nothing when either has no
// marker.
std::optional<QString> relocateIntoLibrary(const QString& stored, const QString& libraryFolder);

} // namespace picturepath
