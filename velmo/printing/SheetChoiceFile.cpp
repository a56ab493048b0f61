#include "SheetChoiceFile.h"

#include "SafeFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// An id (SheetPresets' rule, at most 64 characters) and a line end.
constexpr qint64 maxBytes = 66;

} // namespace

QString SheetChoiceFile::path(const QString& userFolder) {
    return userFolder + QStringLiteral("/velmo-sheet.txt");
}

QString SheetChoiceFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return {};
    const QString text = QString::fromLatin1(file.read(maxBytes + 1)).trimmed();
    static const QRegularExpression idForm(QStringLiteral("^[a-z0-9][a-z0-9-]{0,63}$"));
    return idForm.match(text).hasMatch() ? text : QString();
}

bool SheetChoiceFile::write(const QString& path, const QString& id) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = id.toLatin1() + '\n';
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return safefiles::commitChecked(file);
}
