#include "WindowTest.h"

#include "PrintDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

void pressInPrintDialog(QObject* context, const QString& button) {
    QTimer::singleShot(0, context, [context, button] {
        auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, context,
                               [context, button] { pressInPrintDialog(context, button); });
            return;
        }
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

void inPrintDialog(QObject* context, std::function<void(PrintDialog&)> steps) {
    QTimer::singleShot(0, context, [context, steps = std::move(steps)] {
        auto* dialog = qobject_cast<PrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, context, [context, steps] { inPrintDialog(context, steps); });
            return;
        }
        steps(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
