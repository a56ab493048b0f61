#include "WindowTest.h"

#include <QTest>

bool WindowTest::openWindow(bool show) {
    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    m_dialogs = dialogs.get();
    platform::installDialogs(std::move(dialogs));
    auto launcher = std::make_unique<platform::RecordingLauncher>();
    m_launcher = launcher.get();
    platform::installLauncher(std::move(launcher));
    m_form = std::make_unique<MainWindow>();
    if (!show)
        return true;
    m_form->show();
    return QTest::qWaitForWindowActive(m_form.get());
}

void WindowTest::closeWindow() {
    m_form.reset();
}
