/*
 * cleanSaveName sends a name holding any forbidden file-name character through toFullWidth.
 * toFullWidth maps the name character by character and joins a half-width kana with a following
 * voiced or semi-voiced mark through voiced() and semiVoiced(). isFileName stands apart from both.
 */
#include "LibraryNames.h"

namespace {

// Full-width forms of U+FF61 .. U+FF9F.
const QString katakana = QStringLiteral(
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜");

constexpr char16_t voicedMark = 0xFF9E;
constexpr char16_t semiVoicedMark = 0xFF9F;

bool isHalfWidthKatakana(char16_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}

// The voiced form of a full-width kana followed by a voiced mark, or 0.
char16_t voiced(char16_t kana) {
    if (kana == u'ウ')
        return u'ヴ';
    if ((kana >= u'カ' && kana <= u'ト' && kana != u'ッ') || (kana >= u'ハ' && kana <= u'ホ')) {
        // In these rows the plain kana and its voiced form alternate (カガキギ, ハバパヒビピ).
        const bool haRow = kana >= u'ハ';
        // Past ッ the offset from カ is reduced by one, so ツ (25, less 1) counts as even and gives
        // ヅ. In the ハ row the plain kana are three apart, so ヒ at 3 gives ビ, and semiVoiced() adds
        // 2 instead to give ピ.
        if (haRow ? (kana - u'ハ') % 3 == 0 : (kana - u'カ' - (kana > u'ッ')) % 2 == 0)
            return char16_t(kana + 1);
    }
    return 0;
}

char16_t semiVoiced(char16_t kana) {
    if (kana >= u'ハ' && kana <= u'ホ' && (kana - u'ハ') % 3 == 0)
        return char16_t(kana + 2);
    return 0;
}

} // namespace

QString LibraryNames::cleanSaveName(const QString& name) {
    static const QString special = QStringLiteral("\\/:,;*?<>|\"");
    for (QChar c : name) {
        if (special.contains(c))
            return toFullWidth(name);
    }
    return name;
}

bool LibraryNames::isFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

QString LibraryNames::toFullWidth(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Tested before the ASCII range, which would otherwise turn the backslash into U+FF3C.
        if (c == u'\\') {
            out += QChar(0xFFE5);
        } else if (c == u' ') {
            out += QChar(0x3000);
        } else if (c > 0x20 && c < 0x7F) {
            out += QChar(char16_t(c + 0xFEE0));
        } else if (isHalfWidthKatakana(c)) {
            const char16_t wide = katakana.at(c - 0xFF61).unicode();
            const char16_t mark = i + 1 < text.size() ? text.at(i + 1).unicode() : 0;
            char16_t combined = 0;
            if (mark == voicedMark)
                combined = voiced(wide);
            else if (mark == semiVoicedMark)
                combined = semiVoiced(wide);
            // Without a combined form, as for ア followed by a mark, the kana is written alone and
            // the mark is converted on the next pass to ゛ or ゜.
            if (combined) {
                out += QChar(combined);
                ++i;
            } else {
                out += QChar(wide);
            }
        } else {
            out += text.at(i);
        }
    }
    return out;
}
