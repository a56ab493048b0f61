#pragma once

#include "Launcher.h"

#include <vector>

namespace platform {

// Launcher for tests: records every request. Programs given to start() are really run
// when runPrograms is set (so a test can drive Bindlex), otherwise they count as ended
// with exit code 0.
class RecordingLauncher : public Launcher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        bool detached = false;
        QString workingFolder;
    };

    void openUrl(const QUrl& url, std::function<void(bool opened)> opened) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override;
    void start(const QString& program, const QStringList& arguments,
               std::function<void(int exitCode)> finished) override;

    bool runPrograms = false;
    // Whether openUrl finds a program to open with.
    bool urlsOpen = true;
    std::vector<QUrl> urls;
    std::vector<Start> starts;
};

} // namespace platform
