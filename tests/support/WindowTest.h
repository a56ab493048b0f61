#pragma once

#include "MainWindow.h"
#include "RecordingLauncher.h"
#include "ScriptedDialogs.h"

class PrintDialog;

#include <QObject>
#include <QString>

#include <functional>

#include <memory>

// Base of the tests that drive the main window: fresh scripted dialogs and a recording
// launcher for every window, so a test answers the questions and reads what was asked.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    // Makes the window; shows it and waits until it is active unless told not to.
    bool openWindow(bool show = true);
    void closeWindow();

    std::unique_ptr<MainWindow> m_form;
    platform::ScriptedDialogs* m_dialogs = nullptr;
    platform::RecordingLauncher* m_launcher = nullptr;
};

// Clicks the print dialog's button of that objectName as soon as the dialog is up: call it
// before the click that opens the dialog, whose modal loop then runs the click.
void pressInPrintDialog(QObject* context, const QString& button);

// Runs steps in the print dialog as soon as it is up, the same way. A dialog the steps
// leave open (a check failed and returned early) is cancelled, so no test waits for ever.
void inPrintDialog(QObject* context, std::function<void(PrintDialog&)> steps);
