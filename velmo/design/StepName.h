#pragma once

#include <QString>

// What the user did in one step of the design's history, as the undo and redo commands
// name it ("元に戻す: 移動"). Each place that makes a step says which one it is.
enum class StepName {
    Change, // a change no control named: the fallback
    Typing,
    Move,
    Font,
    FontSize,
    Bold,
    Italic,
    Underline,
    Vertical,
    HorizontalInVertical,
    UprightAlphanumerics,
    TextColour,
    FontToAll,
    Centre,
    ResetPlaces,
    CardColour,
    Background,
    Paste,
    OnePoint,
    Rotate,
    Scale,
    QrCode,
    PaperSettings,
    CardSize,
    Frame,
    Portrait,
    NewCard,
    Open,
};

namespace stepnames {

// The step's name in the user's words, short enough for a tooltip.
QString text(StepName name);

} // namespace stepnames
