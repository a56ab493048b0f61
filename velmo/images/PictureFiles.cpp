#include "PictureFiles.h"

#include "PictureLoader.h"
#include "SafeFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace picturefiles {

QString workingPath(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

namespace {

void putLe(char* at, quint32 value, int count) {
    for (int i = 0; i < count; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

// The pictures written here rather than by Qt's writer: every working copy is one.
bool handWritten(const QImage& picture) {
    return picture.format() == QImage::Format_RGB888 || picture.format() == QImage::Format_RGB32;
}

qsizetype stride24(const QImage& picture) {
    return (qsizetype(picture.width()) * 3 + 3) / 4 * 4;
}

// The 24-bit file Qt's writer makes of an opaque RGB32 or RGB888 picture, header for
// header and byte for byte. Qt's writer first copies an RGB888 picture to 32 bits (more
// memory than the picture, for a large one), and a file-sized buffer is costly too: on
// this kind of machine fresh memory costs about 0.1 s for a 12-megapixel working copy,
// so the rows go out a band at a time.
bool write24(const QImage& picture, QIODevice& out) {
    constexpr int headers = 14 + 40;
    const int width = picture.width();
    const qsizetype stride = stride24(picture);
    char head[headers] = {'B', 'M'};
    putLe(head + 2, quint32(headers + stride * picture.height()), 4);
    putLe(head + 10, headers, 4);
    putLe(head + 14, 40, 4);
    putLe(head + 18, quint32(width), 4);
    putLe(head + 22, quint32(picture.height()), 4);
    putLe(head + 26, 1, 2);
    putLe(head + 28, 24, 2);
    putLe(head + 34, quint32(stride * picture.height()), 4);
    // Qt's default for a picture without a resolution: 72 dots an inch.
    putLe(head + 38, quint32(picture.dotsPerMeterX() ? picture.dotsPerMeterX() : 2834), 4);
    putLe(head + 42, quint32(picture.dotsPerMeterY() ? picture.dotsPerMeterY() : 2834), 4);
    if (out.write(head, headers) != headers)
        return false;

    const bool compact = picture.format() == QImage::Format_RGB888;
    const qsizetype bandRows = std::max<qsizetype>(1, (qsizetype(1) << 20) / stride);
    // Zeroed once: the padding at the end of each row is never written over.
    QByteArray band(stride * std::min<qsizetype>(bandRows, picture.height()), '\0');
    for (int y = picture.height() - 1; y >= 0;) {
        char* row = band.data();
        qsizetype rows = 0;
        for (; rows < bandRows && y >= 0; ++rows, --y, row += stride) {
            char* b = row;
            if (compact) {
                const uchar* in = picture.constScanLine(y);
                for (int x = 0; x < width; ++x, in += 3) {
                    *b++ = char(in[2]);
                    *b++ = char(in[1]);
                    *b++ = char(in[0]);
                }
            } else {
                const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    *b++ = char(qBlue(in[x]));
                    *b++ = char(qGreen(in[x]));
                    *b++ = char(qRed(in[x]));
                }
            }
        }
        if (out.write(band.constData(), rows * stride) != rows * stride)
            return false;
    }
    return true;
}

} // namespace

bool saveBmp(const QImage& picture, const QString& path) {
    if (picture.isNull())
        return false;
    if (!handWritten(picture)) {
        const QByteArray bytes = encodeBmp(picture);
        return !bytes.isEmpty() && safefiles::writeFile(path, bytes);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write24(picture, file)) {
        file.cancelWriting();
        return false;
    }
    return safefiles::commitChecked(file);
}

QByteArray encodeBmp(const QImage& picture) {
    QByteArray bytes;
    if (picture.isNull())
        return bytes;
    // Room for the 24-bit file, so that a large picture is not moved to a larger buffer
    // again and again as its rows are written.
    if (handWritten(picture) || picture.depth() == 32)
        bytes.reserve(54 + stride24(picture) * picture.height());
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    if (handWritten(picture) ? !write24(picture, buffer) : !picture.save(&buffer, "BMP"))
        return {};
    return bytes;
}

bool copyFile(const QString& from, const QString& to) {
    QFile source;
    if (safefiles::openRegular(source, from) != safefiles::ReadOpen::Opened)
        return false;
    return copyFile(source, to);
}

bool copyFile(QFile& source, const QString& to) {
    // A file no picture can come from is not copied: a sparse file of gigabytes would
    // become gigabytes of real data.
    if (!source.isOpen() || source.size() > pictureloader::maxFileBytes || !source.seek(0))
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
