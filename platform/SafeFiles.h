#pragma once

#include <QString>

class QByteArray;
class QFile;
class QSaveFile;

// Writing and removing a user's files without losing them. Free of widgets, so the
// packer and the command-line tools use the same rules as the window.
namespace safefiles {

// Commits a QSaveFile only when every byte reached the disk. QSaveFile::commit() does not
// look at the error of its own final flush, and a small file sits wholly in the write
// buffer until then, so a full disk would put a cut-short file in place of the old one.
// Flushes and syncs first; on any failure the writing is cancelled, the target stays as
// it was and errorText (when given) says why. A write cut short returns a short count
// without an error (only the write after it fails): callers compare each write's count.
bool commitChecked(QSaveFile& file, QString* errorText = nullptr);

// Writes bytes as the whole file at path through a QSaveFile and commitChecked: the target
// is replaced only when every byte reached the disk. errorText, when given, says why not.
bool writeFile(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);

// Whether a file may be written at path: an existing regular file (a link to one counts)
// or a name that does not exist yet. A FIFO, a device, a folder or a dangling link is not
// a file to replace.
bool isWritableTarget(const QString& path);

// Whether a link at the name itself is read through (a file the user placed) or refused
// (a name Velmo's own records give, which must stay in their folder).
enum class Links { Follow, Refuse };

// How openRegular went.
enum class ReadOpen { Opened, Missing, NotRegular, Failed };

// Opens path for reading only when it is a regular file: the type is looked at before
// anything is opened, so a device is never opened and its driver never woken, and the open
// itself does not wait (a FIFO put there meanwhile is caught by a second look at what was
// opened). Every file Velmo reads of its own accord comes through here: opening a FIFO
// would block the program for good. Anything else there is ignored with a line on stderr;
// a missing name is silent. errorText, when given, says why on Failed.
ReadOpen openRegular(QFile& file, const QString& path, Links links = Links::Follow,
                     QString* errorText = nullptr);

// Removes path and, for a real folder, everything under it, never following a link: a
// link (at the top or anywhere below) is removed itself, and what it points at is left
// alone. True when nothing is left at path.
bool removeTree(const QString& path);

// Makes path a real folder (its parents created as needed): a link standing there is
// removed first, never what it points at. False when no real folder can be had there (a
// file of that name is kept).
bool makeRealFolder(const QString& path);

// Removes the plain files, links and other non-folders directly in a real folder; its
// subfolders stay. A folder that is itself a link is not entered: false.
bool removeFilesIn(const QString& folder);

} // namespace safefiles
