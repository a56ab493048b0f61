#pragma once

#include <QHash>
#include <QStringList>

// The names the font box offers: every installed family, "@" + family for the vertical
// variant of every family that can write Japanese, and the Windows names of the
// standard Japanese fonts whenever the family they stand for is installed. A family is
// listed under its locale-free name (the IPA fonts as "IPAPGothic" also under ja_JP,
// where Qt calls them "IPA Pゴシック"), so the box, and the names designs store, are the
// same in every locale, and once whatever foundries install it. Sorted case-insensitively by UTF-16
// code unit, as a sorted list box compares; names that differ only in case keep a fixed order.
class FontCatalogue {
public:
    // The names on this system.
    static QStringList names();

    // families and japaneseFamilies as Qt lists them; localeFreeNames maps any name of a
    // family to its locale-free name (names it lacks stand for themselves).
    static QStringList build(const QStringList& families, const QStringList& japaneseFamilies,
                             const QHash<QString, QString>& localeFreeNames = {});

    static bool lessThan(const QString& a, const QString& b);

    // Where name goes in a list sorted by lessThan.
    static qsizetype insertionPoint(const QStringList& sorted, const QString& name);
};
