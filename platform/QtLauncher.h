#pragma once

#include "Launcher.h"

namespace platform {

// Launcher on QProcess, and xdg-open for documents: QDesktopServices starts xdg-open and
// reports success whatever xdg-open then finds, so a desktop without a browser would
// leave the user with nothing happening.
class QtLauncher : public Launcher {
public:
    void openUrl(const QUrl& url, std::function<void(bool opened)> opened) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override;
    void start(const QString& program, const QStringList& arguments,
               std::function<void(int exitCode)> finished) override;
};

} // namespace platform
