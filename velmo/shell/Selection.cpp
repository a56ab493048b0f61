/*
 * Holds the selected item index in the shared WindowState and announces every selection through
 * changed().
 */
#include "Selection.h"

#include "WindowState.h"

Selection::Selection(WindowState& state, QObject* parent)
    : QObject(parent)
    , m_state(state) {}

int Selection::item() const {
    return m_state.selectedItem;
}

void Selection::select(int index) {
    m_state.selectedItem = std::int16_t(index);
    Q_EMIT changed(index);
}
