#include "PictureFiles.h"

#include "SafeFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace picturefiles {

QString workingPath(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

bool saveBmp(const QImage& picture, const QString& path) {
    const QByteArray bytes = encodeBmp(picture);
    return !bytes.isEmpty() && writeFile(bytes, path);
}

QByteArray encodeBmp(const QImage& picture) {
    QByteArray bytes;
    if (picture.isNull())
        return bytes;
    // Room for the 24-bit file the writer makes of a 32-bit picture, so that a large
    // picture is not moved to a larger buffer again and again as its rows are written.
    if (picture.depth() == 32)
        bytes.reserve(54 + (qsizetype(picture.width()) * 3 + 3) / 4 * 4 * picture.height());
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
        return {};
    return bytes;
}

bool writeFile(const QByteArray& bytes, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return safefiles::commitChecked(file);
}

bool copyFile(const QString& from, const QString& to) {
    if (!QFileInfo(from).isFile())
        return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(chunk);
        if (bytes.isEmpty()) {
            if (source.error() != QFileDevice::NoError) {
                target.cancelWriting();
                return false;
            }
            break;
        }
        if (target.write(bytes) != bytes.size()) {
            target.cancelWriting();
            return false;
        }
    }
    return safefiles::commitChecked(target);
}

} // namespace picturefiles
