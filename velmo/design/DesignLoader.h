#pragma once

#include "CardReading.h"
#include "OnePointLoader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CardDesign;

// The one way a card document is opened, by the window and by velmo-print alike: the
// reader's steps (CardDesign::applyReading), then the one-point picture from its file and
// the background from the document's companion folder. Every picture goes through the
// picture loader with its refusal rules. What only a window can do (ask for a file, show
// a warning) comes in as hooks; messages stay with the caller: the result says which are
// due.
class DesignLoader {
public:
    struct Places {
        // A missing one-point file is relocated into this card library.
        QString libraryFolder;
        // The companion background is copied here (as the background's working copy)
        // and shown from the copy; empty: shown from where it is.
        QString workingFolder;
        // Also look for a missing one-point file beside the document: relocated into
        // the document's folder, then by name in its companion folder.
        bool besideDocument = false;
    };

    struct Result {
        CardReading::Outcome outcome = CardReading::Outcome::NothingToRead;
        QString errorText; // the system's reason for CannotOpen
        // The screen-resolution warning, for a window that is visible.
        std::optional<QString> displayMessage;
        // The one-point box as the document said it, when it did.
        std::optional<int> onePointShown;
        // How the one-point picture's load went: Invalid means the invalid-picture
        // message is due.
        onepointloader::Outcome onePoint = onepointloader::Outcome::Nothing;
        // Pictures the design prints that the loader refused (damaged, not a picture, too
        // large): the background, and the one-point picture while its box was ticked.
        QStringList refused;
    };

    // What a window does at its steps of an open; each may be left empty.
    struct Hooks {
        // A missing file gives a new card: the window's new-card command (its fields,
        // title and focus) in place of CardDesign::newCard.
        std::function<void()> newCard;
        // The document ticks the one-point box with no file named: the window, once
        // shown, asks for one. Without it the box goes back off.
        std::function<void()> askForOnePoint;
        // The document selected another scale (already set in the design): the window
        // shows its scale warning.
        std::function<void(int)> scaleChosen;
    };

    explicit DesignLoader(Places places);

    // Replaces the design by the document at path: an empty path changes nothing, a
    // missing file gives a new card, a file that cannot be opened changes nothing.
    Result open(CardDesign& design, const QString& documentPath, const Hooks& hooks = {}) const;

    // The one-point picture (re)loaded from the design's path at its scale, as the
    // window does whenever the box is ticked, the scale changes or a document is read:
    // Loaded puts it on the card, Vanished and Invalid drop the image (CardDesign::
    // dropOnePoint), Nothing leaves everything. documentPath is for besideDocument.
    // refusedFile, when given, receives the file that is there but was refused (Invalid
    // for a file that exists), else is emptied.
    onepointloader::Outcome loadOnePoint(CardDesign& design,
                                         const QString& documentPath = QString(),
                                         QString* refusedFile = nullptr) const;

    // Shows the background file: copied into the working folder first when there is one,
    // then loaded and shown, fitted from its full-resolution master when Velmo recorded
    // one for it (picturemasters). False (the background cleared) when it cannot be shown.
    bool showBackground(CardDesign& design, const QString& file) const;
    // No background: no picture, no path, the box off, not fitted.
    static void clearBackground(CardDesign& design);

private:
    Places m_places;
};
