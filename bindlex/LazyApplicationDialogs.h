#pragma once

#include "Dialogs.h"

#include <QApplication>

#include <memory>

// Bindlex's dialogs: the application object, with its window system connection, is made
// only when the first message is shown on a screen, so a run that shows none stays light.
class LazyApplicationDialogs : public platform::Dialogs {
public:
    explicit LazyApplicationDialogs(char* programName);
    ~LazyApplicationDialogs() override;

protected:
    platform::Answer showMessage(const platform::MessageRequest& request) override;
    std::optional<QString> showFileDialog(const platform::FileRequest& request) override;
    std::optional<QColor> showColourDialog(const QColor& initial) override;

private:
    void ensureApplication();

    // Only the program name goes to the application: the paths on the command line are
    // Bindlex's, not options for the toolkit.
    int m_argc = 1;
    char* m_argv[2];
    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<platform::Dialogs> m_dialogs;
};
