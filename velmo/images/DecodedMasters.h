#pragma once

#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

// Masters as decoded, kept in Velmo's own cache folder ($XDG_CACHE_HOME/velmo/masters) so
// that a print of the same design need not decode a fitted background's PNG again: the
// decoding is most of a one-sheet print's own work. An entry is the picture's raw pixels
// under a name made from the master file's path and stamp (device, inode, size, change
// and modification times: any write or replacement changes it, as for FileStamp) and the
// size it was read to cover. Only the newest few entries are kept.
// The cache is never needed: a missing, unreadable or damaged entry is decoded again.
namespace decodedmasters {

// How many entries the folder keeps; the oldest go first.
inline constexpr int keptEntries = 8;

// The picture cached for the open master file read to cover cover; null when there is
// none. key receives the entry's name for keep(), empty when the file cannot be stamped.
QImage find(const QFile& master, const QSize& cover, QString* key);

// Stores the picture decoded from the open master file to cover cover under the key
// find() gave, when the file still has the stamp the key was made from (it was not
// written while it was decoded). A failed write leaves no entry.
void keep(const QFile& master, const QSize& cover, const QString& key, const QImage& picture);

// The cache folder, for tests.
QString folder();

} // namespace decodedmasters
