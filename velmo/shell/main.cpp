#include "CommandFaces.h"
#include "Folders.h"
#include "FontAliases.h"
#include "HandOver.h"
#include "MainWindow.h"
#include "StartUp.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QLockFile>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int startLockWaitMs = 15000;
}

int main(int argc, char** argv) {
    TerminationSignals::install();
    // The aliases for the Windows font names must be in fontconfig before Qt reads it.
    fontaliases::load(folders::programFolderOf(argc > 0 ? argv[0] : nullptr));
    QApplication app(argc, argv);
    QApplication::setWindowIcon(commandfaces::programIcon());
    // One Velmo per user: a second start hands its files to the running one and ends,
    // before it could touch the socket or the resume state. Two starts at the same
    // instant would both find nobody listening, so the look and the listening (made by
    // the window) happen under one lock; a start that cannot have it in time goes on.
    QLockFile startLock(HandOver::userSocketPath() + QStringLiteral(".lock"));
    static_cast<void>(startLock.tryLock(startLockWaitMs));
    const HandOver::Delivery delivery =
        HandOver::handToRunningInstance(QCoreApplication::arguments().mid(1));
    if (delivery.running) {
        // Files the running window never got must not look opened.
        if (delivery.missing == 0)
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(HandOver::missingMessage(delivery)));
        return 1;
    }
    startup::loadQtTranslations();
    startup::useProgramFont();
    MainWindow window;
    startLock.unlock();
    new TerminationSignals(window);
    window.show();
    // Files named at the start open as the ones a later start hands over.
    const QStringList files = QCoreApplication::arguments().mid(1);
    if (!files.isEmpty())
        window.handOver().openHandedFiles(files);
    if (qEnvironmentVariableIsSet("VELMO_REPORT_SHOWN")) {
        // For the start-up benchmark: say when the first frame has been handled.
        QTimer::singleShot(0, &window, [] {
            std::puts("shown");
            std::fflush(stdout);
        });
    }
    return app.exec();
}
