#pragma once

#include "Dialogs.h"

namespace platform {

// Real dialogs. Under the offscreen platform no box can be shown: each message is
// written to standard error as one line "title: text" and a question takes its default.
class QtDialogs : public Dialogs {
public:
    static bool headless();

protected:
    Answer showMessage(const MessageRequest& request) override;
    std::optional<QString> showFileDialog(const FileRequest& request) override;
    std::optional<QColor> showColourDialog(const QColor& initial) override;
};

} // namespace platform
