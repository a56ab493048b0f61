#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace platform {

// Starting other programs and opening documents with the desktop's handler.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a file or an address with the program the desktop associates with it; opened
    // runs on the event loop with whether that program could be started (false: no
    // browser, no handler, or the desktop's opener failed).
    virtual void openUrl(const QUrl& url, std::function<void(bool opened)> opened) = 0;
    // Starts a program in a working folder (empty: Velmo's own) and goes on at once.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) = 0;
    // Starts a program and goes on at once; finished runs on the event loop once the
    // program has ended (with -1 when it could not be started).
    virtual void start(const QString& program, const QStringList& arguments,
                       std::function<void(int exitCode)> finished) = 0;
};

Launcher& launcher();
void installLauncher(std::unique_ptr<Launcher> launcher);

} // namespace platform
