#pragma once

#include <QStringList>

// The names the font box offers: every installed family, "@" + family for the vertical
// variant of every family that can write Japanese, and the Windows names of the
// standard Japanese fonts whenever the family they stand for is installed. Sorted
// case-insensitively by UTF-16 code unit, as a sorted list box compares; names that
// differ only in case keep a fixed order.
class FontCatalogue {
public:
    // The names on this system.
    static QStringList names();

    static QStringList build(const QStringList& families, const QStringList& japaneseFamilies);

    static bool lessThan(const QString& a, const QString& b);
};
