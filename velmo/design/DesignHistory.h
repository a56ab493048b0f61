#pragma once

#include "CardDesign.h"
#include "DesignStep.h"
#include "StepName.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <memory>
#include <optional>

// The design's undo history. Every change the user makes becomes one step on a
// QUndoStack: a snapshot of the whole design after it (DesignStep), the design before
// it being the step before's, or the history's first state for the oldest step. The
// design's own rules run once, when the change is made; undo and redo only put the
// snapshots back, so a card-size change comes back with the places it had before.
// Each step carries its name (StepName), given by the control that made it.
//
// Steps close by themselves: the changes made while one event is handled (a click, a
// key, a timer tick) are one step, committed when control is back in the event loop.
// A command that spans more than one event (it asks a question or for a file) opens a
// Step for its whole length. Changes that are no step of the user's (saving moves a
// picture path, the resume state read at start-up) are absorbed.
//
// The history also knows the design's library name, which open and new card change
// with the design and saving sets, and whether the design changed since it was last
// saved or opened (the stack's clean state).
class DesignHistory : public QObject {
    Q_OBJECT

public:
    // Kinds of change whose consecutive steps fold into one.
    enum class Merge {
        None = -1,
        // One stretch of typing in one field (index: the item, or 100 + a paper field).
        Typing = 1,
        // One press of a position button or key, its repeats included (index: the item).
        HeldNudge = 2,
        // One drag of the one-point image, from press to drop.
        ImageDrag = 3,
    };

    // The bound on memory: at most this many steps, and the pictures and drawing
    // surfaces only the history still holds (those the design has now are free) within
    // this many bytes; beyond either, the oldest steps go.
    static constexpr int undoLimit = 1000;
    static constexpr qint64 pictureBudgetBytes = qint64(128) << 20;
    // Typing keys of the paper fields: this plus the field; of the font size box: this
    // plus the item.
    static constexpr int paperFieldIndex = 100;
    static constexpr int fontSizeIndex = 200;

    explicit DesignHistory(CardDesign& design, QObject* parent = nullptr);
    ~DesignHistory() override;

    QUndoStack& stack() { return *m_stack; }
    const QUndoStack& stack() const { return *m_stack; }

    // Holds the changes made while it lives together as one step (nested Steps are
    // part of the outermost one). The first name given while it lives names the step:
    // a command's own name comes before what its parts say.
    class Step {
    public:
        explicit Step(DesignHistory& history);
        Step(DesignHistory& history, StepName name);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        DesignHistory& m_history;
    };

    // The changes up to the next commit may fold into the step before when it has the
    // same key, and are named name. Ignored inside a Step, which is one step whatever it
    // holds (the name counts there as nameNext's).
    void mergeNext(Merge kind, int index, StepName name);
    // The changes up to the next commit are named name. Inside a Step it counts only
    // when the step has no name yet; ignored while a step is put back.
    void nameNext(StepName name);
    // The next change starts a step of its own (a new press of a button).
    void breakMerge();

    // The changes made since the last step become one now.
    void commit();
    // The changes made since the last step are kept but are no step.
    void absorb();
    // Starts the history afresh from the design as it is (no step, saved state).
    void clear();

    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // The names of the steps an undo and a redo would take; empty for none.
    QString undoName() const;
    QString redoName() const;
    // While a step is put back: views that follow the design must not change it.
    bool isRestoring() const { return m_restoring; }

    // The name of the design last opened or saved from the library; empty for none.
    const QString& name() const { return m_name; }
    // The design was saved under name: what the save changed is no step, and the
    // design counts as unmodified.
    void markSaved(const QString& name);
    // The design now on screen came from the library under name (empty: it has none,
    // as after a new card). Inside a Step the name changes with it, and an open
    // counts as unmodified once the step is committed.
    void setName(const QString& name, bool clean);
    bool isModified() const;

    // The bytes of pictures and surfaces held only by the history.
    qint64 pictureBytes() const;
    qint64 pictureBudget() const { return m_pictureBudget; }
    void setPictureBudget(qint64 bytes);

    // The snapshots of the design the history holds: one per step, the first state,
    // and one more for each step that starts where no step ended (after a save moved a
    // path, or a view amended a restored design).
    int heldSnapshots() const;

    // For DesignStep: the design and the name as a step left them.
    void putBack(const DesignStep::State& state);
    // For DesignStep: the state a step starts from.
    const DesignStep::State& stateBefore(const DesignStep& step) const;
    // For DesignStep: the step pushed last folded into the one before.
    void noteMerged() { m_merged = true; }

Q_SIGNALS:
    // The name or the modified state changed.
    void titleChanged();
    // Undo or redo put the design back.
    void restored();
    // What an undo or a redo would do changed (a step made, undone, redone or dropped).
    void stepsChanged();

private:
    void onDesignChanged();
    void scheduleCommit();
    const DesignStep* step(int index) const;
    // The state the design was in at the stack's index, as the steps hold it.
    const DesignStep::State& currentState() const;
    // The state the step at index starts from.
    const DesignStep::State& stateBefore(int index) const;
    // The index of the oldest step that fits the picture budget with all newer ones.
    int oldestWithinBudget(qint64* bytes) const;
    void trimToBudget();
    void rebuildFrom(int first);

    CardDesign& m_design;
    std::unique_ptr<QUndoStack> m_stack;
    // The state before the oldest step.
    DesignStep::State m_origin;
    // The design as the last step, absorb or put-back left it: what the next step starts
    // from. It is the current state of the steps unless m_offSteps.
    CardDesign::Snapshot m_baseline;
    QString m_baselineName;
    bool m_offSteps = false;
    QString m_name;
    DesignStep::MergeKey m_nextKey;
    std::optional<StepName> m_nextName;
    bool m_merged = false;
    quint64 m_run = 0;
    int m_depth = 0;
    bool m_scheduled = false;
    bool m_restoring = false;
    bool m_cleanAfterCommit = false;
    qint64 m_pictureBudget = pictureBudgetBytes;
};
