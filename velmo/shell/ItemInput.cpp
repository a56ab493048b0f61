/*
 * A line edit that reports its item's index each time it gains focus.
 */
#include "ItemInput.h"

ItemInput::ItemInput(int index, QWidget* parent)
    : QLineEdit(parent)
    , m_index(index) {}

void ItemInput::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    Q_EMIT focused(m_index);
}
