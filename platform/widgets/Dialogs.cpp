/*
 * Each public call holds an OpenDialogs marker while the virtual show method runs, so the count
 * stays raised throughout the dialog's event loop.
 */
#include "Dialogs.h"

#include "OpenDialogs.h"

namespace platform {

Answer Dialogs::message(const MessageRequest& request) {
    const OpenDialogs::Marker open;
    return showMessage(request);
}

std::optional<QString> Dialogs::chooseFile(const FileRequest& request) {
    const OpenDialogs::Marker open;
    return showFileDialog(request);
}

std::optional<QColor> Dialogs::chooseColour(const QColor& initial) {
    const OpenDialogs::Marker open;
    return showColourDialog(initial);
}

} // namespace platform
