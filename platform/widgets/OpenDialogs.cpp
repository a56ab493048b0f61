/*
 * Keeps one process-wide count: each Marker raises it when made and lowers it when destroyed,
 * emitting allClosed as it returns to zero.
 */
#include "OpenDialogs.h"

namespace platform {

OpenDialogs& OpenDialogs::instance() {
    static OpenDialogs openDialogs;
    return openDialogs;
}

OpenDialogs::Marker::Marker() {
    ++instance().m_open;
}

OpenDialogs::Marker::~Marker() {
    OpenDialogs& open = instance();
    if (--open.m_open == 0)
        Q_EMIT open.allClosed();
}

} // namespace platform
