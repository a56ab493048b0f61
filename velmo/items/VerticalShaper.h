#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class ShapingFont;

// Shapes one line of a vertical-writing item the way a Windows "@" font draws it: the
// line runs left to right, characters that stand upright in a column are shaped top to
// bottom (with their vertical alternates) and lie on their side, and the others (Latin,
// half-width kana) stay as in horizontal text. Which is which follows the Unicode
// vertical orientation; the item's options set half-width digits and letters upright.
// All lengths are in the font's reference pixels.
class VerticalShaper {
public:
    struct Options {
        // Runs of up to this many half-width digits, standing alone, set upright across
        // the column as one unit (縦中横); 0 for none.
        int horizontalInVertical = 0;
        // Every half-width letter and digit set upright, one by one.
        bool uprightAlphanumerics = false;
    };

    struct Run {
        // Rotated runs hold column coordinates: x across the column from its centre
        // line, y down the column from its top. Upright runs hold baseline coordinates
        // from the run's start.
        bool rotated = false;
        // A 縦中横 group: its glyphs stand in a row across one em of the column, and
        // column x is scaled by xScale to squeeze a group wider than the column.
        bool across = false;
        double xScale = 1;
        double start = 0;   // along the line, from its left end
        double advance = 0; // length along the line
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Line {
        QList<Run> runs;
        double width = 0;
    };

    static Line shape(const ShapingFont& font, const QString& text, const Options& options);
    static Line shape(const ShapingFont& font, const QString& text) {
        return shape(font, text, Options());
    }

    // Whether a character stands upright in a column, and so lies on its side in the
    // line.
    static bool standsUpright(char32_t codePoint);
};
