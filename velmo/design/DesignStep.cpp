#include "DesignStep.h"

#include "DesignHistory.h"

DesignStep::DesignStep(DesignHistory& history, CardDesign::Snapshot before,
                       CardDesign::Snapshot after, QString nameBefore, QString nameAfter,
                       MergeKey key)
    : m_history(history)
    , m_before(std::move(before))
    , m_after(std::move(after))
    , m_nameBefore(std::move(nameBefore))
    , m_nameAfter(std::move(nameAfter))
    , m_key(key) {}

void DesignStep::undo() {
    m_history.putBack(m_before, m_nameBefore);
}

void DesignStep::redo() {
    if (m_done) {
        m_done = false;
        return;
    }
    m_history.putBack(m_after, m_nameAfter);
}

bool DesignStep::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const DesignStep*>(other);
    if (m_key.kind < 0 || !(next->m_key == m_key))
        return false;
    m_after = next->m_after;
    m_nameAfter = next->m_nameAfter;
    // Typed back to where it started: no step at all.
    setObsolete(m_after.sameAs(m_before) && m_nameAfter == m_nameBefore);
    return true;
}
