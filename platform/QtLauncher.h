#pragma once

#include "Launcher.h"

namespace platform {

// Launcher on QDesktopServices and QProcess.
class QtLauncher : public Launcher {
public:
    bool openUrl(const QUrl& url) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override;
    void start(const QString& program, const QStringList& arguments,
               std::function<void(int exitCode)> finished) override;
};

} // namespace platform
