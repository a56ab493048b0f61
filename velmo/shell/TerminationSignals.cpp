/*
 * Turns SIGTERM and SIGINT into a window close run from the event loop. install makes a
 * nonblocking socket pair and sets a handler that writes one byte into one end. The object's
 * notifier reads the other end, drains it and closes the window. The destructor puts the default
 * handlers back and closes both ends.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes into end 0 and the notifier reads end 1; -1 in both means nothing is
// installed.
int pipeEnds[2] = {-1, -1};
bool signalReceived = false;

void onTerminate(int) {
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = 1;
    // Nothing else is safe in a signal handler; a full pipe already has a wake-up in it.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

} // namespace

bool TerminationSignals::install() {
    // A second call keeps the pair and the handlers already in place.
    if (pipeEnds[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

TerminationSignals::TerminationSignals(QWidget& window)
    : QObject(&window)
    , m_window(window) {
    if (!install())
        return;
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

bool TerminationSignals::received() {
    return signalReceived;
}

void TerminationSignals::onSignal() {
    signalReceived = true;
    char bytes[16];
    // The socket is nonblocking, so the loop ends once it is empty; several signals leave several
    // bytes, all drained for one close.
    while (::read(pipeEnds[1], bytes, sizeof bytes) > 0) {
    }
    m_window.close();
}
