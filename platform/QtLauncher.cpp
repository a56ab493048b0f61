/*
 * Supplies the process-wide Launcher and the default QProcess implementation. launcher() creates a
 * QtLauncher on first use unless installLauncher has already put another one in place. A later
 * installLauncher replaces the current launcher and destroys the previous one. openUrl goes
 * through start with xdg-open when that program can be found, so the exit code decides success.
 * start reports through its callback once, either on finishing or on failing to start.
 */
#include "QtLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

std::unique_ptr<Launcher>& current() {
    static std::unique_ptr<Launcher> instance;
    return instance;
}

} // namespace

Launcher& launcher() {
    // The returned reference stays valid only until the next installLauncher, which destroys the
    // old launcher.
    if (!current())
        current() = std::make_unique<QtLauncher>();
    return *current();
}

void installLauncher(std::unique_ptr<Launcher> launcher) {
    current() = std::move(launcher);
}

void QtLauncher::openUrl(const QUrl& url, std::function<void(bool opened)> opened) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Without xdg-open, Qt's opener is used. Its result is queued on the application object,
        // so the callback runs on the event loop and never inside openUrl.
        const bool started = QDesktopServices::openUrl(url);
        if (opened)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [opened, started] { opened(started); },
                Qt::QueuedConnection);
        return;
    }
    // xdg-open ends with 2 (no such file), 3 (no program for it) or 4 (the program
    // failed); it may also hand over to the program it starts, whose own ending is no
    // failure of the opening.
    start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)},
          [opened](int exitCode) {
              if (opened)
                  opened(exitCode != -1 && (exitCode < 2 || exitCode > 4));
          });
}

bool QtLauncher::startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

void QtLauncher::start(const QString& program, const QStringList& arguments,
                       std::function<void(int exitCode)> finished) {
    // The process is parented to the application object so it outlives this call; whichever
    // handler reports deletes it with deleteLater.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process,
                     [process, finished](int exitCode, QProcess::ExitStatus status) {
                         if (finished)
                             finished(status == QProcess::NormalExit ? exitCode : -1);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, finished](QProcess::ProcessError error) {
                         // Other errors, such as a crash, are followed by finished and reported
                         // there; a failed start emits no finished, so it is reported here.
                         if (error != QProcess::FailedToStart)
                             return;
                         if (finished)
                             finished(-1);
                         process->deleteLater();
                     });
    process->start(program, arguments);
}

} // namespace platform
