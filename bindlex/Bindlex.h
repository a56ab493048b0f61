#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The packer: one run packs the listed files into a bundle or unpacks a bundle into the
// scratch folder, reports through message boxes and ends. The command line is
// "mode,version,path[,file...]"; mode 0 packs, any other number unpacks.
class Bindlex {
public:
    // Gives the bundle scratch folder, empty when it cannot be had. Called only by a run
    // that needs the folder, so a run that fails early touches no folder at all.
    using FolderResolver = std::function<QString()>;
    // Runs take the scratch folder one at a time through a lock file beside it; a run
    // waits up to lockWaitMs for the one before, then fails.
    static constexpr int defaultLockWaitMs = 30000;
    explicit Bindlex(FolderResolver resolveScratchFolder, int lockWaitMs = defaultLockWaitMs);
    ~Bindlex();

    // Does the whole run; the exit status: 0 when the work is done (also the silent
    // ends), 1 after a failure message.
    int run(const QString& commandLine);

    // The command line of a run: the program's arguments joined by single blanks.
    static QString commandLineFrom(const QStringList& arguments);

    // A field read as a 16-bit whole number: the whole field must be a number (blanks
    // around it allowed), rounded half to even.
    static std::optional<qint16> wholeNumber(const QString& field);

private:
    int pack(const QStringList& fields);
    int unpack(const QStringList& fields);
    int packFailed();
    int unpackFailed();

    bool prepareScratchFolder();
    bool deleteScratchFiles();
    bool removeScratchFolder();
    QStringList listScratchFiles() const;

    FolderResolver m_resolveScratchFolder;
    QString m_scratchFolder;
    int m_lockWaitMs = defaultLockWaitMs;
    std::unique_ptr<QLockFile> m_lock;
};
