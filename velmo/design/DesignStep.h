#pragma once

#include "CardDesign.h"

#include <QString>
#include <QUndoCommand>

#include <memory>

class DesignHistory;

// One step of the design's history: the whole design after it and the library name the
// window showed then. The design before it is the step before's (or the history's first
// state, DesignHistory::stateBefore), so a step holds one snapshot; only a step that
// follows a save which moved a path without a step keeps its own. Undo and redo put a
// state back through DesignHistory; neither runs a rule of the design again. The
// command's text is the step's name (StepName).
class DesignStep : public QUndoCommand {
public:
    // What lets the next step fold into this one: the same kind of change, to the same
    // item, in the same run (one stretch of typing, one press of a button).
    struct MergeKey {
        int kind = -1; // -1: never merges
        int index = 0;
        quint64 run = 0;
        bool operator==(const MergeKey&) const = default;
    };

    // The design and the name the window shows, as a step left them.
    struct State {
        CardDesign::Snapshot design;
        QString name;
    };

    // before: only when the step does not start where the step before it ended.
    DesignStep(DesignHistory& history, State after, std::unique_ptr<State> before, MergeKey key,
               const QString& text);

    void undo() override;
    void redo() override;
    int id() const override { return m_key.kind; }
    bool mergeWith(const QUndoCommand* other) override;

    const State& after() const { return m_after; }
    // Null when the step starts from the step before it.
    const State* ownBefore() const { return m_before.get(); }
    const MergeKey& key() const { return m_key; }

private:
    DesignHistory& m_history;
    State m_after;
    std::unique_ptr<State> m_before;
    MergeKey m_key;
    // The change is on the design already when the step is pushed.
    bool m_done = true;
};
