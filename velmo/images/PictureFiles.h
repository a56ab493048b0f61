#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QFile;

// The working copies of pictures in the per-user folder, and the safe writes that make
// them: every write goes to a temporary file that replaces the target only when complete.
namespace picturefiles {

// The one-point image's working copy.
inline QString onePointName() {
    return QStringLiteral("velmOPic");
}

// The BMP made from the PNG file taken in last.
inline QString pngTmpName() {
    return QStringLiteral("pngtmp");
}

// The background image's working copy.
inline QString backgroundName() {
    return QStringLiteral("背景");
}

// folder + "/" + name.
QString workingPath(const QString& folder, const QString& name);

// Writes the picture as a BMP file (the bytes encodeBmp gives), replacing the target.
// False when nothing was written.
bool saveBmp(const QImage& picture, const QString& path);

// The picture as the bytes of a BMP file; empty for a null picture.
QByteArray encodeBmp(const QImage& picture);

// Copies a regular file byte for byte, replacing the target; copying a file onto itself
// leaves it as it is. False when the source cannot be read, is larger than any picture
// the loader takes (pictureloader::maxFileBytes) or the target not written.
bool copyFile(const QString& from, const QString& to);

// The same from a file already open for reading, from its start.
bool copyFile(QFile& source, const QString& to);

} // namespace picturefiles
