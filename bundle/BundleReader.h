#pragma once

#include "BundleEntry.h"

#include <QFile>
#include <QList>
#include <QString>

#include <functional>

// Reads a bundle step by step, so that a caller can tell which step failed: open, check
// the signature, read the directory, extract. A bundle is outside input: every size is
// checked against the file before anything is allocated or written, and extraction
// writes only plain files directly inside the target folder.
class BundleReader {
public:
    enum class Status {
        Ok,
        NotFound,       // no such file, though its folder exists
        IoFailure,      // cannot be opened or read, or a step was called out of order
        WrongSignature, // shorter than a signature, or another text or version
        TooManyEntries, // more entries than the caller can take
        Malformed,      // directory or data runs past the end, negative size, odd name length
        UnsafeName,     // a name that is not a plain file name (see isSafeFileName)
        DuplicateName,  // two entries would land on the same file
        WriteFailed,    // an extracted file could not be created or written
    };

    // Turns a stored name into the name the file gets; the identity when not set.
    using NameMapper = std::function<QString(const QString&)>;

    BundleReader();
    ~BundleReader();

    Status open(const QString& path);
    Status checkSignature(int expectedVersion);
    // Reads the file count and the directory. A count of 0 or below is an empty bundle.
    // maxEntries below 0 means no limit beyond the file's own size.
    Status readDirectory(int maxEntries);
    const QList<BundleEntry>& entries() const { return m_entries; }

    // Writes every entry into the folder under its (mapped) name as a new file; the folder
    // is expected to hold none of the names. Names are all checked before the first file is
    // made; when any step fails, the files made so far are removed.
    Status extractTo(const QString& folder, const NameMapper& mapName = {});
    // The names the files got in the last extraction, in directory order.
    const QStringList& extractedNames() const { return m_extractedNames; }

    void close();

private:
    QFile m_file;
    qint64 m_fileSize = 0;
    QList<BundleEntry> m_entries;
    QStringList m_extractedNames;
    bool m_signatureChecked = false;
    bool m_directoryRead = false;
};
