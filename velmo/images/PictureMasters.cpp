/*
 * Keeps Velmo's extras for picture files in a JSON record in each file's folder, keyed by bare
 * file name and valid only while the stored SHA-256 matches the file as it is now. Reading goes
 * readRecord, then currentEntry (the hash check), then openMaster, which applies the loader's
 * PNG-only head checks, and then the decodedmasters cache or a scaled load. Every writer reads the
 * whole record, changes one entry and hands it to writeRecord, which deletes the file once neither
 * pictures nor a design entry remain. Masters live beside the file as "<name>.velmo.png", and each
 * writer writes or removes the master before it touches the record.
 */
#include "PictureMasters.h"

#include "BackgroundSurface.h"
#include "DecodedMasters.h"
#include "PictureFiles.h"
#include "PictureLoader.h"
#include "SafeFiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace picturemasters {

namespace {

// The record's JSON keys; a record is read by these names and kept only when its version equals
// formatVersion.
const QString versionKey = QStringLiteral("version");
const QString picturesKey = QStringLiteral("pictures");
const QString hashKey = QStringLiteral("sha256");
const QString masterKey = QStringLiteral("master");
const QString fitKey = QStringLiteral("fit");
const QString qrKey = QStringLiteral("qr");
const QString designKey = QStringLiteral("design");

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

QString recordPath(const QString& folder) {
    return picturefiles::workingPath(folder, recordName());
}

// A name the record may give a master: a plain file name in the record's own folder.
bool isPlainName(const QString& name) {
    // A name read from the record is refused when it has a separator, is "." or "..", holds a NUL
    // or is the record's own name, so it cannot reach outside the folder. For example, "../x.png"
    // fails on '/'.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0)) &&
           name != recordName();
}

// The master the record names, open for reading when it is a plain file of the folder (a
// link is refused: the record may come from anywhere, and its master's bytes are copied
// into the per-user folder) and a PNG within the loader's limits.
bool openMaster(QFile& file, const QString& folder, const QString& name) {
    // Checks run in order: the name, then the open with links refused, then headAcceptable, which
    // leaves the file at its start for the caller to read.
    return isPlainName(name) &&
           safefiles::openRegular(file, picturefiles::workingPath(folder, name),
                                  safefiles::Links::Refuse) == safefiles::ReadOpen::Opened &&
           pictureloader::headAcceptable(file, pictureloader::Accept::PngOnly);
}

QString masterName(const QString& fileName) {
    // For example, "back.bmp" gives "back.bmp.velmo.png", so a master's name always follows from
    // its file's name.
    return fileName + QStringLiteral(".velmo.png");
}

// The file's SHA-256 in hex; empty when it is not a readable regular file or larger than
// any picture the loader takes, which no record can be about (hashing it would take
// minutes for nothing).
QString hashOf(const QString& path) {
    QFile file;
    if (safefiles::openRegular(file, path) != safefiles::ReadOpen::Opened ||
        file.size() > pictureloader::maxFileBytes)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads from the open file in pieces rather than loading it whole.
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// The folder's record, or an empty object when there is none of this version. The file
// comes from outside: its size is checked before it is read.
QJsonObject readRecord(const QString& folder) {
    QFile file;
    // Size is checked before reading, and the read is capped one byte past the limit, so a file
    // that grew in between is still caught below.
    if (safefiles::openRegular(file, recordPath(folder)) != safefiles::ReadOpen::Opened ||
        file.size() > maxRecordBytes)
        return {};
    const QByteArray bytes = file.read(maxRecordBytes + 1);
    if (bytes.size() > maxRecordBytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return {};
    QJsonObject record = document.object();
    // A missing or non-numeric version gives -1, which never equals formatVersion, so such a
    // record reads as empty.
    if (record.value(versionKey).toInt(-1) != formatVersion)
        return {};
    return record;
}

bool writeRecord(const QString& folder, QJsonObject record) {
    const QJsonObject pictures = record.value(picturesKey).toObject();
    const QString path = recordPath(folder);
    // With no picture or design entry left, the file is removed instead of written; an absent file
    // counts as success, and a dangling link is removed too.
    if (pictures.isEmpty() && record.value(designKey).toObject().isEmpty()) {
        const QFileInfo info(path);
        return !(info.exists() || info.isSymLink()) || QFile::remove(path);
    }
    // The version is put back each time, so a record rebuilt from an empty object is still
    // readable.
    record.insert(versionKey, formatVersion);
    return safefiles::writeFile(path, QJsonDocument(record).toJson(QJsonDocument::Indented));
}

// The entry for a file name when it names the file as it is now.
std::optional<QJsonObject> currentEntry(const QJsonObject& record, const QString& path) {
    const QJsonValue value = record.value(picturesKey).toObject().value(QFileInfo(path).fileName());
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject entry = value.toObject();
    const QString hash = entry.value(hashKey).toString();
    // An empty stored hash is rejected explicitly, because hashOf also returns empty on failure
    // and the two would otherwise match.
    if (hash.isEmpty() || hash != hashOf(path))
        return std::nullopt;
    return entry;
}

QByteArray encodePng(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // An empty result is what record treats as a failed encode.
    if (!writer.write(picture))
        return {};
    return bytes;
}

bool removeFile(const QString& path) {
    const QFileInfo info(path);
    // A link goes itself; QFile::remove never follows one.
    return !(info.exists() || info.isSymLink()) || QFile::remove(path);
}

} // namespace

Extras read(const QString& path, bool withMaster, const QSize& cover) {
    Extras extras;
    const QString folder = folderOf(path);
    // An unreadable record and a missing or stale entry both give default Extras with recorded
    // false.
    const QJsonObject record = readRecord(folder);
    if (record.isEmpty())
        return extras;
    const std::optional<QJsonObject> entry = currentEntry(record, path);
    if (!entry)
        return extras;
    extras.recorded = true;
    extras.fit = entry->value(fitKey).toBool(false);
    extras.qr = QrOrigin::fromJson(entry->value(qrKey));
    QFile master;
    if (withMaster && openMaster(master, folder, entry->value(masterKey).toString())) {
        QString key;
        // A cache hit skips decoding; on a miss the master is loaded as PNG only at the covering
        // size and handed to keep with the same key.
        extras.master = decodedmasters::find(master, cover, &key);
        if (extras.master.isNull()) {
            extras.master = pictureloader::load(master, pictureloader::Accept::PngOnly,
                                                pictureloader::Pixels::Compact, cover);
            decodedmasters::keep(master, cover, key, extras.master);
        }
    }
    return extras;
}

bool record(const QString& path, const QImage& master, bool fit) {
    // With no master and no fit flag there is nothing to record.
    if (master.isNull() && !fit)
        return forget(path);
    const QString hash = hashOf(path);
    if (hash.isEmpty())
        return false;
    const QString folder = folderOf(path);
    const QString fileName = QFileInfo(path).fileName();
    QJsonObject entry{{hashKey, hash}, {fitKey, fit}};
    // The master is written before the record names it; with no master, an older master file is
    // removed so none is left beside a masterless entry.
    if (!master.isNull()) {
        const QByteArray png = encodePng(master);
        if (png.isEmpty() ||
            !safefiles::writeFile(picturefiles::workingPath(folder, masterName(fileName)), png))
            return false;
        entry.insert(masterKey, masterName(fileName));
    } else if (!removeFile(picturefiles::workingPath(folder, masterName(fileName)))) {
        return false;
    }
    QJsonObject record = readRecord(folder);
    QJsonObject pictures = record.value(picturesKey).toObject();
    // insert replaces the old entry whole, its qr included.
    pictures.insert(fileName, entry);
    record.insert(picturesKey, pictures);
    return writeRecord(folder, record);
}

bool recordQr(const QString& path, const std::optional<QrOrigin>& origin) {
    const QString folder = folderOf(path);
    QJsonObject record = readRecord(folder);
    // What the record says of an older file under this name is no longer true.
    std::optional<QJsonObject> entry = currentEntry(record, path);
    if (!entry) {
        if (!origin)
            return forget(path);
        // A new entry starts from the current hash with fit false, and any master left from an
        // older file under this name is removed first.
        const QString hash = hashOf(path);
        if (hash.isEmpty() ||
            !removeFile(picturefiles::workingPath(folder, masterName(QFileInfo(path).fileName()))))
            return false;
        entry = QJsonObject{{hashKey, hash}, {fitKey, false}};
    }
    if (origin)
        entry->insert(qrKey, origin->toJson());
    else
        entry->remove(qrKey);
    // An entry left with no fit, master or qr is dropped rather than written. For example,
    // clearing the qr of an entry with fit false and no master forgets it.
    if (!entry->value(fitKey).toBool() && !entry->contains(masterKey) && !entry->contains(qrKey))
        return forget(path);
    QJsonObject pictures = record.value(picturesKey).toObject();
    pictures.insert(QFileInfo(path).fileName(), *entry);
    record.insert(picturesKey, pictures);
    return writeRecord(folder, record);
}

bool forget(const QString& path) {
    const QString folder = folderOf(path);
    const QString fileName = QFileInfo(path).fileName();
    // The master goes first; if it cannot be removed, the entry stays and false is returned.
    if (!removeFile(picturefiles::workingPath(folder, masterName(fileName))))
        return false;
    QJsonObject record = readRecord(folder);
    QJsonObject pictures = record.value(picturesKey).toObject();
    if (!pictures.contains(fileName))
        return true;
    pictures.remove(fileName);
    record.insert(picturesKey, pictures);
    return writeRecord(folder, record);
}

bool copyWithExtras(const QString& from, const QString& to) {
    // Copying a file onto itself leaves its extras as they are.
    if (QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
        return picturefiles::copyFile(from, to);
    const QString sourceFolder = folderOf(from);
    const std::optional<QJsonObject> entry = currentEntry(readRecord(sourceFolder), from);
    if (!picturefiles::copyFile(from, to))
        return false;
    if (!entry) {
        // The source has no current extras, so any the target had are forgotten; forget's result
        // is ignored because the copy itself succeeded.
        forget(to);
        return true;
    }
    // The master's bytes are copied as they are: no decoding, no encoding.
    const QString targetFolder = folderOf(to);
    const QString targetName = QFileInfo(to).fileName();
    // The source's hash fits the target because its bytes were copied unchanged.
    QJsonObject copied{{hashKey, entry->value(hashKey)}, {fitKey, entry->value(fitKey).toBool()}};
    // The QR origin is parsed and written again, so only one QrOrigin can read carries over.
    if (const std::optional<QrOrigin> qr = QrOrigin::fromJson(entry->value(qrKey)))
        copied.insert(qrKey, qr->toJson());
    if (const QString master = entry->value(masterKey).toString(); isPlainName(master)) {
        const QString target = picturefiles::workingPath(targetFolder, masterName(targetName));
        QFile source;
        // The master passes the same checks as on reading; if it fails or cannot be copied, the
        // target gets no extras, and the copy still counts as a success.
        if (!openMaster(source, sourceFolder, master) || !picturefiles::copyFile(source, target)) {
            forget(to);
            return true;
        }
        copied.insert(masterKey, masterName(targetName));
    }
    QJsonObject record = readRecord(targetFolder);
    QJsonObject pictures = record.value(picturesKey).toObject();
    pictures.insert(targetName, copied);
    record.insert(picturesKey, pictures);
    // If the record cannot be written, the target's extras are forgotten.
    if (!writeRecord(targetFolder, record))
        forget(to);
    return true;
}

QString fileHash(const QString& path) {
    return hashOf(path);
}

QJsonObject designEntry(const QString& folder) {
    return readRecord(folder).value(designKey).toObject();
}

bool recordDesign(const QString& folder, const QJsonObject& entry) {
    QJsonObject record = readRecord(folder);
    // An empty entry with no design key already present leaves the record file untouched.
    if (entry.isEmpty() && !record.contains(designKey))
        return true;
    if (entry.isEmpty())
        record.remove(designKey);
    else
        record.insert(designKey, entry);
    return writeRecord(folder, record);
}

SurfaceSave saveSurface(const BackgroundSurface& surface, const QString& path) {
    if (!surface.saveBmp(path))
        return SurfaceSave::PictureFailed;
    const bool recorded =
        surface.usesMaster() ? record(path, surface.master(), true) : forget(path);
    return recorded ? SurfaceSave::Saved : SurfaceSave::RecordFailed;
}

} // namespace picturemasters
