#pragma once

#include "CardReading.h"

#include <QIODevice>
#include <QString>

// Reads a card document into what it says, step by step. Every step is guarded on its
// own: a step that fails is left out of the reading, and a line past the end of the file
// reads as the last line the file had. Nothing after line 163 is read.
class CardDocumentReader {
public:
    // The document at path, or the outcome that tells the caller why there is none.
    static CardReading read(const QString& path);
    // The document in an open device; the outcome is always Read.
    static CardReading parse(QIODevice& device);
};
