#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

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

// Every name of one installed family and the language of each, as fontconfig lists
// them. The order of the names follows the locale (under ja_JP the Japanese name comes
// first, and Qt lists the family under it), so no list of names may rely on it.
struct FamilyNames {
    QStringList names;
    QStringList languages;
};

// The families fontconfig knows, one entry per distinct set of names.
std::vector<FamilyNames> installedFamilyNames();

// The name a family goes by whatever the locale: its first English name, else the
// first of its names in code-unit order.
QString localeFreeName(const FamilyNames& family);

// Each name of each family mapped to the family's locale-free name. A name that two
// families share belongs to the family it is the locale-free name of.
QHash<QString, QString> localeFreeNames(const std::vector<FamilyNames>& families);

} // namespace fontaliases
