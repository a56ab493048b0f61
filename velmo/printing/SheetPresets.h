#pragma once

#include "PaperFields.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CardDesign;

// One A4 business-card sheet as its maker sells it: card size, layout and where the
// figures come from.
struct SheetPreset {
    QString id;
    QString maker;
    QString product;
    double cardWidth = 0;
    double cardHeight = 0;
    int columns = 0;
    int rows = 0;
    double marginTop = 0;
    double marginLeft = 0;
    double gapAcross = 0;
    double gapDown = 0;
    QString source;

    // The paper fields as typed for this sheet.
    PaperFields paperFields() const;
    // "A-one 51002 … (91×55mm 10面)", as the sheet list shows it.
    QString caption() const;
    // Whether the fields read as this sheet's figures (by the fields' number rule).
    bool matches(const PaperFields& fields) const;
};

// The sheet list: the data file shipped beside the program (velmo-sheets.tsv) with the
// user's own file of the same form over it, read once. A row that does not make a sheet
// the printout can use is left out and reported with its line number; the other rows
// still count.
class SheetPresets {
public:
    struct Problem {
        int line = 0; // 1-based; 0 for the file as a whole
        QString text;
        QString file; // the file read; empty for bytes parsed
    };

    // Larger files are refused unread.
    static constexpr qint64 maxFileBytes = 1 << 20;
    static constexpr int maxSheets = 1000;
    static constexpr int maxIdLength = 64;

    // A sheet's id: a-z and 0-9, "-" after the first, at most maxIdLength characters.
    static bool isId(const QString& text);

    static SheetPresets parse(const QByteArray& bytes);
    static SheetPresets load(const QString& path);
    // The file in the program folder.
    static QString installedPath();
    // The user's own sheets, which a user can write without rights on the program folder:
    // velmo-sheets.tsv in Velmo's folder of the user's configuration (~/.config/velmo).
    static QString userPath();
    // The program folder's file with the user's file over it (when there is one), read on
    // first use.
    static const SheetPresets& available();

    // Adds another list's sheets: one whose id is listed already takes that sheet's place,
    // the others follow in their order. Its problems are kept with these.
    void addOver(const SheetPresets& other);

    const std::vector<SheetPreset>& sheets() const { return m_sheets; }
    const std::vector<Problem>& problems() const { return m_problems; }
    const SheetPreset* find(const QString& id) const;
    // The first sheet whose figures the fields show; null for none.
    const SheetPreset* matching(const PaperFields& fields) const;

    // Types the sheet's figures into the design's paper fields, each with its own rule
    // (a new card size lays the items out afresh; an unchanged text changes nothing).
    static void apply(CardDesign& design, const SheetPreset& sheet);

private:
    std::vector<SheetPreset> m_sheets;
    std::vector<Problem> m_problems;
};
