#pragma once

#include <QString>

#include <cstdint>

// The window's own state, shared by its parts; the design itself is the CardDesign's.
struct WindowState {
    // The selected item: Selection's, which alone writes it and tells the views.
    std::int16_t selectedItem = 0;
    // The depth of DesignViews::Showing: nonzero while the views show the design, when
    // no control writes into it.
    std::uint8_t suppressStyleEvents = 0;
    std::int16_t nudgeButton = 0;
    QString libraryFolder;
    std::int16_t hoverMaskIndex = 0;
    // The window's file dialogs share one dialog control: each starts with the file
    // chosen last in any of them.
    QString dialogFileName;
    // Program-wide: the per-user folder.
    QString userFolder;
};
