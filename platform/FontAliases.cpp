#include "FontAliases.h"

#include <QFile>

#include <fontconfig/fontconfig.h>

namespace fontaliases {

QString aliasFilePath(const QString& programFolder) {
    return programFolder + QStringLiteral("/velmo-fonts.conf");
}

bool load(const QString& programFolder) {
    const QString path = aliasFilePath(programFolder);
    if (!QFile::exists(path))
        return false;
    FcConfig* config = FcConfigGetCurrent();
    if (!config)
        return false;
    const QByteArray file = QFile::encodeName(path);
    return FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.constData()),
                                FcTrue) == FcTrue;
}

QString defaultFamily() {
    return QStringLiteral("ＭＳ Ｐゴシック");
}

const std::vector<Alias>& windowsNames() {
    static const std::vector<Alias> names = {
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho")},
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")},
    };
    return names;
}

} // namespace fontaliases
