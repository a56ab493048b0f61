#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class ShapingFont;

// Shapes one line of a vertical-writing item the way a Windows "@" font draws it: the
// line runs left to right, wide characters are shaped top to bottom (with their
// vertical alternates) and lie on their side, and characters that are single-byte in
// code page 932 (Latin, half-width kana) stay as in horizontal text. All lengths are
// in the font's reference pixels.
class VerticalShaper {
public:
    struct Run {
        // Rotated runs hold column coordinates: x across the column from its centre
        // line, y down the column from its top. Upright runs hold baseline coordinates
        // from the run's start.
        bool rotated = false;
        double start = 0;   // along the line, from its left end
        double advance = 0; // length along the line
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    struct Line {
        QList<Run> runs;
        double width = 0;
    };

    static Line shape(const ShapingFont& font, const QString& text);

    // Whether a character lies on its side in a vertical line.
    static bool isRotated(char32_t codePoint);
};
