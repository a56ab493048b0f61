#include "Folders.h"
#include "FontAliases.h"
#include "Form1.h"
#include "HandOver.h"
#include "StartUp.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    TerminationSignals::install();
    // The aliases for the Windows font names must be in fontconfig before Qt reads it.
    fontaliases::load(folders::programFolderOf(argc > 0 ? argv[0] : nullptr));
    QApplication app(argc, argv);
    // One Velmo per user: a second start hands its files to the running one and ends,
    // before it could touch the socket or the resume state.
    if (HandOver::handToRunningInstance(QCoreApplication::arguments().mid(1)))
        return 0;
    startup::loadQtTranslations();
    QApplication::setFont(QFont(fontaliases::defaultFamily(), 9));
    Form1 window;
    new TerminationSignals(window);
    window.show();
    if (qEnvironmentVariableIsSet("VELMO_REPORT_SHOWN")) {
        // For the start-up benchmark: say when the first frame has been handled.
        QTimer::singleShot(0, &window, [] {
            std::puts("shown");
            std::fflush(stdout);
        });
    }
    return app.exec();
}
