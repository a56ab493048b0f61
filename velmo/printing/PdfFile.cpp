#include "PdfFile.h"

#include "SafeFiles.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace pdffile {

void setUp(QPdfWriter& writer, const QPageSize& page, QPageLayout::Orientation orientation,
           const QString& title) {
    writer.setResolution(1200);
    writer.setPageSize(page);
    writer.setPageOrientation(orientation);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!title.isEmpty())
        writer.setTitle(title);
}

bool write(const QString& path, const QPageSize& page, QPageLayout::Orientation orientation,
           const QString& title, const std::function<bool(QPdfWriter&)>& render) {
    if (!safefiles::isWritableTarget(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        // The writer finishes the file when it goes, before the commit.
        QPdfWriter writer(&file);
        setUp(writer, page, orientation, title);
        if (!render(writer)) {
            file.cancelWriting();
            return false;
        }
    }
    return safefiles::commitChecked(file);
}

} // namespace pdffile
