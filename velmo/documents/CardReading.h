#pragma once

#include "ItemReading.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

// What a card document says, step by step, for the window to apply in this order:
//  1. items 0 to 8;
//  2. gapAcross into TextMS(2), gapDown into TextMS(3);
//  3. onePointPath, then CheckImg1 = onePointShown;
//  4. imageLeft into TextImg1Ichi(0), cardWidth into TextMS(0), marginLeft into TextIchi(0),
//     then imageTop, cardHeight, marginTop; after each card-size change that puts the items
//     at their default places, put the lefts and the tagged tops of items 0 to 8 back;
//  5. rows into TextTK; 6. scaleIndex into ComboIbai; 7. background on Picture1 and
//     CommandCo(1);
//  8. the display check with storedTwipsPerPixel (CardDocument::displayCheckMessage);
//  9. items 9 to 12 (only their texts, emptied, when the document ends after line 113);
//  then the one-point image from onePointPath and the background from companionBackground.
struct CardReading {
    enum class Outcome {
        NothingToRead, // empty path: leave the design as it is
        NoFile,        // no file at the path: make a new card
        CannotOpen,    // a file that cannot be opened: leave the design, tell the user
        Read,          // the steps below apply
    };
    enum class Form {
        Current,       // line 114 is "Ex15.07": all thirteen items were read
        NineItems,     // the document ends by line 113: items 9 to 12 get empty texts
        OtherAfter113, // line 114 is something else: items 9 to 12 stay as they are
    };

    Outcome outcome = Outcome::NothingToRead;
    QString errorText; // the system's reason for CannotOpen
    Form form = Form::Current;

    std::array<ItemReading, 13> items;

    std::optional<QString> gapAcross; // TextMS(2)
    std::optional<QString> gapDown;   // TextMS(3)
    std::optional<int> onePointShown; // CheckImg1: 0, 1, or 2 for greyed
    QString onePointPath;
    std::optional<QString> imageLeft;  // TextImg1Ichi(0)
    std::optional<QString> cardWidth;  // TextMS(0), at least 10
    std::optional<QString> marginLeft; // TextIchi(0)
    std::optional<QString> imageTop;   // TextImg1Ichi(1)
    std::optional<QString> cardHeight; // TextMS(1), at least 10
    std::optional<QString> marginTop;  // TextIchi(1)
    std::optional<QString> rows;       // TextTK
    std::optional<int> scaleIndex;     // ComboIbai, -1 to 18
    std::optional<QColor> background;
    int storedTwipsPerPixel = 0; // 0: no display check

    // The companion folder's "背景" when it exists, else empty.
    QString companionBackground;

    // Lines taken from the file (at most 163).
    int linesRead = 0;
    // The file ended before a line a step needed: its last line stood in for the rest.
    bool endedEarly = false;
};
