/*
 * Writes a bundle in two passes. First the whole head, from the signature through the directory to
 * the second reserved block, is built in memory and written at once. Then each source file's bytes
 * are copied, each followed by one extra byte. The sizes measured for the directory are kept as
 * the copy counts, so each copy stops at the size the directory records. writeFile sends the same
 * stream through a save file that replaces the target only when the stream is complete.
 */
#include "BundleWriter.h"

#include "BundleFormat.h"
#include "SafeFiles.h"
#include "StreamCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

namespace {

// Four bytes, little-endian, the way the reader decodes counts and sizes.
QByteArray int32Bytes(qint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

} // namespace

BundleWriter::BundleWriter(int version)
    : m_version(version) {}

BundleWriter::Result BundleWriter::write(const QList<Source>& files, QIODevice& out) const {
    const QByteArray signature = bundleformat::signature(m_version);
    if (signature.isEmpty())
        return Result::BadVersion;

    QByteArray head =
        signature + int32Bytes(qint32(files.size())) + QByteArray(bundleformat::reservedSize, '\0');
    QList<qint64> sizes;
    sizes.reserve(files.size());
    for (const Source& file : files) {
        const QByteArray name = bundleformat::encodeName(file.name);
        if (name.isEmpty() || name.size() > bundleformat::maxNameBytes)
            return Result::BadName;
        const QFileInfo info(file.path);
        if (!info.isFile() || info.size() > bundleformat::maxDataSize)
            return Result::SourceFailed;
        sizes.append(info.size());
        // A name is at most 254 bytes, so its length fits in one byte, which the reader takes as
        // unsigned.
        head += char(name.size());
        head += int32Bytes(qint32(info.size()));
        head += name;
        head += '\0';
    }
    head += QByteArray(bundleformat::reservedSize, '\0');
    if (out.write(head) != head.size())
        return Result::WriteFailed;

    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile source(files.at(i).path);
        if (!source.open(QIODevice::ReadOnly))
            return Result::SourceFailed;
        const qint64 copied = streamcopy::copy(source, out, sizes.at(i));
        if (copied != sizes.at(i))
            return QFileInfo(files.at(i).path).size() < sizes.at(i) ? Result::SourceFailed
                                                                    : Result::WriteFailed;
        if (out.write(&bundleformat::extraByte, 1) != 1)
            return Result::WriteFailed;
    }
    return Result::Ok;
}

BundleWriter::Result BundleWriter::writeFile(const QList<Source>& files,
                                             const QString& path) const {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return Result::WriteFailed;
    const Result result = write(files, out);
    // Returning without a commit leaves the QSaveFile uncommitted, so the target stays untouched.
    if (result != Result::Ok)
        return result;
    return safefiles::commitChecked(out) ? Result::Ok : Result::WriteFailed;
}
