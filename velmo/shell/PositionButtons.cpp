/*
 * Turns presses on the style bar's position buttons, and arrow keys, into design changes. An arrow
 * press nudges the selected item at once, then again on each timer tick with an interval that
 * cardrules shortens after every step. The held arrow is kept in the window state's nudgeButton
 * until release clears it and resets the timer. Centre and reset act once, each named as its own
 * history step.
 */
#include "PositionButtons.h"

#include "CardDesign.h"
#include "CardRules.h"
#include "CommandButton.h"
#include "DesignHistory.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "Selection.h"

#include <QTimer>

#include <optional>

namespace {

// Only the four arrow commands have a direction; every other command gives nullopt, which press,
// nudgeStep and nudgeKey treat as not an arrow.
std::optional<cardrules::NudgeDirection> directionOf(Command command) {
    switch (command) {
    case Command::ItemLeft:
        return cardrules::NudgeDirection::Left;
    case Command::ItemRight:
        return cardrules::NudgeDirection::Right;
    case Command::ItemUp:
        return cardrules::NudgeDirection::Up;
    case Command::ItemDown:
        return cardrules::NudgeDirection::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

PositionButtons::PositionButtons(MainWindow& form, CardDesign& design)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_timer(new QTimer(this)) {
    m_timer->setInterval(cardrules::firstRepeatInterval);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // Every command button is connected, not only the position buttons; press acts on just the
    // arrow, centre and reset commands.
    for (std::size_t k = 0; k < commandCount; ++k) {
        CommandButton* button = form.commandButton(Command(k));
        connect(button, &CommandButton::mouseDown, this,
                [this](Command command, Qt::MouseButton) { press(command); });
        connect(button, &CommandButton::mouseUp, this, &PositionButtons::release);
    }
    connect(m_timer, &QTimer::timeout, this, &PositionButtons::nudgeStep);
}

void PositionButtons::press(Command command) {
    WindowState& state = m_form.state();
    if (directionOf(command)) {
        // The whole press, its repeats included, is one step.
        m_form.history().breakMerge();
        state.nudgeButton = std::int16_t(command);
        // The first step happens on the press itself; the timer supplies the repeats.
        nudgeStep();
        m_timer->start();
    } else if (command == Command::CentreItem) {
        centreSelectedItem();
    } else if (command == Command::ResetItemPlace) {
        resetPlaces();
    }
}

void PositionButtons::release() {
    m_form.state().nudgeButton = 0;
    m_timer->stop();
    // Puts the interval back to the first-repeat value, so the next press starts slowly again.
    m_timer->setInterval(cardrules::firstRepeatInterval);
    m_timer->setObjectName(QStringLiteral("Timer1"));
}

void PositionButtons::nudgeStep() {
    const auto direction = directionOf(Command(m_form.state().nudgeButton));
    // A tick while the stored button is not an arrow does nothing.
    if (!direction)
        return;
    const int index = m_form.selection().item();
    // Every step merges into the press's HeldNudge step, keyed by the selected item's index.
    m_form.history().mergeNext(DesignHistory::Merge::HeldNudge, index, StepName::Move);
    // The arrow's direction is turned into a direction on the card according to whether the card
    // is shown in portrait.
    m_design.nudgeItem(index, cardrules::onCard(*direction, m_design.portraitView()));
    // Each step shortens the delay before the next one.
    m_timer->setInterval(cardrules::nextRepeatInterval(m_timer->interval()));
}

void PositionButtons::nudgeKey(Command command, bool repeat) {
    const auto direction = directionOf(command);
    if (!direction)
        return;
    DesignHistory& history = m_form.history();
    // A fresh key press breaks the merge, so each press starts a new step while its repeats join
    // it.
    if (!repeat)
        history.breakMerge();
    const int index = m_form.selection().item();
    history.mergeNext(DesignHistory::Merge::HeldNudge, index, StepName::Move);
    m_design.nudgeItem(index, cardrules::onCard(*direction, m_design.portraitView()));
}

void PositionButtons::centreSelectedItem() {
    m_form.history().nameNext(StepName::Centre);
    m_design.centreItem(m_form.selection().item());
}

void PositionButtons::resetPlaces() {
    if (!platform::dialogs().askYesNo(QStringLiteral("文字位置をリセットしますか？"),
                                      MainWindow::caption(), platform::MessageIcon::Information))
        return;
    // The centred marks stay: a centred item is centred again when its text changes.
    m_form.history().nameNext(StepName::ResetPlaces);
    m_design.applyDefaultLayout();
}
