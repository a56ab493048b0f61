#pragma once

#include <QString>

#include <vector>

// Maps the Windows Japanese font names that cards carry onto installed fonts.
namespace fontaliases {

// The alias file shipped in the program folder.
QString aliasFilePath(const QString& programFolder);

// Loads the alias file into fontconfig's current configuration. Must run before the
// application object is made, so Qt's font database sees the aliases.
bool load(const QString& programFolder);

// The window's default font family, and so the font of new items.
QString defaultFamily();

// The Windows names listed in the font box whenever their target family is installed,
// as pairs (Windows name, installed family).
struct Alias {
    QString windowsName;
    QString family;
};
const std::vector<Alias>& windowsNames();

} // namespace fontaliases
