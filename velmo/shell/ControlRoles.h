#pragma once

#include "PaperFields.h"

#include <cstddef>

// What a control of the main window is for, where the window keeps several of a kind.
// The values are the indexes of the Windows program's control arrays, so a document or a
// state that stores an index keeps its meaning.

// A command of the command bar and the style bar (`CommandOption`).
enum class Command {
    PaperSettings = 0,
    Manual = 1,
    HomePage = 2,
    OpenOnePointImage = 3,
    Print = 4,
    LogoTool = 5,
    ClosePaperSettings = 6,
    ItemLeft = 7,
    ItemRight = 8,
    Save = 9,
    Open = 10,
    NewCard = 11,
    OpenBackground = 12,
    RotateOnePoint = 13,
    CentreItem = 14,
    FontToAll = 15,
    PasteOnePoint = 16,
    ItemUp = 17,
    ItemDown = 18,
    ResetItemPlace = 19,
    CloseLibrary = 20,
};
inline constexpr std::size_t commandCount = 21;

// What the card library panel is shown for.
enum class LibraryMode { Save, Open };

// A field of the paper-settings panel (`TextMS`, `TextIchi`, `TextTK`): the design's own
// names for its paper fields.
using PaperField = PaperFields::Field;

// A face toggle of the style bar (`Check1`).
enum class StyleToggle { Bold = 0, Italic = 1, Underline = 2, Vertical = 3 };

// A colour swatch of the style bar (`CommandCo`).
enum class ColourSwatch { Text = 0, Card = 1 };

// A heading of the style bar (`Label2`); the coordinates heading is never shown.
enum class StyleHeading {
    Coordinates = 0,
    ImageScale = 1,
    Font = 2,
    FontSize = 3,
    TextColour = 4,
    ItemPlace = 5,
    CardColour = 6,
};

// Where the command bar's hover highlight is shown (`ShapeCMask`).
enum class HoverLayer { Window = 0, PaperSettings = 1, Library = 2 };

// A button of the card library panel (`Command1`): open or save, as the panel's mode
// says, and delete.
enum class LibraryButton { Main = 0, Delete = 1 };
