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

struct Segment {
    qsizetype start = 0;
    qsizetype length = 0;
    bool rotated = false;
};

QList<Segment> segments(const QString& text) {
    QList<Segment> result;
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        const bool rotated = !result.isEmpty() && joinsPrevious(c) ? result.last().rotated
                                                                   : VerticalShaper::isRotated(c);
        if (!result.isEmpty() && result.last().rotated == rotated)
            result.last().length += units;
        else
            result.append({i, units, rotated});
        i += units;
    }
    return result;
}

bool isNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
           script == HB_SCRIPT_UNKNOWN || script == HB_SCRIPT_INVALID;
}

} // namespace

bool VerticalShaper::isRotated(char32_t c) {
    // Windows turns the double-byte characters of the code page: all but ASCII and
    // half-width katakana. Characters outside the code page follow their Unicode width.
    if (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F))
        return false;
    const QByteArray bytes = Cp932Codec::encode(QString::fromUcs4(&c, 1));
    if (bytes.size() == 2)
        return true;
    if (bytes == "?") {
        const auto width =
            UEastAsianWidth(u_getIntPropertyValue(UChar32(c), UCHAR_EAST_ASIAN_WIDTH));
        return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
    }
    return false;
}

VerticalShaper::Line VerticalShaper::shape(const ShapingFont& font, const QString& input) {
    // Control characters (a stray line feed) take no room, as in horizontal text, rather
    // than showing the font's missing-glyph box.
    QString text = input;
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    Line line;
    hb_buffer_t* buffer = sharedBuffer();
    const double f = font.pixelsPerUnit();
    for (const Segment& segment : segments(text)) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()),
                            int(text.size()), unsigned(segment.start), int(segment.length));
        hb_buffer_guess_segment_properties(buffer);
        if (isNeutralScript(hb_buffer_get_script(buffer)))
            hb_buffer_set_script(buffer, segment.rotated ? HB_SCRIPT_HAN : HB_SCRIPT_LATIN);
        if (segment.rotated) {
            hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
            hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
        }
        hb_shape(font.hbFont(), buffer, nullptr, 0);

        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        Run run;
        run.rotated = segment.rotated;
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
        run.advance = (segment.rotated ? -penY : penX) * f;
        line.width += run.advance;
        line.runs.append(std::move(run));
    }
    return line;
}
