#pragma once

#include "CardDesign.h"

#include <QString>
#include <QUndoCommand>

class DesignHistory;

// One step of the design's history: the whole design before and after it, and the
// library name the window showed then. Undo and redo put a snapshot back through
// DesignHistory; neither runs a rule of the design again.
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

    DesignStep(DesignHistory& history, CardDesign::Snapshot before, CardDesign::Snapshot after,
               QString nameBefore, QString nameAfter, MergeKey key);

    void undo() override;
    void redo() override;
    int id() const override { return m_key.kind; }
    bool mergeWith(const QUndoCommand* other) override;

    const CardDesign::Snapshot& before() const { return m_before; }
    const CardDesign::Snapshot& after() const { return m_after; }
    const QString& nameBefore() const { return m_nameBefore; }
    const QString& nameAfter() const { return m_nameAfter; }
    const MergeKey& key() const { return m_key; }

private:
    DesignHistory& m_history;
    CardDesign::Snapshot m_before;
    CardDesign::Snapshot m_after;
    QString m_nameBefore;
    QString m_nameAfter;
    MergeKey m_key;
    // The change is on the design already when the step is pushed.
    bool m_done = true;
};
