#pragma once

#include <QString>

// The names under which designs are kept in the card library folder.
class LibraryNames {
public:
    // The name a design is saved under. A name holding any of \ / : , ; * ? < > | or the
    // double quote is made wholly full-width, so that it is a valid file name whose
    // characters still read as typed; any other name is used as it is.
    static QString cleanSaveName(const QString& name);
    // Whether a name names a file directly in the library folder: not empty, no "/", and
    // not "." or ".." (which name folders, so a save under them can only fail).
    static bool isFileName(const QString& name);
    // Full-width form of a text: printable ASCII to U+FF01..U+FF5E, the blank to U+3000,
    // the backslash to "￥", half-width katakana to full-width (with their voiced marks).
    static QString toFullWidth(const QString& text);
};
