#pragma once

#include "ControlRoles.h"

#include <QKeySequence>
#include <QList>
#include <QObject>

class CommandBar;
class DesignHistory;
class MainWindow;
class PositionButtons;
class QAction;
class QKeyEvent;

// The main window's keys: undo and redo on the design's history, the file and print
// commands, the manual, Esc for the open panel and Alt with an arrow to nudge the
// selected item. Each is a window-wide QAction. A field would take Ctrl+Z (and an
// arrow with Alt in a list) for itself; for the window's widgets these keys belong to
// the window, so the field's own undo never runs.
class KeyCommands : public QObject {
    Q_OBJECT

public:
    KeyCommands(MainWindow& form, DesignHistory& history, CommandBar& bar,
                PositionButtons& buttons);

    // Each reads "元に戻す: <step>" / "やり直し: <step>" (text and tooltip), the caption
    // alone when there is nothing to undo or redo.
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }
    static QString undoCaption();
    static QString redoCaption();
    static QString commandText(const QString& caption, const QString& stepName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addKeys(const QList<QKeySequence>& keys);
    QAction* actionFor(const QKeySequence& key) const;
    void closePanel();
    // Whether a press is a repeat of the key held down.
    bool isRepeat(const QKeyEvent& press) const;

    MainWindow& m_form;
    CommandBar& m_bar;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QList<QAction*> m_actions;
    // Whether the key that triggers an action now is held down and repeating.
    bool m_repeat = false;
    // The last key released in the window, and the display's time of the release.
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
};
