#pragma once

#include <QColor>
#include <QString>

#include <optional>

// What one item record of a card document says. An empty value is a step that failed
// (a number that cannot be converted, a value the item cannot take): the item keeps
// what it had.
struct ItemReading {
    std::optional<QString> text; // for Text1(i); its label follows it
    std::optional<QColor> colour;
    std::optional<float> pointSize;
    std::optional<QString> fontName;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<float> left;
    std::optional<float> top; // empty for a record without the tag "Ver6.03.0500"
    std::optional<int> centred;
};
