#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPageSize;
class QPdfWriter;

// The PDF files Velmo writes share one form: 1200 dpi, the whole page drawable (no
// margins), and a file replaced only once it is complete.
namespace pdffile {

// Sets a writer to that form on the page given; an empty title writes none.
void setUp(QPdfWriter& writer, const QPageSize& page, QPageLayout::Orientation orientation,
           const QString& title = {});

// Writes path through render, which draws on the writer set up as above and says whether
// it could. Only a regular file or a new name is written (a FIFO or a device named as the
// output would otherwise be replaced by a plain file); the old file stays on any failure.
bool write(const QString& path, const QPageSize& page, QPageLayout::Orientation orientation,
           const QString& title, const std::function<bool(QPdfWriter&)>& render);

} // namespace pdffile
