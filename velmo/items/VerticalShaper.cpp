#include "VerticalShaper.h"

#include "Cp932Codec.h"
#include "ShapingFont.h"

#include <hb.h>
#include <unicode/uchar.h>

#include <memory>

namespace {

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

hb_buffer_t* sharedBuffer() {
    static std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
    return buffer.get();
}

// Marks, variation selectors and joiners go with the character before them.
bool joinsPrevious(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return c == 0x200D;
    }
}

// How a segment of the line is set: as in horizontal text (turned with the card, so on
// its side in the column), top to bottom (upright in the column), or as one horizontal
// group standing across the column (縦中横).
enum class Setting { Line, Column, Across };

struct Segment {
    qsizetype start = 0;
    qsizetype length = 0;
    Setting setting = Setting::Line;
};

bool isHalfWidthDigit(char32_t c) {
    return c >= u'0' && c <= u'9';
}

bool isHalfWidthAlphanumeric(char32_t c) {
    return isHalfWidthDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QList<Segment> segments(const QString& text, const VerticalShaper::Options& options) {
    QList<Segment> result;
    // Digits before this index belong to a run too long to stand across the column.
    qsizetype longDigitsEnd = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (i >= longDigitsEnd && isHalfWidthDigit(text.at(i).unicode())) {
            qsizetype end = i;
            while (end < text.size() && isHalfWidthDigit(text.at(end).unicode()))
                ++end;
            if (end - i <= options.horizontalInVertical) {
                result.append({i, end - i, Setting::Across});
                i = end;
                continue;
            }
            longDigitsEnd = end;
        }
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        i += units;
        if (!result.isEmpty() && joinsPrevious(c)) {
            result.last().length += units;
            continue;
        }
        const Setting setting = (options.uprightAlphanumerics && isHalfWidthAlphanumeric(c)) ||
                                        VerticalShaper::standsUpright(c)
                                    ? Setting::Column
                                    : Setting::Line;
        if (!result.isEmpty() && result.last().setting == setting)
            result.last().length += units;
        else
            result.append({i - units, units, setting});
    }
    return result;
}

bool isNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN || script == HB_SCRIPT_INVALID;
}

} // namespace

bool VerticalShaper::standsUpright(char32_t c) {
    // ICU knows each character's vertical orientation (UAX #50); the transformed ones
    // (brackets, small kana, the long vowel mark) stand upright in their vertical forms,
    // which the top-to-bottom shaping picks.
    if (u_getIntPropertyValue(UChar32(c), UCHAR_VERTICAL_ORIENTATION) != U_VO_ROTATED)
        return true;
    // Windows shapes every double-byte character of code page 932 top to bottom, so a
    // card from there keeps its Greek, Cyrillic, arrows and mathematical signs upright;
    // dashes and ellipses still turn through the font's vertical forms.
    return Cp932Codec::encode(QString::fromUcs4(&c, 1)).size() == 2;
}

VerticalShaper::Line VerticalShaper::shape(const ShapingFont& font, const QString& input,
                                           const Options& options) {
    // Control characters (a stray line feed) take no room, as in horizontal text, rather
    // than showing the font's missing-glyph box.
    QString text = input;
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    Line line;
    hb_buffer_t* buffer = sharedBuffer();
    const double f = font.pixelsPerUnit();
    const double em = ShapingFont::referencePixelSize;
    for (const Segment& segment : segments(text, options)) {
        const bool column = segment.setting == Setting::Column;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()),
                            int(text.size()), unsigned(segment.start), int(segment.length));
        hb_buffer_guess_segment_properties(buffer);
        if (isNeutralScript(hb_buffer_get_script(buffer)))
            hb_buffer_set_script(buffer, column ? HB_SCRIPT_HAN : HB_SCRIPT_LATIN);
        if (column) {
            hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
            hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
        }
        hb_shape(font.hbFont(), buffer, nullptr, 0);

        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        Run run;
        run.rotated = segment.setting != Setting::Line;
        run.start = line.width;
        run.glyphs.reserve(count);
        run.positions.reserve(count);
        // HarfBuzz's y axis points up; ours points down.
        hb_position_t penX = 0;
        hb_position_t penY = 0;
        for (unsigned i = 0; i < count; ++i) {
            run.glyphs.append(infos[i].codepoint);
            run.positions.append(
                QPointF((penX + pos[i].x_offset) * f, -(penY + pos[i].y_offset) * f));
            penX += pos[i].x_advance;
            penY += pos[i].y_advance;
        }
        run.advance = (column ? -penY : penX) * f;
        if (segment.setting == Setting::Across) {
            // The group stands upright in one em of the column, centred across it and
            // squeezed to the column's width; its ideographic em box fills the cell.
            const double width = run.advance;
            run.across = true;
            run.xScale = width > em ? em / width : 1;
            const double baseline = em / 2 + font.ideographicCentre();
            for (QPointF& p : run.positions)
                p += QPointF(-width / 2, baseline);
            run.advance = em;
        }
        line.width += run.advance;
        line.runs.append(std::move(run));
    }
    return line;
}
