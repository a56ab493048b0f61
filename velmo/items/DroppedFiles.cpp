/*
 * Gives the path of the first local file among a drop's URLs, skipping web and other non-local
 * links.
 */
#include "DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

namespace droppedfiles {

QString firstLocalFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace droppedfiles
