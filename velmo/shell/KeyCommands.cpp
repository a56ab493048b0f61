#include "KeyCommands.h"

#include "CardCanvas.h"
#include "CommandBar.h"
#include "DesignHistory.h"
#include "MainWindow.h"
#include "PaperSettingsPanel.h"
#include "PositionButtons.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>

KeyCommands::KeyCommands(MainWindow& form, DesignHistory& history, CommandBar& bar,
                         PositionButtons& buttons)
    : QObject(&form)
    , m_form(form)
    , m_bar(bar) {
    m_undo = addKeys({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    connect(m_undo, &QAction::triggered, &history, &DesignHistory::undo);
    m_redo = addKeys(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(m_redo, &QAction::triggered, &history, &DesignHistory::redo);
    // The actions name the step they would undo or redo, as a menu or a tooltip shows it.
    // They stay enabled: a change not yet made a step is undone too.
    const auto showStepNames = [this, &history] {
        m_undo->setText(commandText(undoCaption(), history.undoName()));
        m_redo->setText(commandText(redoCaption(), history.redoName()));
        m_undo->setToolTip(m_undo->text());
        m_redo->setToolTip(m_redo->text());
    };
    connect(&history, &DesignHistory::stepsChanged, this, showStepNames);
    showStepNames();
    // The window has no menu bar: the card's context menu is where the names are seen.
    QWidget* card = form.cardCanvas();
    card->addActions({m_undo, m_redo});
    card->setContextMenuPolicy(Qt::ActionsContextMenu);

    // The command bar's own actions: the key does what the button does.
    const auto command = [this, &bar](Command c, const QKeySequence& key) {
        QAction* action = bar.action(c);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        m_form.addAction(action);
        m_actions << action;
    };
    command(Command::NewCard, QKeySequence(Qt::CTRL | Qt::Key_N));
    command(Command::Open, QKeySequence(Qt::CTRL | Qt::Key_O));
    command(Command::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    command(Command::Print, QKeySequence(Qt::CTRL | Qt::Key_P));
    command(Command::Manual, QKeySequence(Qt::Key_F1));

    QAction* escape = addKeys({QKeySequence(Qt::Key_Escape)});
    connect(escape, &QAction::triggered, this, &KeyCommands::closePanel);

    // Alt: the arrows alone and with Ctrl or Shift move the cursor and select in a field.
    const std::pair<Qt::Key, Command> arrows[] = {{Qt::Key_Left, Command::ItemLeft},
                                                  {Qt::Key_Right, Command::ItemRight},
                                                  {Qt::Key_Up, Command::ItemUp},
                                                  {Qt::Key_Down, Command::ItemDown}};
    for (const auto& arrow : arrows) {
        QAction* nudge = addKeys({QKeySequence(Qt::ALT | arrow.first)});
        const Command direction = arrow.second;
        connect(nudge, &QAction::triggered, this,
                [this, &buttons, direction] { buttons.nudgeKey(direction, m_repeat); });
    }

    qApp->installEventFilter(this);
}

QString KeyCommands::undoCaption() {
    return QStringLiteral("元に戻す");
}

QString KeyCommands::redoCaption() {
    return QStringLiteral("やり直し");
}

QString KeyCommands::commandText(const QString& caption, const QString& stepName) {
    return stepName.isEmpty() ? caption : caption + QStringLiteral(": ") + stepName;
}

QAction* KeyCommands::addKeys(const QList<QKeySequence>& keys) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    m_form.addAction(action);
    m_actions << action;
    return action;
}

QAction* KeyCommands::actionFor(const QKeySequence& key) const {
    for (QAction* action : m_actions)
        if (action->shortcuts().contains(key))
            return action;
    return nullptr;
}

void KeyCommands::closePanel() {
    // The one on top first, as its close button would be the one in reach.
    if (m_form.libraryFrame()->isVisible())
        m_bar.action(Command::CloseLibrary)->trigger();
    else if (m_form.paperSettings()->isVisible())
        m_bar.action(Command::ClosePaperSettings)->trigger();
}

bool KeyCommands::isRepeat(const QKeyEvent& press) const {
    // The display sends each repeat of a held key as a release and a press of the same
    // instant; Qt flags the pair only when both are already queued, which under load they
    // often are not. Time 0 is no display's: an event made by a program.
    return press.isAutoRepeat() || (press.key() == m_releasedKey && press.timestamp() != 0 &&
                                    press.timestamp() == m_releasedAt);
}

bool KeyCommands::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &m_form)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        m_releasedKey = key->key();
        m_releasedAt = key->timestamp();
        return QObject::eventFilter(watched, event);
    }
    QAction* action = actionFor(QKeySequence(key->keyCombination()));
    if (!action)
        return QObject::eventFilter(watched, event);
    m_repeat = isRepeat(*key);
    if (type == QEvent::ShortcutOverride) {
        // Left unclaimed, the key goes to the window's shortcut, not to the field.
        event->ignore();
        return true;
    }
    // A key press the focus widget was about to take (the shortcut did not run).
    action->trigger();
    return true;
}
