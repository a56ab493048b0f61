/*
 * Keeps the id of the sheet chosen last in a one-line text file. read accepts only a file no
 * larger than an id and its line end, holding a valid id. write stores the id as Latin-1 followed
 * by LF.
 */
#include "SheetChoiceFile.h"

#include "SafeFiles.h"
#include "SheetPresets.h"

#include <QFile>

namespace {

// An id and a line end (CR LF at most).
constexpr qint64 maxBytes = SheetPresets::maxIdLength + 2;

} // namespace

QString SheetChoiceFile::path(const QString& userFolder) {
    return userFolder + QStringLiteral("/velmo-sheet.txt");
}

QString SheetChoiceFile::read(const QString& path) {
    QFile file;
    if (safefiles::openRegular(file, path) != safefiles::ReadOpen::Opened || file.size() > maxBytes)
        return {};
    // Surrounding whitespace is trimmed, so a CR LF or LF ending does not affect the id check.
    const QString text = QString::fromLatin1(file.read(maxBytes + 1)).trimmed();
    return SheetPresets::isId(text) ? text : QString();
}

bool SheetChoiceFile::write(const QString& path, const QString& id) {
    return safefiles::writeFile(path, id.toLatin1() + '\n');
}
