#include "DesignStep.h"

#include "DesignHistory.h"

DesignStep::DesignStep(DesignHistory& history, State after, std::unique_ptr<State> before,
                       MergeKey key, const QString& text)
    : m_history(history)
    , m_after(std::move(after))
    , m_before(std::move(before))
    , m_key(key) {
    setText(text);
}

void DesignStep::undo() {
    m_history.putBack(m_history.stateBefore(*this));
}

void DesignStep::redo() {
    if (m_done) {
        m_done = false;
        return;
    }
    m_history.putBack(m_after);
}

bool DesignStep::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const DesignStep*>(other);
    // A step after a save starts elsewhere: it stands alone.
    if (m_key.kind < 0 || !(next->m_key == m_key) || next->m_before)
        return false;
    m_after = next->m_after;
    m_history.noteMerged();
    // Typed back to where it started: no step at all.
    const State& before = m_history.stateBefore(*this);
    setObsolete(m_after.design.sameAs(before.design) && m_after.name == before.name);
    return true;
}
