#pragma once

#include <QString>

class QMimeData;

// What a drop from a file manager carries.
namespace droppedfiles {

// The first local file of a drop, or an empty text when it carries none.
QString firstLocalFile(const QMimeData* mime);

} // namespace droppedfiles
