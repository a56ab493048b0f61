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

namespace {

void putLe(char* at, quint32 value, int count) {
    for (int i = 0; i < count; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

// The 24-bit file Qt's writer makes, header for header. Qt's writer would first copy an
// RGB888 picture to 32 bits, which for a large picture costs more than the picture.
QByteArray encodeRgb888(const QImage& picture) {
    constexpr int headers = 14 + 40;
    const qsizetype stride = (qsizetype(picture.width()) * 3 + 3) / 4 * 4;
    const qsizetype pixelBytes = qsizetype(picture.width()) * 3;
    QByteArray bytes(headers + stride * picture.height(), '\0');
    char* out = bytes.data();
    out[0] = 'B';
    out[1] = 'M';
    putLe(out + 2, quint32(bytes.size()), 4);
    putLe(out + 10, headers, 4);
    putLe(out + 14, 40, 4);
    putLe(out + 18, quint32(picture.width()), 4);
    putLe(out + 22, quint32(picture.height()), 4);
    putLe(out + 26, 1, 2);
    putLe(out + 28, 24, 2);
    putLe(out + 34, quint32(stride * picture.height()), 4);
    // Qt's default for a picture without a resolution: 72 dots an inch.
    putLe(out + 38, quint32(picture.dotsPerMeterX() ? picture.dotsPerMeterX() : 2834), 4);
    putLe(out + 42, quint32(picture.dotsPerMeterY() ? picture.dotsPerMeterY() : 2834), 4);
    char* row = out + headers;
    for (int y = picture.height() - 1; y >= 0; --y, row += stride) {
        const uchar* in = picture.constScanLine(y);
        for (qsizetype x = 0; x < pixelBytes; x += 3) {
            row[x] = char(in[x + 2]);
            row[x + 1] = char(in[x + 1]);
            row[x + 2] = char(in[x]);
        }
    }
    return bytes;
}

} // namespace

QByteArray encodeBmp(const QImage& picture) {
    QByteArray bytes;
    if (picture.isNull())
        return bytes;
    if (picture.format() == QImage::Format_RGB888)
        return encodeRgb888(picture);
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
