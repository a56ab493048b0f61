#pragma once

#include <QObject>

struct WindowState;

// The selected text item: the window's, not the design's. The style bar, the selection
// indicators and the selected label follow changed(); the handlers that edit "the selected
// item" read item(). The index lives in WindowState::selectedItem, which only select()
// writes.
class Selection : public QObject {
    Q_OBJECT

public:
    Selection(WindowState& state, QObject* parent);

    int item() const;
    // Selects an item and emits changed(), also for the item already selected (its field
    // took the focus again): the views then show that item again, the indicators included,
    // which may have been showing a picture being placed.
    void select(int index);

Q_SIGNALS:
    void changed(int item);

private:
    WindowState& m_state;
};
