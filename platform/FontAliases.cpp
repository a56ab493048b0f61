/*
 * Connects the program's font names to fontconfig. load adds the shipped alias file to
 * fontconfig's current configuration, and windowsNames is a fixed table of display names and their
 * target families. installedFamilyNames reads every family fontconfig lists, together with the
 * language of each name. localeFreeName picks one stable name per family, and localeFreeNames
 * turns the family list into a lookup from every name to that stable name.
 */
#include "FontAliases.h"

#include <QFile>
#include <QSet>

#include <algorithm>

#include <fontconfig/fontconfig.h>

namespace fontaliases {

QString aliasFilePath(const QString& programFolder) {
    return programFolder + QStringLiteral("/velmo-fonts.conf");
}

bool load(const QString& programFolder) {
    const QString path = aliasFilePath(programFolder);
    // A missing alias file is not reported as an error; load just returns false.
    if (!QFile::exists(path))
        return false;
    FcConfig* config = FcConfigGetCurrent();
    if (!config)
        return false;
    const QByteArray file = QFile::encodeName(path);
    // FcTrue asks fontconfig to warn when the file cannot be loaded; the result is true only when
    // parsing and loading succeeded.
    return FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.constData()),
                                FcTrue) == FcTrue;
}

QString defaultFamily() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}

const std::vector<Alias>& windowsNames() {
    // The table is built once on the first call and returned by reference, so every caller shares
    // the same vector.
    static const std::vector<Alias> names = {
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho")},
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")},
    };
    return names;
}

std::vector<FamilyNames> installedFamilyNames() {
    std::vector<FamilyNames> families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    // The empty pattern matches every font, and the object set limits each result to family names
    // and their languages.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!fonts)
        return families;
    QSet<QStringList> seen;
    for (int f = 0; f < fonts->nfont; ++f) {
        FamilyNames family;
        FcChar8* value = nullptr;
        // Names and language tags share the index i; a missing language is stored as an empty
        // string so that languages.at(i) still belongs to names.at(i).
        for (int i = 0; FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &value) == FcResultMatch;
             ++i) {
            family.names.append(QString::fromUtf8(reinterpret_cast<const char*>(value)));
            FcChar8* language = nullptr;
            family.languages.append(
                FcPatternGetString(fonts->fonts[f], FC_FAMILYLANG, i, &language) == FcResultMatch
                    ? QString::fromUtf8(reinterpret_cast<const char*>(language))
                    : QString());
        }
        // Each style of a family repeats the same list of names, so only the first is kept, in
        // order of first appearance.
        if (!family.names.isEmpty() && !seen.contains(family.names)) {
            seen.insert(family.names);
            families.push_back(std::move(family));
        }
    }
    FcFontSetDestroy(fonts);
    return families;
}

QString localeFreeName(const FamilyNames& family) {
    for (qsizetype i = 0; i < family.names.size(); ++i) {
        // The first name tagged "en" wins; otherwise the smallest by QString ordering is used, so
        // {"B", "A"} gives "A" whatever order the locale put them in.
        if (i < family.languages.size() && family.languages.at(i) == QLatin1String("en"))
            return family.names.at(i);
    }
    if (family.names.isEmpty())
        return QString();
    return *std::min_element(family.names.cbegin(), family.names.cend());
}

QHash<QString, QString> localeFreeNames(const std::vector<FamilyNames>& families) {
    QHash<QString, QString> result;
    for (const FamilyNames& family : families) {
        const QString name = localeFreeName(family);
        // Every family's locale-free name is entered first, mapped to itself, so no other family's
        // alternate name can take it over in the second pass.
        result.insert(name, name);
    }
    for (const FamilyNames& family : families) {
        const QString name = localeFreeName(family);
        for (const QString& other : family.names) {
            // When families share a name that is locale-free for neither, the family earlier in
            // the list keeps it.
            if (!result.contains(other))
                result.insert(other, name);
        }
    }
    return result;
}

} // namespace fontaliases
