/*
 * Builds the font box's sorted names from Qt's family lists and a locale-free alias map. names
 * gathers this system's data and passes it to build. build folds foundry suffixes and locale
 * names, then adds "@" vertical variants and the Windows alias names before sorting with lessThan.
 * insertionPoint uses the same order, so a name can be placed in that list by binary search.
 */
#include "FontCatalogue.h"

#include "FontAliases.h"

#include <QFontDatabase>
#include <QSet>

#include <algorithm>

QStringList FontCatalogue::names() {
    return build(QFontDatabase::families(), QFontDatabase::families(QFontDatabase::Japanese),
                 fontaliases::localeFreeNames(fontaliases::installedFamilyNames()));
}

namespace {

// Qt tells a family that two foundries install apart as "C059 [urw]" and "C059 [UKWN]";
// the user chooses the family once, and the name without the foundry draws it.
QString withoutFoundry(const QString& family) {
    if (!family.endsWith(u']'))
        return family;
    const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
    // open > 0 keeps a name that starts with " [" whole, since cutting there would leave no
    // family.
    return open > 0 ? family.left(open) : family;
}

} // namespace

QStringList FontCatalogue::build(const QStringList& families, const QStringList& japaneseFamilies,
                                 const QHash<QString, QString>& localeFreeNames) {
    const auto localeFree = [&](const QString& name) {
        const QString family = withoutFoundry(name);
        return localeFreeNames.value(family, family);
    };
    QSet<QString> installed;
    for (const QString& family : families)
        installed.insert(localeFree(family));
    QSet<QString> japanese;
    for (const QString& family : japaneseFamilies)
        japanese.insert(localeFree(family));
    QSet<QString> names = installed;
    for (const QString& family : std::as_const(japanese)) {
        // "@" is only added for a family that is both installed and Japanese-capable once both
        // lists are folded to locale-free names.
        if (installed.contains(family))
            names.insert(u'@' + family);
    }
    for (const auto& alias : fontaliases::windowsNames()) {
        // The family by any of its names; a Windows font installed itself counts too.
        QString target = localeFree(alias.family);
        // The alias counts when either its family or its Windows name is installed under its
        // locale-free name.
        if (!installed.contains(target))
            target = localeFree(alias.windowsName);
        if (!installed.contains(target))
            continue;
        names.insert(alias.windowsName);
        // The Japanese test looks at the resolved family, so the Windows name gets its "@" only
        // when that family writes Japanese.
        if (japanese.contains(target))
            names.insert(u'@' + alias.windowsName);
    }
    // Because names is a set, two foundries of one family, or a Windows name equal to an installed
    // family, appear once.
    QStringList result(names.cbegin(), names.cend());
    std::sort(result.begin(), result.end(), lessThan);
    return result;
}

bool FontCatalogue::lessThan(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // "Arial" and "arial" fold equal, so the plain code-unit compare puts "Arial" first; equal
    // names give false both ways, as std::sort needs.
    return folded != 0 ? folded < 0 : a < b;
}

qsizetype FontCatalogue::insertionPoint(const QStringList& sorted, const QString& name) {
    // sorted must be in lessThan order; the result is the first entry not less than name, or
    // sorted.size() when name goes last.
    return std::lower_bound(sorted.cbegin(), sorted.cend(), name, lessThan) - sorted.cbegin();
}
