#pragma once

#include <QList>
#include <QString>

class QIODevice;

// Writes a bundle of existing files. Each file's size is taken when the directory is
// written and exactly that many of its bytes are copied, through constant memory.
class BundleWriter {
public:
    struct Source {
        QString name; // the name stored in the bundle
        QString path; // the file whose bytes are stored
    };

    enum class Result {
        Ok,
        BadVersion,   // not 0 to 99: the signature has room for two digits only
        BadName,      // empty, or longer than 127 UTF-16 code units
        SourceFailed, // missing, not a plain file, too large, or shorter than when sized
        WriteFailed,
    };

    explicit BundleWriter(int version);

    Result write(const QList<Source>& files, QIODevice& out) const;
    // Writes the bundle to a file through QSaveFile: on failure the path is left as it was.
    Result writeFile(const QList<Source>& files, const QString& path) const;

private:
    int m_version;
};
