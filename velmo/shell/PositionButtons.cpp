#include "PositionButtons.h"

#include "CardDesign.h"
#include "CardRules.h"
#include "CommandButton.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "OverflowWarning.h"

#include <QTimer>

#include <optional>

namespace {

constexpr int commandCount = 21;
constexpr int centreButton = 14;
constexpr int resetButton = 19;

std::optional<cardrules::NudgeDirection> directionOf(int button) {
    switch (button) {
    case 7:
        return cardrules::NudgeDirection::Left;
    case 8:
        return cardrules::NudgeDirection::Right;
    case 17:
        return cardrules::NudgeDirection::Up;
    case 18:
        return cardrules::NudgeDirection::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

PositionButtons::PositionButtons(MainWindow& form, CardDesign& design, OverflowWarning& overflow)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_overflow(overflow)
    , m_timer(new QTimer(this)) {
    m_timer->setInterval(cardrules::firstRepeatInterval);
    for (int k = 0; k < commandCount; ++k) {
        CommandButton* button = form.commandButton(Command(k));
        if (!button)
            continue;
        connect(button, &CommandButton::mouseDown, this,
                [this](int index, Qt::MouseButton) { press(index); });
        connect(button, &CommandButton::mouseUp, this, &PositionButtons::release);
    }
    connect(m_timer, &QTimer::timeout, this, &PositionButtons::nudgeStep);
}

void PositionButtons::press(int index) {
    WindowState& state = m_form.state();
    if (directionOf(index)) {
        state.nudgeButton = std::int16_t(index);
        nudgeStep();
        m_timer->start();
    } else if (index == centreButton) {
        centreSelectedItem();
    } else if (index == resetButton) {
        if (!resetPlaces())
            return;
        // Every item is checked and none hides the warning again, so it shows when any
        // item sticks out.
        m_overflow.checkEveryItem();
        return;
    }
    m_overflow.checkItem(state.selectedItem);
}

void PositionButtons::release() {
    m_form.state().nudgeButton = 0;
    m_timer->stop();
    m_timer->setInterval(cardrules::firstRepeatInterval);
}

void PositionButtons::nudgeStep() {
    WindowState& state = m_form.state();
    const auto direction = directionOf(state.nudgeButton);
    if (!direction)
        return;
    m_design.nudgeItem(state.selectedItem, *direction);
    m_form.trackSelectedItem();
    m_timer->setInterval(cardrules::nextRepeatInterval(m_timer->interval()));
}

void PositionButtons::centreSelectedItem() {
    m_design.centreItem(m_form.state().selectedItem);
}

bool PositionButtons::resetPlaces() {
    if (!platform::dialogs().askYesNo(QStringLiteral("文字位置をリセットしますか？"),
                                      MainWindow::caption(), platform::MessageIcon::Information))
        return false;
    // The centred marks stay: a centred item is centred again when its text changes.
    m_design.applyDefaultLayout();
    m_form.trackSelectedItem();
    return true;
}
