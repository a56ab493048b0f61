#pragma once

#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

#include <memory>
#include <optional>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

// One font face opened both for HarfBuzz (to shape) and for Qt (to draw), so glyph ids
// from the one are valid in the other. Faces are found through fontconfig, which knows
// the Windows font names from the alias file, and kept for the whole run: a relayout
// only shapes.
class ShapingFont {
public:
    // The pixel size of the drawing font; the renderer scales it to the item's size.
    static constexpr int referencePixelSize = 1000;

    struct Match {
        const ShapingFont* font = nullptr;
        // The face lacks the requested weight or slant: the renderer fakes it.
        bool emboldened = false;
        bool slanted = false;
    };

    // The face fontconfig chooses for a family and style; font is null when the face
    // cannot be shaped (no such file, a format HarfBuzz does not read), and the flags
    // still tell what the face lacks.
    static Match find(const QString& family, bool bold, bool italic);

    ~ShapingFont();
    ShapingFont(const ShapingFont&) = delete;
    ShapingFont& operator=(const ShapingFont&) = delete;

    hb_font_t* hbFont() const { return m_hbFont; }
    // At referencePixelSize.
    const QRawFont& rawFont() const { return m_raw; }
    // Reference pixels per font unit.
    double pixelsPerUnit() const { return m_pixelsPerUnit; }
    QString fileName() const { return m_fileName; }
    int faceIndex() const { return m_faceIndex; }

    // The same face as Qt's font database holds it with Qt's own faked bold, at
    // referencePixelSize: glyph ids are this face's, and a PDF writer emboldens the text
    // it writes instead of writing outlines. Invalid when the face was read from its file
    // or Qt finds another face for bold.
    const QRawFont& emboldenedFace() const;

    // A glyph's outline at referencePixelSize, kept once made.
    const QPainterPath& glyphPath(quint32 glyph) const;

    // The glyph the character map gives, before any substitution; 0 when missing.
    quint32 nominalGlyph(char32_t codePoint) const;
    // Height of the centre of the ideographic em box above the baseline, in reference
    // pixels: wide glyphs turned on their side are centred there.
    double ideographicCentre() const { return m_ideographicCentre; }

private:
    ShapingFont() = default;
    static std::unique_ptr<ShapingFont> open(const QString& fileName, int faceIndex,
                                             const QString& family);

    QString m_fileName;
    int m_faceIndex = 0;
    QString m_family;
    bool m_fromDatabase = false;
    QRawFont m_raw;
    mutable std::optional<QRawFont> m_emboldened;
    hb_blob_t* m_blob = nullptr;
    hb_face_t* m_face = nullptr;
    hb_font_t* m_hbFont = nullptr;
    double m_pixelsPerUnit = 0;
    double m_ideographicCentre = 0;
    mutable QHash<quint32, QPainterPath> m_glyphPaths;
};
