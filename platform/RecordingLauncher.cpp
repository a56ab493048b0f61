/*
 * A Launcher for tests that records every request in public vectors and answers at once, without
 * the event loop, unless runPrograms hands start() to a real QtLauncher.
 */
#include "RecordingLauncher.h"

#include "QtLauncher.h"

namespace platform {

void RecordingLauncher::openUrl(const QUrl& url, std::function<void(bool opened)> opened) {
    urls.push_back(url);
    // The callback runs synchronously with the configured urlsOpen, unlike QtLauncher's queued
    // answer.
    if (opened)
        opened(urlsOpen);
}

bool RecordingLauncher::startDetached(const QString& program, const QStringList& arguments,
                                      const QString& workingFolder) {
    starts.push_back({program, arguments, true, workingFolder});
    return true;
}

void RecordingLauncher::start(const QString& program, const QStringList& arguments,
                              std::function<void(int exitCode)> finished) {
    starts.push_back({program, arguments, false, {}});
    if (runPrograms) {
        // The temporary QtLauncher may go away at once, because its start() keeps the process
        // alive under the application object.
        QtLauncher().start(program, arguments, std::move(finished));
        return;
    }
    if (finished)
        finished(0);
}

} // namespace platform
