#include "PrintSettingsFile.h"

#include "Cp932Codec.h"
#include "SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QString PrintSettingsFile::path(const QString& userFolder, const QString& programFile) {
    return userFolder + QStringLiteral("/oxprt") + QFileInfo(programFile).completeBaseName();
}

PrintSettingsFile::Contents PrintSettingsFile::read(const QString& path) {
    Contents contents;
    QFile file;
    if (safefiles::openRegular(file, path) != safefiles::ReadOpen::Opened)
        return contents;
    // Only the first two lines matter; a huge file is not read whole.
    const QString text = Cp932Codec::decode(file.read(qint64(64) * 1024));
    if (text.isEmpty())
        return contents;
    // CR LF is tried before a lone CR or LF, so it splits as one line end. For example,
    // "P\r\n0\r\n\r\n\r\n\r\n" gives "P", "0", three empty lines and a trailing empty string.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A line end closes a line; it does not open another.
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        lines.removeLast();
    if (lines.size() > 0)
        contents.printer = lines.at(0);
    if (lines.size() > 1)
        contents.paperCode = lines.at(1);
    return contents;
}

bool PrintSettingsFile::write(const QString& path, const QString& printer,
                              const QString& paperCode) {
    const QString text =
        printer + QStringLiteral("\r\n") + paperCode + QStringLiteral("\r\n\r\n\r\n\r\n");
    return safefiles::writeFile(path, Cp932Codec::encode(text));
}
