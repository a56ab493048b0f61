/*
 * Showing is a counting guard on the shared depth, so nested scopes stack and isShowing holds
 * until the outermost ends.
 */
#include "DesignViews.h"

#include "WindowState.h"

DesignViews::DesignViews(WindowState& state)
    : m_state(state) {}

DesignViews::Showing::Showing(const DesignViews& views)
    : m_state(views.m_state) {
    ++m_state.suppressStyleEvents;
}

DesignViews::Showing::~Showing() {
    --m_state.suppressStyleEvents;
}

bool DesignViews::isShowing() const {
    return m_state.suppressStyleEvents != 0;
}
