#pragma once

#include <QObject>

namespace platform {

// How many messages and dialogs asked through dialogs() are open now. A caller waits in
// the dialog's event loop, so work that arrives from outside meanwhile (a design handed
// over by a second start) must wait until the last one is closed and its caller is done.
class OpenDialogs : public QObject {
    Q_OBJECT

public:
    static OpenDialogs& instance();

    bool any() const { return m_open > 0; }

    // Marks one dialog open for its lifetime.
    class Marker {
    public:
        Marker();
        ~Marker();
        Marker(const Marker&) = delete;
        Marker& operator=(const Marker&) = delete;
    };

Q_SIGNALS:
    // The last open dialog has just closed; its caller has not yet gone on.
    void allClosed();

private:
    int m_open = 0;
};

} // namespace platform
