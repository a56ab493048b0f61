#include "FontCatalogue.h"

#include "FontAliases.h"

#include <QFontDatabase>
#include <QSet>

#include <algorithm>

QStringList FontCatalogue::names() {
    return build(QFontDatabase::families(), QFontDatabase::families(QFontDatabase::Japanese));
}

QStringList FontCatalogue::build(const QStringList& families, const QStringList& japaneseFamilies) {
    const QSet<QString> installed(families.cbegin(), families.cend());
    const QSet<QString> japanese(japaneseFamilies.cbegin(), japaneseFamilies.cend());
    QSet<QString> names = installed;
    for (const QString& family : japanese) {
        if (installed.contains(family))
            names.insert(u'@' + family);
    }
    for (const auto& alias : fontaliases::windowsNames()) {
        if (!installed.contains(alias.family))
            continue;
        names.insert(alias.windowsName);
        if (japanese.contains(alias.family))
            names.insert(u'@' + alias.windowsName);
    }
    QStringList result(names.cbegin(), names.cend());
    std::sort(result.begin(), result.end(), lessThan);
    return result;
}

bool FontCatalogue::lessThan(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}
