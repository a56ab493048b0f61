#pragma once

#include <QString>

// Velmo's own note of the sheet chosen last, "velmo-sheet.txt" beside velmora.ini: the
// sheet's id on one line. The card documents and velmora.ini keep the figures only, and
// several sheets share the same figures; this tells which one the user took.
class SheetChoiceFile {
public:
    static QString path(const QString& userFolder);
    // The id; empty when the file is missing, unreadable, longer than an id line or holds
    // no id.
    static QString read(const QString& path);
    // Replaces the file only once it is complete; false when it could not be written.
    static bool write(const QString& path, const QString& id);
};
