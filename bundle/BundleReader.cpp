/*
 * Walks a bundle in fixed steps, and each step refuses to run unless the one before it succeeded.
 * open records the file size, the signature check sets one flag, and reading the directory sets
 * another and fills the entries with their data offsets. Sizes read from the file are checked
 * against the recorded size before anything is reserved or copied. close, also called at the start
 * of open, clears every flag, so a reused reader starts over.
 */
#include "BundleReader.h"

#include "BundleFormat.h"
#include "StreamCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

BundleReader::BundleReader() = default;

BundleReader::~BundleReader() = default;

BundleReader::Status BundleReader::open(const QString& path) {
    close();
    const QFileInfo info(path);
    if (!info.exists())
        return !path.isEmpty() && info.absoluteDir().exists() ? Status::NotFound
                                                              : Status::IoFailure;
    if (!info.isFile())
        return Status::IoFailure;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return Status::IoFailure;
    m_fileSize = m_file.size();
    return Status::Ok;
}

BundleReader::Status BundleReader::checkSignature(int expectedVersion) {
    if (!m_file.isOpen())
        return Status::IoFailure;
    if (!m_file.seek(0))
        return Status::IoFailure;
    const QByteArray bytes = m_file.read(bundleformat::signatureSize);
    if (!bundleformat::signatureMatches(bytes, expectedVersion))
        return Status::WrongSignature;
    m_signatureChecked = true;
    return Status::Ok;
}

BundleReader::Status BundleReader::readDirectory(int maxEntries) {
    // Cleared first, so a failed read leaves no directory behind and extraction refuses to run.
    m_entries.clear();
    m_directoryRead = false;
    if (!m_file.isOpen() || !m_signatureChecked)
        return Status::IoFailure;
    if (!m_file.seek(bundleformat::signatureSize))
        return Status::IoFailure;
    const QByteArray countBytes = m_file.read(bundleformat::countSize);
    if (countBytes.size() != bundleformat::countSize)
        return Status::Malformed;
    const qint32 count = qFromLittleEndian<qint32>(countBytes.constData());
    if (count <= 0) {
        m_directoryRead = true;
        return Status::Ok;
    }
    if (maxEntries >= 0 && count > maxEntries)
        return Status::TooManyEntries;
    // The smallest directory of this many entries must fit before any room is reserved.
    qint64 position = bundleformat::directoryOffset;
    // Example: 3 entries need at least 64 + 3 × 6 + 32 = 114 bytes, so a huge count in a small
    // file fails here, before entries.reserve.
    if (position + qint64(count) * bundleformat::entryOverhead + bundleformat::reservedSize >
        m_fileSize)
        return Status::Malformed;
    if (!m_file.seek(position))
        return Status::IoFailure;

    QList<BundleEntry> entries;
    entries.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        const QByteArray fixed = m_file.read(5);
        if (fixed.size() != 5)
            return Status::Malformed;
        const int nameLength = quint8(fixed.at(0));
        const qint32 dataSize = qFromLittleEndian<qint32>(fixed.constData() + 1);
        if (dataSize < 0 || nameLength % 2 != 0)
            return Status::Malformed;
        const QByteArray name = m_file.read(nameLength);
        // The trailing byte after the name is read, but its value is not checked.
        if (name.size() != nameLength || m_file.read(1).size() != 1)
            return Status::Malformed;
        entries.append({bundleformat::decodeName(name), dataSize, 0});
        position += bundleformat::entryOverhead + nameLength;
    }
    // Every file's data, and the extra bytes between them, must lie inside the file; the
    // extra byte after the last file is never read, so it may be missing.
    qint64 dataPosition = position + bundleformat::reservedSize;
    for (BundleEntry& entry : entries) {
        entry.dataOffset = dataPosition;
        // Example: a directory ending at 100 with sizes 10 and 5 puts the data at 132 and 143 and
        // ends at 149, so the file must hold 148 bytes.
        dataPosition += entry.dataSize + 1;
    }
    if (dataPosition - 1 > m_fileSize)
        return Status::Malformed;
    m_entries = std::move(entries);
    m_directoryRead = true;
    return Status::Ok;
}

BundleReader::Status BundleReader::extractTo(const QString& folder, const NameMapper& mapName) {
    m_extractedNames.clear();
    if (!m_file.isOpen() || !m_directoryRead)
        return Status::IoFailure;

    QStringList names;
    QSet<QByteArray> seen;
    // Every name is mapped and vetted before any file is made, so a bad or repeated name fails
    // with nothing written.
    for (const BundleEntry& entry : std::as_const(m_entries)) {
        const QString name = mapName ? mapName(entry.name) : entry.name;
        if (!bundleformat::isSafeFileName(name))
            return Status::UnsafeName;
        const QByteArray fileName = QFile::encodeName(name);
        // Duplicates are compared in the encoded form that the file system sees, not as text.
        if (seen.contains(fileName))
            return Status::DuplicateName;
        seen.insert(fileName);
        names.append(name);
    }

    const QDir dir(folder);
    QStringList made;
    const auto fail = [&](Status status) {
        for (const QString& name : std::as_const(made))
            QFile::remove(dir.filePath(name));
        return status;
    };
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const BundleEntry& entry = m_entries.at(i);
        if (!m_file.seek(entry.dataOffset))
            return fail(Status::IoFailure);
        // A new file only: an existing name, or a link planted in the folder, is not
        // followed or overwritten.
        QFile out(dir.filePath(names.at(i)));
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(Status::WriteFailed);
        // Recorded only after the open succeeds, so the cleanup never removes a file that this run
        // did not create.
        made.append(names.at(i));
        const qint64 copied = streamcopy::copy(m_file, out, entry.dataSize);
        // Closed before the error check, so that a failure while flushing shows up in out.error().
        out.close();
        if (copied != entry.dataSize)
            return fail(m_file.size() < entry.dataOffset + entry.dataSize ? Status::Malformed
                                                                          : Status::WriteFailed);
        if (out.error() != QFileDevice::NoError)
            return fail(Status::WriteFailed);
    }
    // Set only when every file is written, so a failed extraction leaves the list empty.
    m_extractedNames = names;
    return Status::Ok;
}

void BundleReader::close() {
    m_file.close();
    m_fileSize = 0;
    m_entries.clear();
    m_extractedNames.clear();
    m_signatureChecked = false;
    m_directoryRead = false;
}
