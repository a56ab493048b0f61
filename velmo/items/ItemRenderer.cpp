#include "ItemRenderer.h"

#include "ShapingFont.h"
#include "VerticalShaper.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>
#include <QtEndian>

namespace {

// Text is laid out at this pixel size and scaled to its real size when drawn, so
// measurements do not depend on a device's resolution or on hinting at small sizes.
constexpr int referencePixelSize = ShapingFont::referencePixelSize;

constexpr double mmPerPoint = 25.4 / 72.0;

// The shear and stroke FreeType uses to fake italic and bold, so a vertical item looks
// like a horizontal one in the same style.
constexpr double obliqueShear = double(0x366A) / 0x10000;
constexpr double emboldenStroke = referencePixelSize / 24.0;

// A shaped run placed on the line.
struct Piece {
    QGlyphRun run;
    QTransform placement;
};

} // namespace

struct ItemRenderer::Layout::Data {
    ItemStyle style;
    QString text;
    double scale = 0; // millimetres per reference pixel
    double ascent = 0;
    QSizeF size;
    double lineWidth = 0;
    // Horizontal items: the font, and the line shaped with it once, drawn as it is on
    // every card instead of shaped again by each drawText; no runs for a line of several
    // faces.
    QFont font;
    QList<QGlyphRun> runs;
    // Where the runs put the baseline; the item's own is at ascent.
    double runsBaseline = 0;
    // Vertical items.
    bool vertical = false;
    QList<Piece> pieces;
    bool slanted = false;
    // When the face has no bold, the outline of the line, filled and stroked instead of
    // the text: Qt does not embolden glyphs it draws as paths, as under large scales.
    QPainterPath emboldenedOutline;
    // A PDF writer emboldens text itself and keeps it text. For a vertical line, the face
    // with Qt's faked bold; invalid when there is none, and the outline goes to paper too.
    QRawFont emboldenedFace;
    // How far the PDF engine's faked bold draws the glyphs a second time, to the left.
    double fakedBoldShift = 0;
    // Drawn here when the text is not drawn by QPainter::drawText.
    bool drawsUnderline = false;
    double underlineTop = 0;
    double underlineThickness = 0;
};

ItemRenderer::Layout::Layout() = default;
ItemRenderer::Layout::~Layout() = default;
ItemRenderer::Layout::Layout(const Layout&) = default;
ItemRenderer::Layout& ItemRenderer::Layout::operator=(const Layout&) = default;
ItemRenderer::Layout::Layout(Layout&&) noexcept = default;
ItemRenderer::Layout& ItemRenderer::Layout::operator=(Layout&&) noexcept = default;

QSizeF ItemRenderer::Layout::sizeMm() const {
    return data ? data->size : QSizeF();
}

namespace {

// Whether Qt fakes the bold of this font: the face it chose is not a bold one.
bool lacksBoldFace(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    if (os2.size() >= 6)
        return qFromBigEndian<quint16>(os2.constData() + 4) < 600; // usWeightClass
    return !raw.styleName().contains(QLatin1String("bold"), Qt::CaseInsensitive);
}

void layOutHorizontal(ItemRenderer::Layout::Data& d) {
    d.font = QFont(d.style.family());
    d.font.setPixelSize(referencePixelSize);
    d.font.setBold(d.style.bold);
    d.font.setItalic(d.style.italic);
    d.font.setUnderline(d.style.underline);
    d.font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(d.font);
    d.ascent = metrics.ascent();
    d.lineWidth = metrics.horizontalAdvance(d.text);
    d.size = QSizeF(d.lineWidth * d.scale, metrics.height() * d.scale);
    if (d.style.bold && !d.text.isEmpty() && lacksBoldFace(d.font)) {
        QFont outlineFont = d.font;
        outlineFont.setUnderline(false);
        d.emboldenedOutline.addText(QPointF(0, d.ascent), outlineFont, d.text);
        d.drawsUnderline = d.style.underline;
        d.underlineThickness = metrics.lineWidth();
        d.underlineTop = d.ascent + metrics.underlinePos() - d.underlineThickness / 2;
        d.fakedBoldShift = metrics.lineWidth() / 2;
    }
    // Shaped as QPainter::drawText shapes it: one line, no wrapping, the underline left
    // out when it is drawn apart from text drawn more than once. A line that falls back to
    // other faces stays with drawText: the runs come one per face, and a PDF would hold
    // the faces' glyphs in that order instead of the line's, which text extraction follows.
    QFont runFont = d.font;
    runFont.setUnderline(d.style.underline && !d.drawsUnderline);
    QTextLayout shaped(d.text, runFont);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    shaped.setTextOption(option);
    shaped.beginLayout();
    QTextLine line = shaped.createLine();
    line.setPosition(QPointF(0, 0));
    shaped.endLayout();
    QList<QGlyphRun> runs = shaped.glyphRuns();
    if (runs.size() == 1) {
        d.runs = std::move(runs);
        d.runsBaseline = line.ascent();
    }
}

// The line is laid out as a Windows "@" font draws it: wide glyphs come from the
// top-to-bottom shaping and are turned a quarter counter-clockwise about the centre of
// the ideographic em box, so the column's top becomes the line's left end.
bool layOutVertical(ItemRenderer::Layout::Data& d) {
    const ShapingFont::Match match =
        ShapingFont::find(d.style.family(), d.style.bold, d.style.italic);
    if (!match.font)
        return false;
    const ShapingFont& font = *match.font;
    const QRawFont& raw = font.rawFont();
    d.vertical = true;
    d.ascent = raw.ascent();
    d.slanted = match.slanted;
    const double columnCentre = d.ascent - font.ideographicCentre();

    if (match.emboldened) {
        d.emboldenedFace = font.emboldenedFace();
        d.fakedBoldShift = d.emboldenedFace.lineThickness() / 2;
    }
    VerticalShaper::Options options;
    options.horizontalInVertical = d.style.horizontalInVertical;
    options.uprightAlphanumerics = d.style.uprightAlphanumerics;
    const VerticalShaper::Line line = VerticalShaper::shape(font, d.text, options);
    d.lineWidth = line.width;
    d.pieces.reserve(line.runs.size());
    for (const VerticalShaper::Run& run : line.runs) {
        Piece piece;
        piece.run.setRawFont(raw);
        piece.run.setGlyphIndexes(run.glyphs);
        piece.run.setPositions(run.positions);
        // Column (x, y) goes to line (start + y, centre - x).
        piece.placement = run.rotated ? QTransform::fromScale(run.xScale, 1) *
                                            QTransform(0, -1, 1, 0, run.start, columnCentre)
                                      : QTransform::fromTranslate(run.start, d.ascent);
        if (match.emboldened) {
            for (qsizetype i = 0; i < run.glyphs.size(); ++i) {
                const QPainterPath glyph = font.glyphPath(run.glyphs.at(i));
                d.emboldenedOutline.addPath(
                    piece.placement.map(glyph.translated(run.positions.at(i))));
            }
        }
        d.pieces.append(std::move(piece));
    }
    if (d.style.underline) {
        d.drawsUnderline = true;
        d.underlineThickness = raw.lineThickness();
        d.underlineTop = d.ascent + raw.underlinePosition() - d.underlineThickness / 2;
    }
    d.size = QSizeF(line.width * d.scale, (raw.ascent() + raw.descent()) * d.scale);
    return true;
}

// A PDF engine (QPdfWriter, and QPrinter's on this platform) writes glyph runs as text in
// an embedded font and fakes bold itself, still as text; other engines draw paths.
bool writesText(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;
}

// The line's glyphs as text, each moved by offset along its own axes (in reference
// pixels); face, when given, stands in for a vertical line's own.
void drawGlyphs(QPainter& painter, const ItemRenderer::Layout::Data& d, const QPointF& offset,
                const QRawFont* face = nullptr) {
    if (!d.vertical && !d.runs.isEmpty()) {
        const QPointF baseline(offset.x(), d.ascent - d.runsBaseline + offset.y());
        for (const QGlyphRun& run : d.runs)
            painter.drawGlyphRun(baseline, run);
        return;
    }
    if (!d.vertical) {
        QFont font = d.font;
        // Drawn here when the text is drawn more than once.
        font.setUnderline(font.underline() && !d.drawsUnderline);
        painter.setFont(font);
        painter.drawText(QPointF(offset.x(), d.ascent + offset.y()), d.text);
        return;
    }
    const QTransform line = painter.transform();
    const QTransform moved = QTransform::fromTranslate(offset.x(), offset.y());
    for (const Piece& piece : d.pieces) {
        painter.setTransform(moved * piece.placement * line);
        if (face) {
            QGlyphRun run = piece.run;
            run.setRawFont(*face);
            painter.drawGlyphRun(QPointF(), run);
        } else {
            painter.drawGlyphRun(QPointF(), piece.run);
        }
    }
    painter.setTransform(line);
}

void paintText(QPainter& painter, const ItemRenderer::Layout::Data& d) {
    if (d.slanted)
        painter.setTransform(QTransform(1, 0, -obliqueShear, 1, obliqueShear * d.ascent, 0), true);
    painter.setPen(d.style.colour);
    if (d.emboldenedOutline.isEmpty()) {
        drawGlyphs(painter, d, QPointF());
    } else if (writesText(painter) && (!d.vertical || d.emboldenedFace.isValid())) {
        // The PDF engine's faked bold draws the glyphs twice, side by side; drawn at the
        // corners of the stroke's reach, the text covers what the stroked outline does.
        // The copies overlap as a faked bold's do: text extraction keeps one.
        const QRawFont* face = d.vertical ? &d.emboldenedFace : nullptr;
        const double reach = emboldenStroke / 2;
        for (const double dx : {reach, d.fakedBoldShift - reach})
            for (const double dy : {-reach, reach})
                drawGlyphs(painter, d, QPointF(dx, dy), face);
    } else {
        painter.setPen(
            QPen(d.style.colour, emboldenStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(d.style.colour);
        painter.drawPath(d.emboldenedOutline);
    }
    if (d.drawsUnderline)
        painter.fillRect(QRectF(0, d.underlineTop, d.lineWidth, d.underlineThickness),
                         d.style.colour);
}

} // namespace

ItemRenderer::Layout ItemRenderer::layout(const ItemStyle& style, const QString& text) {
    auto d = std::make_shared<Layout::Data>();
    d->style = style;
    d->text = text;
    const double pointSize = style.pointSize > 0 ? style.pointSize : 0;
    d->scale = pointSize * mmPerPoint / referencePixelSize;
    // A face HarfBuzz cannot read still shows its text, horizontally.
    if (!style.isVertical() || !layOutVertical(*d))
        layOutHorizontal(*d);
    Layout result;
    result.data = std::move(d);
    return result;
}

void ItemRenderer::paint(QPainter& painter, const QPointF& topLeftMm, const Layout& layout) {
    const auto& d = layout.data;
    if (!d || d->text.isEmpty() || d->scale <= 0)
        return;
    painter.save();
    painter.translate(topLeftMm);
    painter.scale(d->scale, d->scale);
    paintText(painter, *d);
    painter.restore();
}
