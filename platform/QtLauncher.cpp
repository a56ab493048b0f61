#include "QtLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>

namespace platform {

namespace {

std::unique_ptr<Launcher>& current() {
    static std::unique_ptr<Launcher> instance;
    return instance;
}

} // namespace

Launcher& launcher() {
    if (!current())
        current() = std::make_unique<QtLauncher>();
    return *current();
}

void installLauncher(std::unique_ptr<Launcher> launcher) {
    current() = std::move(launcher);
}

bool QtLauncher::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool QtLauncher::startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

void QtLauncher::start(const QString& program, const QStringList& arguments,
                       std::function<void(int exitCode)> finished) {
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
                         if (error != QProcess::FailedToStart)
                             return;
                         if (finished)
                             finished(-1);
                         process->deleteLater();
                     });
    process->start(program, arguments);
}

} // namespace platform
