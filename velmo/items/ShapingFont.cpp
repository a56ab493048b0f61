#include "ShapingFont.h"

#include <QFile>
#include <QFont>
#include <QHash>

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

#include <map>
#include <tuple>
#include <utility>

namespace {

struct FaceKey {
    QString fileName;
    int index = 0;
    bool operator<(const FaceKey& o) const {
        return std::tie(fileName, index) < std::tie(o.fileName, o.index);
    }
};

// Faces stay open for the whole run; the GUI thread is their only user.
std::map<FaceKey, std::unique_ptr<ShapingFont>>& openFaces() {
    static std::map<FaceKey, std::unique_ptr<ShapingFont>> faces;
    return faces;
}

QHash<QString, ShapingFont::Match>& matches() {
    static QHash<QString, ShapingFont::Match> cache;
    return cache;
}

struct FontconfigMatch {
    QString fileName;
    int index = 0;
    QString family;
    bool emboldened = false;
    bool slanted = false;
};

FontconfigMatch matchFont(const QString& family, bool bold, bool italic) {
    FontconfigMatch result;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only Japanese fonts have vertical variants: a family that is not installed falls
    // back to a font that can write Japanese rather than to the default Latin font.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &status);
    FcPatternDestroy(pattern);
    if (!match)
        return result;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        result.fileName = QFile::decodeName(reinterpret_cast<const char*>(file));
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
        result.index = index;
    FcChar8* matchedFamily = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
        result.family = QString::fromUtf8(reinterpret_cast<const char*>(matchedFamily));
    // Fontconfig's synthetic rules mark a regular face matched for bold or italic with
    // embolden or a shear matrix, and give it the requested weight and slant.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcBool embolden = FcFalse;
    FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
    result.emboldened = bold && (embolden || weight < FC_WEIGHT_DEMIBOLD);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcMatrix* matrix = nullptr;
    const bool sheared = FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch &&
                         matrix && matrix->xy != 0;
    result.slanted = italic && (sheared || slant == FC_SLANT_ROMAN);
    FcPatternDestroy(match);
    return result;
}

// HarfBuzz reads the tables of a face Qt opened, for faces in collections: Qt opens a
// font file by name only at index 0.
hb_blob_t* rawFontTable(hb_face_t*, hb_tag_t tag, void* userData) {
    const auto* raw = static_cast<const QRawFont*>(userData);
    char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    auto* bytes = new QByteArray(raw->fontTable(name));
    if (bytes->isEmpty()) {
        delete bytes;
        return nullptr;
    }
    return hb_blob_create(bytes->constData(), unsigned(bytes->size()), HB_MEMORY_MODE_READONLY,
                          bytes, [](void* p) { delete static_cast<QByteArray*>(p); });
}

// The face as Qt's font database holds it, when it holds the very same face (the same
// 'head' table): text drawn with it goes into a PDF as text in an embedded font. A face
// read from its file has no file name Qt's PDF writer could embed it by, so every glyph
// of a vertical line would be written out as an outline, on every card of the sheet.
QRawFont databaseFace(const QString& family, hb_face_t* face) {
    hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(head, &length);
    const QByteArray fileHead(data, qsizetype(length));
    hb_blob_destroy(head);
    if (fileHead.isEmpty() || family.isEmpty())
        return {};
    // Regular first, so that a bold file is never stood in for by a faked bold.
    for (const bool bold : {false, true}) {
        for (const bool italic : {false, true}) {
            QFont qfont(family);
            qfont.setPixelSize(ShapingFont::referencePixelSize);
            qfont.setHintingPreference(QFont::PreferNoHinting);
            qfont.setBold(bold);
            qfont.setItalic(italic);
            const QRawFont raw = QRawFont::fromFont(qfont);
            if (raw.isValid() && raw.fontTable("head") == fileHead)
                return raw;
        }
    }
    return {};
}

} // namespace

std::unique_ptr<ShapingFont> ShapingFont::open(const QString& fileName, int faceIndex,
                                               const QString& family) {
    std::unique_ptr<ShapingFont> font(new ShapingFont);
    font->m_fileName = fileName;
    font->m_faceIndex = faceIndex;
    font->m_family = family;
    font->m_fromDatabase = true;
    if (faceIndex == 0) {
        const QByteArray path = QFile::encodeName(fileName);
        font->m_blob = hb_blob_create_from_file_or_fail(path.constData());
        if (!font->m_blob)
            return nullptr;
        font->m_face = hb_face_create(font->m_blob, 0);
        font->m_raw = databaseFace(family, font->m_face);
        if (!font->m_raw.isValid()) {
            font->m_raw = QRawFont(fileName, referencePixelSize, QFont::PreferNoHinting);
            font->m_fromDatabase = false;
        }
    } else {
        QFont qfont(family);
        qfont.setPixelSize(referencePixelSize);
        qfont.setHintingPreference(QFont::PreferNoHinting);
        font->m_raw = QRawFont::fromFont(qfont);
        font->m_face = hb_face_create_for_tables(rawFontTable, &font->m_raw, nullptr);
    }
    if (!font->m_raw.isValid() || hb_face_get_glyph_count(font->m_face) == 0)
        return nullptr;
    font->m_hbFont = hb_font_create(font->m_face);
    const unsigned upem = hb_face_get_upem(font->m_face);
    font->m_pixelsPerUnit = double(referencePixelSize) / upem;
    hb_position_t bottom = 0;
    hb_position_t top = hb_position_t(upem);
    hb_ot_layout_get_baseline_with_fallback(font->m_hbFont,
                                            HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_BOTTOM_OR_LEFT,
                                            HB_DIRECTION_LTR, HB_SCRIPT_HAN, HB_TAG_NONE, &bottom);
    hb_ot_layout_get_baseline_with_fallback(font->m_hbFont,
                                            HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_TOP_OR_RIGHT,
                                            HB_DIRECTION_LTR, HB_SCRIPT_HAN, HB_TAG_NONE, &top);
    font->m_ideographicCentre = (top + bottom) / 2.0 * font->m_pixelsPerUnit;
    return font;
}

ShapingFont::~ShapingFont() {
    if (m_hbFont)
        hb_font_destroy(m_hbFont);
    if (m_face)
        hb_face_destroy(m_face);
    if (m_blob)
        hb_blob_destroy(m_blob);
}

ShapingFont::Match ShapingFont::find(const QString& family, bool bold, bool italic) {
    const QString key = family + QChar(bold ? u'B' : u'-') + QChar(italic ? u'I' : u'-');
    auto& cache = matches();
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    Match result;
    const FontconfigMatch fc = matchFont(family, bold, italic);
    if (!fc.fileName.isEmpty()) {
        auto& faces = openFaces();
        const FaceKey faceKey{fc.fileName, fc.index};
        auto it = faces.find(faceKey);
        if (it == faces.end())
            it = faces.emplace(faceKey, open(fc.fileName, fc.index, fc.family)).first;
        result.font = it->second.get();
    }
    result.emboldened = fc.emboldened;
    result.slanted = fc.slanted;
    cache.insert(key, result);
    return result;
}

quint32 ShapingFont::nominalGlyph(char32_t codePoint) const {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(m_hbFont, codePoint, &glyph))
        return 0;
    return glyph;
}

const QRawFont& ShapingFont::emboldenedFace() const {
    if (!m_emboldened) {
        m_emboldened.emplace();
        if (m_fromDatabase) {
            QFont qfont(m_family);
            qfont.setPixelSize(referencePixelSize);
            qfont.setHintingPreference(QFont::PreferNoHinting);
            qfont.setBold(true);
            const QRawFont raw = QRawFont::fromFont(qfont);
            // The same 'head' table: the same glyphs, so the shaped ids stay valid.
            if (raw.isValid() && raw.fontTable("head") == m_raw.fontTable("head"))
                *m_emboldened = raw;
        }
    }
    return *m_emboldened;
}

const QPainterPath& ShapingFont::glyphPath(quint32 glyph) const {
    auto it = m_glyphPaths.find(glyph);
    if (it == m_glyphPaths.end())
        it = m_glyphPaths.insert(glyph, m_raw.pathForGlyph(glyph));
    return *it;
}
