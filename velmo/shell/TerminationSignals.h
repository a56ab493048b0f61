#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// SIGTERM and SIGINT close the main window the ordinary way, so a session or a user
// ending the program keeps the design like a click on the close box would. The handler
// only writes a byte into a pipe; the window is closed from the event loop.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Catches the signals from here on, first thing in main: one that comes while the
    // window is still being made waits in the pipe until the event loop runs.
    static bool install();

    // Closes the window on a signal; one instance per program, after install().
    explicit TerminationSignals(QWidget& window);
    ~TerminationSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }
    // Whether a signal has asked the program to end: nobody may be there to answer a box.
    static bool received();

private:
    void onSignal();

    QWidget& m_window;
    QSocketNotifier* m_notifier = nullptr;
};
