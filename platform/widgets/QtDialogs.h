#pragma once

#include "Dialogs.h"

namespace platform {

// Real dialogs. Under the offscreen platform no box can be shown: each message is
// written to standard error as one line "title: text" and a question takes its default.
class QtDialogs : public Dialogs {
public:
    Answer message(const MessageRequest& request) override;
    std::optional<QString> chooseFile(const FileRequest& request) override;
    std::optional<QColor> chooseColour(const QColor& initial) override;

    static bool headless();
};

} // namespace platform
