#pragma once

#include "QrOrigin.h"

#include <QImage>
#include <QJsonObject>
#include <QString>

#include <optional>

class BackgroundSurface;

// Velmo's own extras for picture files the Windows program also reads: a master picture
// (full resolution, or with its transparency), the background's fit flag and how a QR
// code was made (QrOrigin), kept in
// "velmo-extras.json" in the same folder as the file (see docs/extras.md). A record holds
// only while the file has the bytes it had when the record was made (SHA-256), so a file
// replaced by anything else (the Windows program, a bundle, another intake) falls back to
// the file itself. Nothing here changes the file the record is about.
namespace picturemasters {

inline QString recordName() {
    return QStringLiteral("velmo-extras.json");
}

inline constexpr int formatVersion = 1;
// A record file larger than this is not read: it holds a few short entries.
inline constexpr qint64 maxRecordBytes = qint64{64} * 1024;

struct Extras {
    // The master picture; null when the record names none or it cannot be read.
    QImage master;
    // The background is scaled to cover the card.
    bool fit = false;
    // The picture is a QR code Velmo made, and how; none for any other picture.
    std::optional<QrOrigin> qr;
    // Whether the folder's record speaks of the file as it is now.
    bool recorded = false;
};

// What the record in the file's folder says of it (nothing when the file has changed
// since, the record is unreadable, of another version, or absent). withMaster false
// reads only the flags. A master larger than needed to cover cover (a background's
// BackgroundSurface::largestMaster) is read scaled down, never at its full size.
Extras read(const QString& path, bool withMaster = true, const QSize& cover = QSize());

// Records a master and the fit flag for the file at path, which must be written already.
// A null master with fit false forgets the file instead. Any QR origin recorded before
// is dropped: the file is another picture now. False when the master or the record
// could not be written; the file itself stays as it is.
bool record(const QString& path, const QImage& master, bool fit);

// Records how the QR code in the file at path (written already) was made, beside what
// the record says of the file as it is now; none drops it. False when the record could
// not be written.
bool recordQr(const QString& path, const std::optional<QrOrigin>& origin);

// Drops the file's entry and its master; the record goes when it is left empty. True
// when nothing about the file is left (or there was nothing).
bool forget(const QString& path);

// Copies a file byte for byte (picturefiles::copyFile) and then its extras: the target
// gets the source's master, flag and QR origin, or none when the source has none. False when the
// file could not be copied; extras that cannot be copied are dropped for the target.
bool copyWithExtras(const QString& from, const QString& to);

// The file's SHA-256 in hex, as the record's entries hold it; empty for a file that is not
// a readable regular file within the picture loader's size limit.
QString fileHash(const QString& path);

// The record's design entry ("design": the design's own extras, read by designextras in
// velmo/design), or an empty object when the folder's record has none. The picture
// entries are not touched by it, nor it by them.
QJsonObject designEntry(const QString& folder);
// Replaces the folder record's design entry, keeping every picture entry; an empty entry
// removes it (and the record when nothing else is left). False when it could not be written.
bool recordDesign(const QString& folder, const QJsonObject& entry);

// Writes a card's background: the surface as the BMP the Windows program reads, then the
// master of a fitted background recorded beside it (or any old record of the file
// forgotten). Which write failed, if any.
enum class SurfaceSave { Saved, PictureFailed, RecordFailed };
SurfaceSave saveSurface(const BackgroundSurface& surface, const QString& path);

} // namespace picturemasters
