#pragma once

#include "CardDesign.h"
#include "ItemNumbering.h"

#include <QJsonObject>
#include <QString>

#include <array>

// Velmo's own extras of a whole design, which the card document has no place for: the
// portrait view and each item's vertical-writing options. They are kept as the "design"
// entry of the extras record (velmo-extras.json, see docs/extras.md) in the document's
// companion folder or, for the resume state, in the document's own folder. An entry holds
// only while the document has the bytes it had when the entry was written, so a document
// the Windows program saved since opens as its own: landscape, options off.
namespace designextras {

// Runs of more half-width digits than this are never set across a column.
inline constexpr int maxDigitsAcross = 4;

struct ItemOptions {
    int horizontalInVertical = 0;
    bool uprightAlphanumerics = false;
    bool operator==(const ItemOptions&) const = default;
};

struct Extras {
    bool portraitView = false;
    std::array<ItemOptions, itemnumbering::itemCount> items{};
    bool operator==(const Extras&) const = default;
    // Nothing to record: a design the Windows program could have made.
    bool isDefault() const { return *this == Extras(); }
};

Extras of(const CardDesign::Snapshot& design);

// The entry as written for a document whose SHA-256 is documentHash (empty when the
// extras are all default), and the extras an entry gives a document of that hash (all
// default for an entry of another document, and for any value that is not valid).
QJsonObject toJson(const Extras& extras, const QString& documentHash);
Extras fromJson(const QJsonObject& entry, const QString& documentHash);

// The folder whose record holds a library design's extras: its companion folder.
QString companionFolder(const QString& documentPath);

// What the records say of the document as it is now: the companion folder's record
// first, then the one in the document's own folder.
Extras read(const QString& documentPath);
// Records the extras for the document at documentPath (written already) in folder's
// record, keeping the record's picture entries; default extras remove the entry. False
// when the record could not be written.
bool write(const QString& folder, const QString& documentPath, const Extras& extras);

// Gives the design the view and every item its options (the document's own style kept).
void apply(CardDesign& design, const Extras& extras);

} // namespace designextras
