/*
 * Tests the item renderer by laying text out with ItemRenderer::layout and painting it with
 * ItemRenderer::paint. The painting goes onto white images or PDF pages whose painter is scaled to
 * millimetres, and the tests then measure the dark pixels. Helpers in the anonymous namespace turn
 * an image into an ink rectangle, an ink count, an ink centre or a normalised 40-pixel shape, so
 * tests can compare positions in millimetres and compare orientations by shape distance. Some
 * tests call ShapingFont::find and VerticalShaper::shape directly and read run settings and glyph
 * ids. The PDF tests need the poppler tools, write through QPdfWriter at 1200 dpi and read words
 * and pages back with PdfProbe; initTestCase skips every test when the two IPA families are not
 * listed.
 */
#include "TestMain.h"

#include "FontAliases.h"
#include "FontCatalogue.h"
#include "ItemRenderer.h"
#include "ShapingFont.h"
#include "TestTools.h"
#include "VerticalShaper.h"
#include "tst_printpdf.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Millimetres in one typographic point: 25.4 / 72 ≈ 0.3528, so a 10 pt em is about 3.528 mm and a
// 24 pt em about 8.467 mm.
constexpr double mmPerPoint = 25.4 / 72.0;

// Builds an ItemStyle from the five fields the tests vary; every other field keeps ItemStyle's
// default, so tests that need horizontalInVertical, uprightAlphanumerics or colour set them
// afterwards.
ItemStyle style(const QString& fontName, float pointSize = 10, bool bold = false,
                bool italic = false, bool underline = false) {
    ItemStyle s;
    s.fontName = fontName;
    s.pointSize = pointSize;
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    return s;
}

// A page of the given size in millimetres at a resolution, white.
QImage blankPage(const QSizeF& mm, double dpi) {
    // Pixel sizes round up, so a page is never smaller than asked: 20 mm at 300 dpi is 236.2
    // pixels, giving 237.
    QImage image(qCeil(mm.width() * dpi / 25.4), qCeil(mm.height() * dpi / 25.4),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The rectangle of clearly inked pixels; null when there is none.
QRect inkPixels(const QImage& image, const QRect& within = {}) {
    // A null rectangle means the whole image; otherwise the search is clipped to the image, so
    // pixel() is never asked for a point outside it.
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // A pixel counts as ink when its grey level is below half, so faint anti-aliased edges
            // are ignored.
            if (qGray(image.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    // right stays -1 only when no pixel was dark, and callers read the null result as no ink at
    // all.
    if (right < 0)
        return {};
    // Built from two corner points, so both are inside: the width is right - left + 1 pixels.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The same in millimetres.
QRectF inkMm(const QImage& image, double dpi, const QRect& within = {}) {
    // Pixel edges convert by 25.4 / dpi. One pixel is about 0.0847 mm at 300 dpi and about 0.265
    // mm at 96 dpi, so results hold only to a pixel.
    const QRect ink = inkPixels(image, within);
    if (ink.isNull())
        return {};
    const double mmPerPixel = 25.4 / dpi;
    return QRectF(ink.left() * mmPerPixel, ink.top() * mmPerPixel, ink.width() * mmPerPixel,
                  ink.height() * mmPerPixel);
}

// Paints one item at topLeftMm on a page, with the painter mapping millimetres to pixels.
QImage render(const ItemRenderer::Layout& layout, const QPointF& topLeftMm, const QSizeF& pageMm,
              double dpi) {
    // The item is painted on a fresh white page, so every dark pixel afterwards comes from this
    // one paint call.
    QImage image = blankPage(pageMm, dpi);
    QPainter painter(&image);
    // Anti-aliasing is also set where pdfMatchesImage draws its expected page, so edge pixels
    // shade alike in both.
    painter.setRenderHint(QPainter::Antialiasing);
    // After this scale one painter unit is one millimetre, the unit in which paint takes topLeftMm
    // and the layout's sizes.
    painter.scale(dpi / 25.4, dpi / 25.4);
    ItemRenderer::paint(painter, topLeftMm, layout);
    return image;
}

// By the names the catalogue lists in every locale: Qt calls them "IPA明朝" and
// "IPA Pゴシック" under ja_JP.
bool ipaFontsInstalled() {
    // Both families must be listed; if either is missing, initTestCase skips.
    const QStringList names = FontCatalogue::names();
    return names.contains(QStringLiteral("IPAMincho")) &&
           names.contains(QStringLiteral("IPAPGothic"));
}

// Centre of the dark pixels, as a fraction of the ink rectangle: (0.5, 0.5) is balanced.
QPointF inkBalance(const QImage& image, const QRect& ink) {
    // Averages the centres (the + 0.5) of dark pixels relative to the ink's top-left, then divides
    // by the ink's size. A glyph heavy at its foot gives y above 0.5; callers pass a rectangle
    // known to hold ink.
    double sx = 0, sy = 0, n = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                sx += x - ink.left() + 0.5;
                sy += y - ink.top() + 0.5;
                ++n;
            }
    return QPointF(sx / n / ink.width(), sy / n / ink.height());
}

// Counts pixels under the same grey threshold as inkPixels, over the whole image or the clipped
// rectangle; used to compare how much ink bold or printed drawing leaves.
int darkPixels(const QImage& image, const QRect& within = {}) {
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

// The ink of a picture in a square of side pixels, its longer side filling the square,
// grey levels from 0 (white) to 1 (black).
QList<double> inkShape(const QImage& image, int side = 40) {
    // The ink is cropped, scaled keeping its aspect ratio and centred, so two pictures compare by
    // shape regardless of size or place; with no ink the square stays white and every value is 0.
    const QRect ink = inkPixels(image);
    QImage square(side, side, QImage::Format_RGB32);
    square.fill(Qt::white);
    if (!ink.isNull()) {
        const QImage scaled =
            image.copy(ink).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter(&square).drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2,
                                    scaled);
    }
    // Values are stored row by row, side × side of them: 1600 for the default side of 40.
    QList<double> grey;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            grey.append(1 - qGray(square.pixel(x, y)) / 255.0);
    return grey;
}

// Mean absolute difference of two inkShape lists, from 0 for identical pictures up to 1 for
// opposite ones; both lists must have the same length, as they do when made with the same side.
double shapeDistance(const QList<double>& a, const QList<double>& b) {
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += qAbs(a.at(i) - b.at(i));
    return sum / a.size();
}

// Takes the style by value and returns a changed copy, so it can wrap a style() call inside an
// initializer.
ItemStyle verticalOptions(ItemStyle s, int horizontalInVertical, bool uprightAlphanumerics) {
    s.horizontalInVertical = horizontalInVertical;
    s.uprightAlphanumerics = uprightAlphanumerics;
    return s;
}

// Formats a rectangle in millimetres, position first, for failure messages.
QString describe(const QRectF& r) {
    return QStringLiteral("(%1, %2) %3 x %4 mm")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

} // namespace

// Registering ItemStyle lets QTest::addColumn<ItemStyle> and QFETCH carry whole styles as row
// data.
Q_DECLARE_METATYPE(ItemStyle)

namespace {

// How a character looks to a reader of the column: as in horizontal text, or turned a
// quarter clockwise, on its side.
enum class Looks { Upright, OnItsSide };

} // namespace

// Registered so the expected look can be a column of columnOrientation_data.
Q_DECLARE_METATYPE(Looks)

class TestItemRenderer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs these slots in declaration order, and each test runs once per row that its _data
    // slot adds.
    void initTestCase();
    void lineSize_data();
    void lineSize();
    void verticalAlternates_data();
    void verticalAlternates();
    void orientation_data();
    void orientation();
    void turnsCounterClockwise();
    void columnOrientation_data();
    void columnOrientation();
    void shapedSettings_data();
    void shapedSettings();
    void horizontalInVerticalFitsColumn();
    void fakedBoldAndItalic_data();
    void fakedBoldAndItalic();
    void sameInkAtEveryResolution_data();
    void sameInkAtEveryResolution();
    void pdfMatchesImage();
    void shapedOnceDrawsAsDrawText_data();
    void shapedOnceDrawsAsDrawText();
    void aliasesAndFallback();
    void emptyTextDrawsNothing();
};

// A QSKIP here skips every test of the class, since the expected sizes and shapes are measured on
// the IPA faces.
void TestItemRenderer::initTestCase() {
    if (!ipaFontsInstalled())
        QSKIP("IPA fonts are not installed");
}

void TestItemRenderer::lineSize_data() {
    // The width is wide characters times the em plus the horizontal width of the narrow
    // ones; the height is about one em in both orientations.
    QTest::addColumn<QString>("fontName");
    // wideCount counts the characters that must take a full em each; narrowText is the part whose
    // horizontal width is added on top.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("wideCount");
    QTest::addColumn<QString>("narrowText");
    // In these rows a leading @ marks the vertical items; the same family without it gives the
    // horizontal ones.
    QTest::newRow("vertical kanji") << "@IPAMincho"
                                    << "名刺株式" << 4 << "";
    QTest::newRow("vertical punctuation") << "@IPAMincho"
                                          << "「名刺」ー、。" << 7 << "";
    QTest::newRow("vertical Windows name") << "@ＭＳ 明朝"
                                           << "山田太郎" << 4 << "";
    QTest::newRow("vertical mixed") << "@IPAMincho"
                                    << "株式会社 ABC" << 4 << " ABC";
    // Half-width kana count as narrow: wideCount is 0 and the whole text is in narrowText, so the
    // vertical width must equal the horizontal width of the same text.
    QTest::newRow("vertical half-width kana") << "@IPAGothic"
                                              << "ｱｲｳｰ" << 0 << "ｱｲｳｰ";
    QTest::newRow("vertical circled digit") << "@IPAGothic"
                                            << "①②" << 2 << "";
    // A line feed adds no width in either orientation: only the two kanji count.
    QTest::newRow("vertical line feed") << "@IPAMincho"
                                        << "名\n刺" << 2 << "";
    QTest::newRow("horizontal line feed") << "IPAMincho"
                                          << "名\n刺" << 2 << "";
    QTest::newRow("horizontal kanji") << "IPAMincho"
                                      << "名刺株式" << 4 << "";
    // Empty rows expect width 0, yet still a full line height, since the height checks below run
    // for them too.
    QTest::newRow("vertical empty") << "@IPAMincho"
                                    << "" << 0 << "";
    QTest::newRow("horizontal empty") << "IPAMincho"
                                      << "" << 0 << "";
}

void TestItemRenderer::lineSize() {
    QFETCH(QString, fontName);
    QFETCH(QString, text);
    QFETCH(int, wideCount);
    QFETCH(QString, narrowText);
    // Every row uses 10 pt, so em is 10 × 25.4 / 72 ≈ 3.528 mm.
    const ItemStyle s = style(fontName, 10);
    const double em = 10 * mmPerPoint;
    // The narrow part is laid out from the style's family() at the same size; its height is also
    // the reference for the last check.
    const ItemRenderer::Layout horizontalNarrow =
        ItemRenderer::layout(style(s.family(), 10), narrowText);
    const QSizeF size = ItemRenderer::layout(s, text).sizeMm();
    // For "株式会社 ABC": 4 × 3.528 = 14.11 mm plus the measured width of " ABC", to within 0.01 em,
    // about 0.035 mm.
    const double expectedWidth = wideCount * em + horizontalNarrow.sizeMm().width();
    // Empty text must be exactly zero wide; the tolerance check after it also passes, since the
    // expected width is then zero too.
    if (text.isEmpty())
        QCOMPARE(size.width(), 0.0);
    QVERIFY2(
        qAbs(size.width() - expectedWidth) < 0.01 * em,
        qPrintable(
            QStringLiteral("width %1 mm, expected %2 mm").arg(size.width()).arg(expectedWidth)));
    // IPA fonts' line box is the em plus a little room below (their Windows descent).
    QVERIFY2(size.height() > 0.99 * em && size.height() < 1.15 * em,
             qPrintable(QString::number(size.height() / em)));
    // Both orientations share one line box, so an item keeps its height when turned.
    QCOMPARE(size.height(), horizontalNarrow.sizeMm().height());
}

void TestItemRenderer::verticalAlternates_data() {
    QTest::addColumn<QString>("character");
    // substituted says whether the vertical shaper must replace the character's nominal glyph by
    // another one.
    QTest::addColumn<bool>("substituted");
    QTest::newRow("opening bracket") << "「" << true;
    QTest::newRow("closing bracket") << "」" << true;
    QTest::newRow("long vowel mark") << "ー" << true;
    QTest::newRow("comma") << "、" << true;
    QTest::newRow("full stop") << "。" << true;
    QTest::newRow("parenthesis") << "（" << true;
    QTest::newRow("small kana") << "ッ" << true;
    QTest::newRow("kanji") << "名" << false;
    QTest::newRow("Latin") << "A" << false;
}

void TestItemRenderer::verticalAlternates() {
    QFETCH(QString, character);
    QFETCH(bool, substituted);
    // Shaped with the face reached through a Windows name, with neither bold nor italic requested.
    const ShapingFont::Match match = ShapingFont::find(QStringLiteral("ＭＳ 明朝"), false, false);
    QVERIFY(match.font);
    // Between other characters, as in a real line, so context cannot hide a fault.
    const QString text = u'名' + character + u'名';
    const VerticalShaper::Line line = VerticalShaper::shape(*match.font, text);
    QList<quint32> glyphs;
    for (const auto& run : line.runs)
        glyphs += run.glyphs;
    // Three glyphs for three characters: no run may merge or drop one, so index 1 is the target's
    // glyph.
    QCOMPARE(glyphs.size(), 3);
    // The nominal glyph is the one the font maps the code point to; 0 would mean the font has no
    // glyph, and the comparison below would prove nothing.
    const quint32 horizontal = match.font->nominalGlyph(character.toUcs4().front());
    QVERIFY(horizontal != 0);
    // A vertical alternate shows as a glyph id different from the nominal one; kanji and Latin
    // must keep theirs.
    QCOMPARE(glyphs.at(1) != horizontal, substituted);
    // The kanji before the target must keep its nominal glyph as well.
    QCOMPARE(glyphs.at(0), match.font->nominalGlyph(U'名'));
}

void TestItemRenderer::orientation_data() {
    // Strokes show how a glyph lies: "一" is a flat bar, "l" a tall one. Wide characters
    // lie on their side in a vertical item; "ー" has its vertical form, a tall bar, which
    // then lies flat again; narrow characters stay as in horizontal text.
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("boldItalic");
    // tall asks for ink more than twice as high as wide on the page; otherwise the ink must be
    // more than twice as wide as high.
    QTest::addColumn<bool>("tall");
    QTest::newRow("horizontal kanji one") << "IPAMincho"
                                          << "一" << false << false;
    QTest::newRow("vertical kanji one") << "@IPAMincho"
                                        << "一" << false << true;
    // Faked bold and slant must not stop the wide glyph turning.
    QTest::newRow("vertical bold italic") << "@IPAMincho"
                                          << "一" << true << true;
    QTest::newRow("vertical long vowel mark") << "@IPAMincho"
                                              << "ー" << false << false;
    QTest::newRow("vertical Latin") << "@IPAMincho"
                                    << "l" << false << true;
    QTest::newRow("vertical bold italic Latin") << "@IPAMincho"
                                                << "l" << true << true;
    QTest::newRow("vertical half-width long vowel") << "@IPAGothic"
                                                    << "ｰ" << false << false;
    // Full-width Latin behaves like the wide characters: the tall ｌ ends up lying flat on the
    // page.
    QTest::newRow("vertical full-width Latin") << "@IPAGothic"
                                               << "ｌ" << false << false;
}

void TestItemRenderer::orientation() {
    QFETCH(QString, fontName);
    QFETCH(QString, text);
    QFETCH(bool, boldItalic);
    QFETCH(bool, tall);
    // At 300 dpi a 24 pt em is about 100 pixels, so a bar's proportions are measured well above
    // pixel noise.
    const double dpi = 300;
    // The item starts 2 mm in on a 20 mm square page, room for one 24 pt character in either
    // orientation.
    const QImage image =
        render(ItemRenderer::layout(style(fontName, 24, boldItalic, boldItalic), text),
               QPointF(2, 2), QSizeF(20, 20), dpi);
    const QRectF ink = inkMm(image, dpi);
    QVERIFY(!ink.isNull());
    if (tall)
        QVERIFY2(ink.height() > 2 * ink.width(),
                 qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
    else
        QVERIFY2(ink.width() > 2 * ink.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
}

void TestItemRenderer::turnsCounterClockwise() {
    // "上" is heavy at its foot. Turned counter-clockwise its foot is on the right; and
    // the column's top is the line's left end, so "一" (now a tall bar) comes first.
    const double dpi = 300;
    // The same character at the same size, once horizontal and once vertical, so the turn is the
    // only difference.
    const QImage up =
        render(ItemRenderer::layout(style(QStringLiteral("IPAMincho"), 24), QStringLiteral("上")),
               QPointF(2, 2), QSizeF(20, 20), dpi);
    const QImage turned =
        render(ItemRenderer::layout(style(QStringLiteral("@IPAMincho"), 24), QStringLiteral("上")),
               QPointF(2, 2), QSizeF(20, 20), dpi);
    // Converts a millimetre rectangle to pixels at this dpi, since inkBalance and the within
    // arguments take pixel rectangles.
    const auto pixels = [dpi](const QRectF& mm) {
        const double k = dpi / 25.4;
        return QRectF(mm.topLeft() * k, mm.size() * k).toRect();
    };
    // Horizontal: the ink's centre lies below 55% of its height, towards the foot.
    QVERIFY(inkBalance(up, pixels(inkMm(up, dpi))).y() > 0.55);
    // Turned counter-clockwise, the foot moves to the right: the ink's centre lies right of 55% of
    // its width.
    QVERIFY(inkBalance(turned, pixels(inkMm(turned, dpi))).x() > 0.55);

    const ItemRenderer::Layout line =
        ItemRenderer::layout(style(QStringLiteral("@IPAMincho"), 24), QStringLiteral("一ー"));
    const QImage image = render(line, QPointF(2, 2), QSizeF(30, 20), dpi);
    // The two characters take one em each, so the item's midpoint, 2 mm in plus half the layout
    // width, splits them.
    const double half = 2 + line.sizeMm().width() / 2;
    // Each half is searched for ink on its own: the first must be a tall bar (一 turned), the
    // second flat (the vertical form of ー, turned).
    const QRectF first = inkMm(image, dpi, pixels(QRectF(0, 0, half, 20)));
    const QRectF second = inkMm(image, dpi, pixels(QRectF(half, 0, 30 - half, 20)));
    QVERIFY(first.height() > 2 * first.width());
    QVERIFY(second.width() > 2 * second.height());
}

void TestItemRenderer::columnOrientation_data() {
    // The target is drawn between prefix and suffix in a vertical item; read as a column
    // (the line turned a quarter clockwise) it looks like the same text drawn horizontally,
    // or like that turned on its side.
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("horizontalInVertical");
    QTest::addColumn<bool>("uprightAlphanumerics");
    QTest::addColumn<Looks>("looks");
    // Rows vary horizontalInVertical, the longest digit run set across the column, and
    // uprightAlphanumerics: for example, two digits with setting 2 read upright, while three
    // digits with setting 2 lie on their side.
    QTest::newRow("postal mark before digits") << ""
                                               << "〒"
                                               << "123" << 0 << false << Looks::Upright;
    QTest::newRow("digits after postal mark") << "〒"
                                              << "123"
                                              << "" << 0 << false << Looks::OnItsSide;
    QTest::newRow("full-width letter") << "名"
                                       << "Ａ"
                                       << "名" << 0 << false << Looks::Upright;
    QTest::newRow("full-width digit") << "名"
                                      << "１"
                                      << "名" << 0 << false << Looks::Upright;
    QTest::newRow("copyright sign") << "名"
                                    << "©"
                                    << "名" << 0 << false << Looks::Upright;
    QTest::newRow("litre sign") << "名"
                                << "ℓ"
                                << "名" << 0 << false << Looks::Upright;
    QTest::newRow("one digit, off") << "第"
                                    << "7"
                                    << "号" << 0 << false << Looks::OnItsSide;
    QTest::newRow("one digit, 2") << "第"
                                  << "7"
                                  << "号" << 2 << false << Looks::Upright;
    QTest::newRow("two digits, off") << "第"
                                     << "12"
                                     << "号" << 0 << false << Looks::OnItsSide;
    QTest::newRow("two digits, 2") << "第"
                                   << "12"
                                   << "号" << 2 << false << Looks::Upright;
    QTest::newRow("three digits, 2") << "第"
                                     << "123"
                                     << "号" << 2 << false << Looks::OnItsSide;
    QTest::newRow("three digits, 3") << "第"
                                     << "123"
                                     << "号" << 3 << false << Looks::Upright;
    QTest::newRow("four digits, 3") << "第"
                                    << "1234"
                                    << "号" << 3 << false << Looks::OnItsSide;
    QTest::newRow("word") << "名"
                          << "l"
                          << "" << 0 << false << Looks::OnItsSide;
    QTest::newRow("word, upright") << "名"
                                   << "l"
                                   << "" << 0 << true << Looks::Upright;
    QTest::newRow("letter of a word, upright") << "名"
                                               << "H"
                                               << "ello" << 0 << true << Looks::Upright;
    // A five-digit run is longer than the setting of 3, yet with uprightAlphanumerics the digit
    // still reads upright.
    QTest::newRow("digit of a long run, upright") << ""
                                                  << "7"
                                                  << "0123" << 3 << true << Looks::Upright;
}

void TestItemRenderer::columnOrientation() {
    QFETCH(QString, prefix);
    QFETCH(QString, target);
    QFETCH(QString, suffix);
    QFETCH(int, horizontalInVertical);
    QFETCH(bool, uprightAlphanumerics);
    QFETCH(Looks, looks);
    const double dpi = 300;
    const double k = dpi / 25.4;
    // 24 pt gothic, vertical, with the row's settings; every width below is measured with these
    // same settings, so the target's cell can be found by subtraction.
    ItemStyle s = style(QStringLiteral("@IPAGothic"), 24);
    s.horizontalInVertical = horizontalInVertical;
    s.uprightAlphanumerics = uprightAlphanumerics;
    const auto width = [&s](const QString& text) {
        return ItemRenderer::layout(s, text).sizeMm().width();
    };
    const ItemRenderer::Layout item = ItemRenderer::layout(s, prefix + target + suffix);
    const QPointF at(2, 2);
    const QImage line = render(item, at, QSizeF(4 + item.sizeMm().width(), 15), dpi);
    // The target's cell along the line, less a little on each side for its neighbours.
    const double em = 24 * mmPerPoint;
    // The target's cell starts after the prefix's width and ends before the suffix's; 0.03 em,
    // about 0.25 mm at 24 pt, is trimmed on each side so the neighbours' ink stays out.
    const double from = at.x() + width(prefix) + 0.03 * em;
    const double to = at.x() + item.sizeMm().width() - width(suffix) - 0.03 * em;
    // A cell that vanished after trimming would leave nothing to compare.
    QVERIFY(to > from);
    // The cell keeps the full page height, so all of the target's ink is in it whatever its offset
    // across the line.
    const QImage cell = line.copy(QRectF(from * k, 0, (to - from) * k, line.height()).toRect());
    // Turning the cell a quarter shows it as a reader of the column sees it.
    const QImage column = cell.transformed(QTransform().rotate(90));

    // The reference is the target alone in a horizontal item of the same family and size.
    const ItemRenderer::Layout flat =
        ItemRenderer::layout(style(QStringLiteral("IPAGothic"), 24), target);
    const QImage upright = render(flat, at, QSizeF(4 + flat.sizeMm().width(), 15), dpi);
    const QList<double> seen = inkShape(column);
    // Distances to the reference as drawn and to the reference turned the same quarter; inkShape
    // removes size and place, so only shape decides.
    const double toUpright = shapeDistance(seen, inkShape(upright));
    const double toSide =
        shapeDistance(seen, inkShape(upright.transformed(QTransform().rotate(90))));
    const QString message =
        QStringLiteral("distance to upright %1, to on its side %2").arg(toUpright).arg(toSide);
    // One distance must be under 70% of the other, a clear margin, so a glyph that looks alike
    // both ways does not pass by chance.
    if (looks == Looks::Upright)
        QVERIFY2(toUpright < 0.7 * toSide, qPrintable(message));
    else
        QVERIFY2(toSide < 0.7 * toUpright, qPrintable(message));
}

void TestItemRenderer::shapedSettings_data() {
    // How the shaper sets a line: in the column (turned in the line), across it, or as
    // in horizontal text; the runs follow each other along the line.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("horizontalInVertical");
    QTest::addColumn<bool>("uprightAlphanumerics");
    // Per run: C in the column, A across it (縦中横), L in the line.
    QTest::addColumn<QString>("settings");
    QTest::newRow("reference mark") << "※" << 0 << false << "C";
    QTest::newRow("long vowel mark") << "ー" << 0 << false << "C";
    QTest::newRow("bracket") << "「名」" << 0 << false << "C";
    QTest::newRow("trade mark") << "名™" << 0 << false << "C";
    QTest::newRow("postal code") << "〒123" << 0 << false << "CL";
    QTest::newRow("postal code, 3") << "〒123" << 3 << false << "CA";
    QTest::newRow("half-width kana") << "名ｱｲ" << 0 << false << "CL";
    QTest::newRow("Latin") << "名 Velmo" << 0 << false << "CL";
    // With setting 2, the two digits of "12号室" form one run across the column, followed by a run
    // of kanji in the column; the three digits of "123号室" are too many and stay in the line.
    QTest::newRow("room, 2") << "12号室" << 2 << false << "AC";
    QTest::newRow("room, 2, long") << "123号室" << 2 << false << "LC";
    QTest::newRow("digits apart, 2") << "1の23の456" << 2 << false << "ACACL";
    // With upright alphanumerics the digit runs stand in the column, but the hyphen between them
    // is set in the line, hence C, L, C.
    QTest::newRow("phone, upright") << "03-1234" << 0 << true << "CLC";
    // Adding setting 2 puts "03" across the column, while "1234" is too long for it and stays
    // upright in the column.
    QTest::newRow("phone, 2 and upright") << "03-1234" << 2 << true << "ALC";
    QTest::newRow("room, upright") << "Room 12" << 0 << true << "CLC";
}

void TestItemRenderer::shapedSettings() {
    QFETCH(QString, text);
    QFETCH(int, horizontalInVertical);
    QFETCH(bool, uprightAlphanumerics);
    QFETCH(QString, settings);
    // The shaper is called directly, without ItemRenderer, on the regular IPA gothic face.
    const ShapingFont::Match match = ShapingFont::find(QStringLiteral("IPAGothic"), false, false);
    QVERIFY(match.font);
    VerticalShaper::Options options;
    options.horizontalInVertical = horizontalInVertical;
    options.uprightAlphanumerics = uprightAlphanumerics;
    const VerticalShaper::Line line = VerticalShaper::shape(*match.font, text, options);
    QString got;
    double end = 0;
    for (const VerticalShaper::Run& run : line.runs) {
        // across is tested first, so a run that is both across and rotated counts as A.
        got += run.across ? u'A' : run.rotated ? u'C' : u'L';
        // Each run must begin where the one before ended, starting at 0, so the runs tile the line
        // without gaps or overlap.
        QCOMPARE(run.start, end);
        end += run.advance;
    }
    QCOMPARE(got, settings);
    // The line's width must be the sum of its runs' advances.
    QCOMPARE(line.width, end);
}

void TestItemRenderer::horizontalInVerticalFitsColumn() {
    // A 縦中横 group takes one em of the column and no more than the column's width,
    // however many digits it holds; each is centred across the column.
    const double dpi = 300;
    const double em = 24 * mmPerPoint;
    // With a limit of 3, groups of 1, 2 and 3 digits are each set as one cell across the column.
    for (const QString& digits :
         {QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("888")}) {
        ItemStyle s = style(QStringLiteral("@IPAMincho"), 24);
        s.horizontalInVertical = 3;
        const ItemRenderer::Layout item = ItemRenderer::layout(s, digits);
        // The layout is one em long, about 8.467 mm at 24 pt, to within 0.01 em.
        QVERIFY2(qAbs(item.sizeMm().width() - em) < 0.01 * em, qPrintable(digits));
        // Rendered at 300 dpi, 2 mm in on a 15 mm page.
        const QRectF ink = inkMm(render(item, QPointF(2, 2), QSizeF(15, 15), dpi), dpi);
        // Across the column is down the line.
        QVERIFY2(ink.height() < 1.02 * em, qPrintable(digits + u' ' + describe(ink)));
        // The group's centre across the column, measured from the item's top.
        const double columnCentre = ink.center().y() - 2;
        // Vertical 一 is a tall bar spanning the column, so the centre of its height marks the
        // column's centre.
        const ItemRenderer::Layout kanji = ItemRenderer::layout(s, QStringLiteral("一"));
        const QRectF bar = inkMm(render(kanji, QPointF(2, 2), QSizeF(15, 15), dpi), dpi);
        // The centres must agree to within 0.1 em, about 0.85 mm.
        QVERIFY2(qAbs(columnCentre - (bar.center().y() - 2)) < 0.1 * em,
                 qPrintable(digits + u' ' + describe(ink) + u' ' + describe(bar)));
    }
}

void TestItemRenderer::fakedBoldAndItalic_data() {
    // IPA fonts have no bold or italic face: both are faked, alike in both orientations.
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QString>("text"); // a tall bar once drawn
    QTest::newRow("vertical") << "@IPAMincho"
                              << "一";
    QTest::newRow("vertical Latin") << "@IPAMincho"
                                    << "l";
    QTest::newRow("horizontal") << "IPAMincho"
                                << "l";
}

void TestItemRenderer::fakedBoldAndItalic() {
    QFETCH(QString, fontName);
    QFETCH(QString, text);
    const double dpi = 300;
    // Each call lays out and paints afresh, varying only bold and italic.
    const auto draw = [&](bool bold, bool italic) {
        return render(ItemRenderer::layout(style(fontName, 24, bold, italic), text), QPointF(2, 2),
                      QSizeF(20, 20), dpi);
    };
    const QImage regular = draw(false, false);
    const QRectF plain = inkMm(regular, dpi);
    // Faked bold must leave at least 20% more dark pixels than the regular face.
    QVERIFY(darkPixels(draw(true, false)) > 1.2 * darkPixels(regular));
    // The slant leans the bar to the right, its top further than its foot.
    const QRectF slanted = inkMm(draw(false, true), dpi);
    // The slant widens the ink by more than a tenth of its height: for a bar 8 mm high, by more
    // than 0.8 mm.
    QVERIFY2(slanted.width() > plain.width() + 0.1 * plain.height(),
             qPrintable(QStringLiteral("%1 -> %2").arg(plain.width()).arg(slanted.width())));
    // Both at once: the faked bold keeps the slant.
    const QRectF bold = inkMm(draw(true, false), dpi);
    // With both on, the ink must still be wider than plain bold by a tenth of its height.
    const QRectF both = inkMm(draw(true, true), dpi);
    QVERIFY2(both.width() > bold.width() + 0.1 * bold.height(),
             qPrintable(QStringLiteral("%1 -> %2").arg(bold.width()).arg(both.width())));
}

void TestItemRenderer::sameInkAtEveryResolution_data() {
    QTest::addColumn<ItemStyle>("itemStyle");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overhangs"); // a slanted line leans past its advance
    // Rows mix Windows names, both orientations, bold with underline, and one slanted vertical
    // line whose ink may lean past its end.
    QTest::newRow("horizontal") << style(QStringLiteral("ＭＳ Ｐゴシック"), 14) << "山田 太郎"
                                << false;
    QTest::newRow("horizontal bold underlined")
        << style(QStringLiteral("ＭＳ Ｐゴシック"), 14, true, false, true) << "山田 太郎 Ab"
        << false;
    QTest::newRow("vertical") << style(QStringLiteral("@ＭＳ 明朝"), 10) << "「名刺」ー株式会社 ABC"
                              << false;
    QTest::newRow("vertical bold underlined")
        << style(QStringLiteral("@ＭＳ Ｐゴシック"), 10, true, false, true)
        << "「名刺」ー株式会社 ABC" << false;
    QTest::newRow("vertical italic")
        << style(QStringLiteral("@ＭＳ 明朝"), 10, false, true) << "（株）ヴェルモ" << true;
}

void TestItemRenderer::sameInkAtEveryResolution() {
    QFETCH(ItemStyle, itemStyle);
    QFETCH(QString, text);
    QFETCH(bool, overhangs);
    const ItemRenderer::Layout layout = ItemRenderer::layout(itemStyle, text);
    const QPointF at(3, 4);
    const QSizeF page(70, 20);
    // The same layout, painted at screen and print resolutions, must leave its ink in the same
    // millimetre place; the layout is computed once, and only paint sees the dpi.
    const QRectF screen = inkMm(render(layout, at, page, 96), 96);
    const QRectF paper = inkMm(render(layout, at, page, 600), 600);
    QVERIFY(!paper.isNull());
    // One screen pixel is 0.26 mm.
    const double tolerance = 0.35;
    const auto near = [tolerance](double a, double b) { return qAbs(a - b) < tolerance; };
    QVERIFY2(
        near(screen.left(), paper.left()) && near(screen.right(), paper.right()) &&
            near(screen.top(), paper.top()) && near(screen.bottom(), paper.bottom()),
        qPrintable(QStringLiteral("96 dpi %1; 600 dpi %2").arg(describe(screen), describe(paper))));
    // The layout's box, placed at the item's position.
    const QRectF box(at, layout.sizeMm());
    // Ink may pass the box by 0.05 mm on each side; a slanted line may pass its right end by a
    // quarter of the line height, roughly 0.9 mm for a 10 pt line.
    const double slack = overhangs ? 0.25 * box.height() : 0.05;
    QVERIFY2(box.adjusted(-0.05, -0.05, slack, 0.05).contains(paper),
             qPrintable(QStringLiteral("ink %1 outside %2").arg(describe(paper), describe(box))));
    // The ink fills the line: it reaches both ends within most of an em (a vertical
    // bracket sits in the far half of its cell).
    QVERIFY(paper.left() - box.left() < 0.75 * box.height());
    QVERIFY(box.right() - paper.right() < 0.75 * box.height());
}

void TestItemRenderer::pdfMatchesImage() {
    // Paper goes through QPdfWriter and QPrinter, whose painter has another resolution
    // and engine: each item must print where and as dark as it shows.
    VELMO_NEED_TOOL(testtools::poppler);
    // pdftoppm, from the poppler tools required above, rasterises the PDF for comparison.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Six layouts, each made once, with the place where it is drawn; each sits in its own 15 mm
    // band.
    const struct {
        ItemRenderer::Layout layout;
        QPointF at;
    } items[] = {
        {ItemRenderer::layout(style(QStringLiteral("ＭＳ Ｐゴシック"), 14),
                              QStringLiteral("山田 太郎 Ab")),
         {3, 3}},
        {ItemRenderer::layout(style(QStringLiteral("ＭＳ Ｐゴシック"), 14, true, false, true),
                              QStringLiteral("山田 太郎 Ab")),
         {3, 18}},
        {ItemRenderer::layout(style(QStringLiteral("@ＭＳ 明朝"), 10),
                              QStringLiteral("「名刺」ー株式会社 ABC")),
         {5, 33}},
        {ItemRenderer::layout(style(QStringLiteral("@ＭＳ 明朝"), 10, true, true),
                              QStringLiteral("「名刺」ー株式会社 ABC")),
         {5, 48}},
        {ItemRenderer::layout(verticalOptions(style(QStringLiteral("@ＭＳ 明朝"), 10), 2, false),
                              QStringLiteral("第12号室〒1234")),
         {5, 63}},
        {ItemRenderer::layout(
             verticalOptions(style(QStringLiteral("@ＭＳ ゴシック"), 10, true), 3, true),
             QStringLiteral("TEL 03-123")),
         {5, 78}},
    };
    // The items' text, in order, for text extraction.
    const QStringList texts = {QStringLiteral("山田太郎Ab"),
                               QStringLiteral("山田太郎Ab"),
                               QStringLiteral("「名刺」ー株式会社ABC"),
                               QStringLiteral("「名刺」ー株式会社ABC"),
                               QStringLiteral("第12号室〒1234"),
                               QStringLiteral("TEL03-123")};
    // Bands are 15 mm tall, so the page is 60 × 90 mm and item i owns y from 15 i to 15 (i + 1)
    // mm.
    const double band = 15;
    const QSizeF page(60, band * std::size(items));
    // Both the PDF and the reference image are drawn by this one lambda, differing only in dots
    // per millimetre.
    const auto draw = [&](QPainter& painter, double dotsPerMm) {
        painter.scale(dotsPerMm, dotsPerMm);
        for (const auto& item : items)
            ItemRenderer::paint(painter, item.at, item.layout);
    };

    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(QStringLiteral("items.pdf"));
    {
        // The writer is scoped so that painter and writer end, finishing the file, before pdftoppm
        // reads it.
        QPdfWriter writer(pdfPath);
        // 1200 dpi gives about 47.24 dots per millimetre, a painter resolution unlike the
        // reference image's 11.81.
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(page, QPageSize::Millimeter));
        // Zero margins keep the PDF's origin at the page corner, as in the image.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        draw(painter, writer.resolution() / 25.4);
    }
    const double dpi = 300;
    QProcess process;
    // -singlefile writes page.png with no page-number suffix, so the file name read below is
    // known.
    process.start(pdftoppm,
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdfPath, dir.filePath(QStringLiteral("page"))});
    // Waits up to 30 s; a hung or failing rasteriser fails the test here, before the image is
    // read.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QImage printed(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!printed.isNull());

    // The expected image is drawn straight through QPainter on a page of the same size at 300 dpi.
    QImage expected = blankPage(page, dpi);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, dpi / 25.4);
    }
    const double k = dpi / 25.4;
    for (int i = 0; i < int(std::size(items)); ++i) {
        // Band i in pixels: at 300 dpi a 15 mm band is about 177 pixels tall.
        const QRect pixels(QRectF(0, i * band * k, page.width() * k, band * k).toRect());
        const QRectF want = inkMm(expected, dpi, pixels);
        const QRectF got = inkMm(printed, dpi, pixels);
        QVERIFY(!want.isNull());
        // Edges must agree to within 0.2 mm, about 2.4 pixels at 300 dpi.
        const auto near = [](double a, double b) { return qAbs(a - b) < 0.2; };
        QVERIFY2(near(want.left(), got.left()) && near(want.right(), got.right()) &&
                     near(want.top(), got.top()) && near(want.bottom(), got.bottom()),
                 qPrintable(QStringLiteral("item %1: image %2, pdf %3")
                                .arg(i)
                                .arg(describe(want), describe(got))));
        // Darkness is compared as a ratio of dark pixel counts, accepted between 0.8 and 1.25, the
        // same margin either way since 1.25 = 1 / 0.8.
        const double ratio = double(darkPixels(printed, pixels)) / darkPixels(expected, pixels);
        QVERIFY2(ratio > 0.8 && ratio < 1.25,
                 qPrintable(QStringLiteral("item %1: pdf/image ink %2").arg(i).arg(ratio)));
    }
    // Every character of a vertical item with 縦中横 or upright letters is still text in
    // the PDF. pdftotext reads the glyphs of each orientation apart (as it does those of a
    // plain vertical item: its vertical forms are not read at all), so only the
    // characters are compared, not their order.
    const std::vector<PdfProbe::Word> words = PdfProbe(pdfPath).words();
    const auto sorted = [](QString text) {
        std::sort(text.begin(), text.end());
        return text;
    };
    // Only items 4 and 5, the ones with 縦中横 or upright letters, are checked for text.
    for (int i = 4; i < int(std::size(items)); ++i) {
        QString found;
        for (const PdfProbe::Word& word : words)
            if (word.boxMm.center().y() > i * band && word.boxMm.center().y() < (i + 1) * band)
                found += word.text;
        // Sorting the characters lets the comparison ignore order; texts holds the items' strings
        // without their spaces.
        QCOMPARE(sorted(found), sorted(texts.at(i)));
    }
}

void TestItemRenderer::shapedOnceDrawsAsDrawText_data() {
    QTest::addColumn<ItemStyle>("itemStyle");
    QTest::addColumn<QString>("text");
    // A 9 pt style in a non-black colour, for the row that checks colour.
    ItemStyle red = style(QStringLiteral("ＭＳ Ｐ明朝"), 9);
    red.colour = QColor(200, 30, 40);
    QTest::newRow("proportional Japanese")
        << style(QStringLiteral("ＭＳ Ｐ明朝"), 12) << QStringLiteral("株式会社オルバンテックス");
    QTest::newRow("mixed scripts, spaces") << style(QStringLiteral("ＭＳ Ｐゴシック"), 10)
                                           << QStringLiteral("〒100-0001 東京都 TEL 03-1234");
    QTest::newRow("italic and underlined")
        << style(QStringLiteral("ＭＳ ゴシック"), 11, false, true, true)
        << QStringLiteral("営業部 yamada@example.jp");
    QTest::newRow("Latin ligatures")
        << style(QStringLiteral("DejaVu Serif"), 10) << QStringLiteral("office ffi fl Ŧ");
    // Hebrew between Latin and digits, so a right-to-left run sits inside left-to-right text.
    QTest::newRow("right to left inside")
        << style(QStringLiteral("DejaVu Sans"), 10) << QStringLiteral("abc שלום 123");
    QTest::newRow("several faces, colour") << red << QStringLiteral("名刺 Ωμέγα ★");
}

void TestItemRenderer::shapedOnceDrawsAsDrawText() {
    // A layout keeps its line shaped and every card draws those glyphs: the page must be
    // what QPainter::drawText gives for the same text, font and place, to the reader of
    // the PDF's text and to the eye.
    VELMO_NEED_TOOL(testtools::poppler);
    QFETCH(ItemStyle, itemStyle);
    QFETCH(QString, text);
    const ItemRenderer::Layout layout = ItemRenderer::layout(itemStyle, text);
    // Three cards on one page, so the one shaped layout is drawn in several places.
    const QPointF cards[] = {{4, 4}, {4, 16}, {30, 28}};
    const QSizeF page(100, 40);

    // The item's font at the renderer's reference size, scaled to the point size.
    QFont font(itemStyle.family());
    font.setPixelSize(ShapingFont::referencePixelSize);
    font.setItalic(itemStyle.italic);
    font.setUnderline(itemStyle.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Scaling the painter by pointSize in millimetres over the reference pixel size gives the
    // reference font the item's em: 4.233 mm at 12 pt.
    const double scale = itemStyle.pointSize * mmPerPoint / ShapingFont::referencePixelSize;
    // drawText places text by its baseline, so the baseline goes one ascent below the card's
    // top-left.
    const double ascent = QFontMetricsF(font).ascent();

    QTemporaryDir dir;
    // Writes one PDF with the page set up as in pdfMatchesImage, calls draw once per card and
    // returns the path; each writer is finished before its path is read.
    const auto write = [&](const QString& name, const auto& draw) {
        const QString path = dir.filePath(name);
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(page, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.scale(writer.resolution() / 25.4, writer.resolution() / 25.4);
        for (const QPointF& at : cards)
            draw(painter, at);
        return path;
    };
    const QString shapedOnce = write(QStringLiteral("layout.pdf"), [&](QPainter& p, QPointF at) {
        ItemRenderer::paint(p, at, layout);
    });
    const QString drawText = write(QStringLiteral("text.pdf"), [&](QPainter& p, QPointF at) {
        // save and restore keep each card's translation and scale from reaching the next.
        p.save();
        p.translate(at);
        p.scale(scale, scale);
        p.setPen(itemStyle.colour);
        p.setFont(font);
        p.drawText(QPointF(0, ascent), text);
        p.restore();
    });

    const std::vector<PdfProbe::Word> got = PdfProbe(shapedOnce).words();
    const std::vector<PdfProbe::Word> want = PdfProbe(drawText).words();
    const auto wordsOf = [](const std::vector<PdfProbe::Word>& words) {
        QStringList list;
        for (const PdfProbe::Word& word : words)
            list << word.text;
        return list;
    };
    // The word lists must match first, so the index loop below pairs the same words.
    QCOMPARE(wordsOf(got), wordsOf(want));
    QVERIFY(!want.empty());
    for (size_t i = 0; i < want.size(); ++i) {
        QCOMPARE(got[i].text, want[i].text);
        const QRectF& a = got[i].boxMm;
        const QRectF& b = want[i].boxMm;
        // Every word box must match to within 0.01 mm.
        QVERIFY2(
            qAbs(a.left() - b.left()) < 0.01 && qAbs(a.top() - b.top()) < 0.01 &&
                qAbs(a.right() - b.right()) < 0.01 && qAbs(a.bottom() - b.bottom()) < 0.01,
            qPrintable(
                QStringLiteral("%1: %2, drawText %3").arg(want[i].text, describe(a), describe(b))));
    }

    // Pixel for pixel at 300 dpi: a pixel may differ by a trace of anti-aliasing, and
    // hardly any by more.
    const QImage gotPage = PdfProbe(shapedOnce).render(1, 300);
    const QImage wantPage = PdfProbe(drawText).render(1, 300);
    // Both pages render at 300 dpi from PDFs of the same page size.
    QCOMPARE(gotPage.size(), wantPage.size());
    const int ink = darkPixels(wantPage);
    QVERIFY(ink > 0);
    int differing = 0;
    for (int y = 0; y < wantPage.height(); ++y)
        for (int x = 0; x < wantPage.width(); ++x) {
            const QRgb a = gotPage.pixel(x, y);
            const QRgb b = wantPage.pixel(x, y);
            // A pixel differs when any of its channels differs by more than 32 of 255.
            differing += qAbs(qRed(a) - qRed(b)) > 32 || qAbs(qGreen(a) - qGreen(b)) > 32 ||
                         qAbs(qBlue(a) - qBlue(b)) > 32;
        }
    // At most 1% of the reference's inked pixel count may differ: 20 000 inked pixels allow 200.
    QVERIFY2(differing <= ink / 100,
             qPrintable(QStringLiteral("%1 pixels differ, of %2 inked").arg(differing).arg(ink)));
}

void TestItemRenderer::aliasesAndFallback() {
    // The Windows names reach the IPA faces through the alias file.
    const ShapingFont::Match gothic =
        ShapingFont::find(QStringLiteral("ＭＳ Ｐゴシック"), false, false);
    QVERIFY(gothic.font);
    // Under a Japanese locale the face reports its Japanese name.
    const QHash<QString, QString> names =
        fontaliases::localeFreeNames(fontaliases::installedFamilyNames());
    // localeFreeNames maps installed family names to their locale-free forms, so the check holds
    // whatever name the locale gives the face.
    QCOMPARE(names.value(gothic.font->rawFont().familyName()), QStringLiteral("IPAPGothic"));
    // No bold face: the renderer fakes it. Asking again gives the face already open.
    const ShapingFont::Match bold =
        ShapingFont::find(QStringLiteral("ＭＳ Ｐゴシック"), true, false);
    QVERIFY(bold.emboldened);
    QVERIFY(!bold.slanted);
    // The bold request returns the same font object as the regular one, with emboldened set so
    // that bold is faked.
    QCOMPARE(bold.font, gothic.font);
    // Italic asked of the IPA name itself is faked too, as a slant.
    QVERIFY(ShapingFont::find(QStringLiteral("IPAPGothic"), false, true).slanted);

    // A family that is not installed falls back to a face that writes Japanese.
    const ShapingFont::Match unknown =
        ShapingFont::find(QStringLiteral("No Such Family"), false, false);
    QVERIFY(unknown.font);
    // The fallback face must have a glyph for 名, not 0.
    QVERIFY(unknown.font->nominalGlyph(U'名') != 0);
    for (const QString& name :
         {QStringLiteral("@No Such Family"), QStringLiteral("No Such Family")}) {
        const ItemRenderer::Layout layout =
            ItemRenderer::layout(style(name, 10), QStringLiteral("名刺 ABC"));
        // A width above two 10 pt ems, about 7.06 mm, shows the kanji get real advances in both
        // orientations.
        QVERIFY2(layout.sizeMm().width() > 2 * 10 * mmPerPoint, qPrintable(name));
        // The fallback must also put ink on the page.
        QVERIFY(!inkMm(render(layout, QPointF(1, 1), QSizeF(40, 10), 150), 150).isNull());
    }
}

void TestItemRenderer::emptyTextDrawsNothing() {
    // Bold, italic and underline are all on, so empty text must show no faked stroke and no
    // underline either.
    for (const QString& name : {QStringLiteral("@IPAMincho"), QStringLiteral("IPAMincho")}) {
        const ItemRenderer::Layout layout =
            ItemRenderer::layout(style(name, 10, true, true, true), {});
        QCOMPARE(layout.sizeMm().width(), 0.0);
        QVERIFY(inkMm(render(layout, QPointF(1, 1), QSizeF(10, 10), 150), 150).isNull());
    }
    // A default layout has no size and paints nothing.
    QCOMPARE(ItemRenderer::Layout().sizeMm(), QSizeF());
    QVERIFY(
        inkMm(render(ItemRenderer::Layout(), QPointF(1, 1), QSizeF(10, 10), 150), 150).isNull());
}

// The .moc include after it gives the meta-object code that Q_OBJECT needs for a class declared in
// a .cpp file.
VELMO_TEST_MAIN(TestItemRenderer)
#include "tst_itemrenderer.moc"
