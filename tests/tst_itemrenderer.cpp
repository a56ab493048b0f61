#include "TestMain.h"

#include "FontCatalogue.h"
#include "FontAliases.h"
#include "ItemRenderer.h"
#include "ShapingFont.h"
#include "VerticalShaper.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr double mmPerPoint = 25.4 / 72.0;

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
    QImage image(qCeil(mm.width() * dpi / 25.4), qCeil(mm.height() * dpi / 25.4),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The rectangle of clearly inked pixels, in millimetres; null when there is none.
QRectF inkMm(const QImage& image, double dpi, const QRect& within = {}) {
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    const double mmPerPixel = 25.4 / dpi;
    return QRectF(left * mmPerPixel, top * mmPerPixel, (right - left + 1) * mmPerPixel,
                  (bottom - top + 1) * mmPerPixel);
}

// Paints one item at topLeftMm on a page, with the painter mapping millimetres to pixels.
QImage render(const ItemRenderer::Layout& layout, const QPointF& topLeftMm, const QSizeF& pageMm,
              double dpi) {
    QImage image = blankPage(pageMm, dpi);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(dpi / 25.4, dpi / 25.4);
    ItemRenderer::paint(painter, topLeftMm, layout);
    return image;
}

// By the names the catalogue lists in every locale: Qt calls them "IPA明朝" and
// "IPA Pゴシック" under ja_JP.
bool ipaFontsInstalled() {
    const QStringList names = FontCatalogue::names();
    return names.contains(QStringLiteral("IPAMincho")) &&
           names.contains(QStringLiteral("IPAPGothic"));
}

// Centre of the dark pixels, as a fraction of the ink rectangle: (0.5, 0.5) is balanced.
QPointF inkBalance(const QImage& image, const QRect& ink) {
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

int darkPixels(const QImage& image, const QRect& within = {}) {
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

QString describe(const QRectF& r) {
    return QStringLiteral("(%1, %2) %3 x %4 mm")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

} // namespace

Q_DECLARE_METATYPE(ItemStyle)

class TestItemRenderer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lineSize_data();
    void lineSize();
    void verticalAlternates_data();
    void verticalAlternates();
    void orientation_data();
    void orientation();
    void turnsCounterClockwise();
    void fakedBoldAndItalic_data();
    void fakedBoldAndItalic();
    void sameInkAtEveryResolution_data();
    void sameInkAtEveryResolution();
    void pdfMatchesImage();
    void aliasesAndFallback();
    void emptyTextDrawsNothing();
};

void TestItemRenderer::initTestCase() {
    if (!ipaFontsInstalled())
        QSKIP("IPA fonts are not installed");
}

void TestItemRenderer::lineSize_data() {
    // The width is wide characters times the em plus the horizontal width of the narrow
    // ones; the height is about one em in both orientations.
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("wideCount");
    QTest::addColumn<QString>("narrowText");
    QTest::newRow("vertical kanji") << "@IPAMincho"
                                    << "名刺株式" << 4 << "";
    QTest::newRow("vertical punctuation") << "@IPAMincho"
                                          << "「名刺」ー、。" << 7 << "";
    QTest::newRow("vertical Windows name") << "@ＭＳ 明朝"
                                           << "山田太郎" << 4 << "";
    QTest::newRow("vertical mixed") << "@IPAMincho"
                                    << "株式会社 ABC" << 4 << " ABC";
    QTest::newRow("vertical half-width kana") << "@IPAGothic"
                                              << "ｱｲｳｰ" << 0 << "ｱｲｳｰ";
    QTest::newRow("vertical circled digit") << "@IPAGothic"
                                            << "①②" << 2 << "";
    QTest::newRow("vertical line feed") << "@IPAMincho"
                                        << "名\n刺" << 2 << "";
    QTest::newRow("horizontal line feed") << "IPAMincho"
                                          << "名\n刺" << 2 << "";
    QTest::newRow("horizontal kanji") << "IPAMincho"
                                      << "名刺株式" << 4 << "";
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
    const ItemStyle s = style(fontName, 10);
    const double em = 10 * mmPerPoint;
    const ItemRenderer::Layout horizontalNarrow =
        ItemRenderer::layout(style(s.family(), 10), narrowText);
    const QSizeF size = ItemRenderer::layout(s, text).sizeMm();
    const double expectedWidth = wideCount * em + horizontalNarrow.sizeMm().width();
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
    const ShapingFont::Match match = ShapingFont::find(QStringLiteral("ＭＳ 明朝"), false, false);
    QVERIFY(match.font);
    // Between other characters, as in a real line, so context cannot hide a fault.
    const QString text = u'名' + character + u'名';
    const VerticalShaper::Line line = VerticalShaper::shape(*match.font, text);
    QList<quint32> glyphs;
    for (const auto& run : line.runs)
        glyphs += run.glyphs;
    QCOMPARE(glyphs.size(), 3);
    const quint32 horizontal = match.font->nominalGlyph(character.toUcs4().front());
    QVERIFY(horizontal != 0);
    QCOMPARE(glyphs.at(1) != horizontal, substituted);
    QCOMPARE(glyphs.at(0), match.font->nominalGlyph(U'名'));
}

void TestItemRenderer::orientation_data() {
    // Strokes show how a glyph lies: "一" is a flat bar, "l" a tall one. Wide characters
    // lie on their side in a vertical item; "ー" has its vertical form, a tall bar, which
    // then lies flat again; narrow characters stay as in horizontal text.
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("boldItalic");
    QTest::addColumn<bool>("tall");
    QTest::newRow("horizontal kanji one") << "IPAMincho"
                                          << "一" << false << false;
    QTest::newRow("vertical kanji one") << "@IPAMincho"
                                        << "一" << false << true;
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
    QTest::newRow("vertical full-width Latin") << "@IPAGothic"
                                               << "ｌ" << false << false;
}

void TestItemRenderer::orientation() {
    QFETCH(QString, fontName);
    QFETCH(QString, text);
    QFETCH(bool, boldItalic);
    QFETCH(bool, tall);
    const double dpi = 300;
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
    const QImage up =
        render(ItemRenderer::layout(style(QStringLiteral("IPAMincho"), 24), QStringLiteral("上")),
               QPointF(2, 2), QSizeF(20, 20), dpi);
    const QImage turned =
        render(ItemRenderer::layout(style(QStringLiteral("@IPAMincho"), 24), QStringLiteral("上")),
               QPointF(2, 2), QSizeF(20, 20), dpi);
    const auto pixels = [dpi](const QRectF& mm) {
        const double k = dpi / 25.4;
        return QRectF(mm.topLeft() * k, mm.size() * k).toRect();
    };
    QVERIFY(inkBalance(up, pixels(inkMm(up, dpi))).y() > 0.55);
    QVERIFY(inkBalance(turned, pixels(inkMm(turned, dpi))).x() > 0.55);

    const ItemRenderer::Layout line =
        ItemRenderer::layout(style(QStringLiteral("@IPAMincho"), 24), QStringLiteral("一ー"));
    const QImage image = render(line, QPointF(2, 2), QSizeF(30, 20), dpi);
    const double half = 2 + line.sizeMm().width() / 2;
    const QRectF first = inkMm(image, dpi, pixels(QRectF(0, 0, half, 20)));
    const QRectF second = inkMm(image, dpi, pixels(QRectF(half, 0, 30 - half, 20)));
    QVERIFY(first.height() > 2 * first.width());
    QVERIFY(second.width() > 2 * second.height());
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
    const auto draw = [&](bool bold, bool italic) {
        return render(ItemRenderer::layout(style(fontName, 24, bold, italic), text), QPointF(2, 2),
                      QSizeF(20, 20), dpi);
    };
    const QImage regular = draw(false, false);
    const QRectF plain = inkMm(regular, dpi);
    QVERIFY(darkPixels(draw(true, false)) > 1.2 * darkPixels(regular));
    // The slant leans the bar to the right, its top further than its foot.
    const QRectF slanted = inkMm(draw(false, true), dpi);
    QVERIFY2(slanted.width() > plain.width() + 0.1 * plain.height(),
             qPrintable(QStringLiteral("%1 -> %2").arg(plain.width()).arg(slanted.width())));
    // Both at once: the faked bold keeps the slant.
    const QRectF bold = inkMm(draw(true, false), dpi);
    const QRectF both = inkMm(draw(true, true), dpi);
    QVERIFY2(both.width() > bold.width() + 0.1 * bold.height(),
             qPrintable(QStringLiteral("%1 -> %2").arg(bold.width()).arg(both.width())));
}

void TestItemRenderer::sameInkAtEveryResolution_data() {
    QTest::addColumn<ItemStyle>("itemStyle");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overhangs"); // a slanted line leans past its advance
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
    const QRectF box(at, layout.sizeMm());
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
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm is not installed");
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
    };
    const double band = 15;
    const QSizeF page(60, band * std::size(items));
    const auto draw = [&](QPainter& painter, double dotsPerMm) {
        painter.scale(dotsPerMm, dotsPerMm);
        for (const auto& item : items)
            ItemRenderer::paint(painter, item.at, item.layout);
    };

    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(QStringLiteral("items.pdf"));
    {
        QPdfWriter writer(pdfPath);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(page, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        draw(painter, writer.resolution() / 25.4);
    }
    const double dpi = 300;
    QProcess process;
    process.start(pdftoppm,
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdfPath, dir.filePath(QStringLiteral("page"))});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QImage printed(dir.filePath(QStringLiteral("page.png")));
    QVERIFY(!printed.isNull());

    QImage expected = blankPage(page, dpi);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, dpi / 25.4);
    }
    const double k = dpi / 25.4;
    for (int i = 0; i < int(std::size(items)); ++i) {
        const QRect pixels(QRectF(0, i * band * k, page.width() * k, band * k).toRect());
        const QRectF want = inkMm(expected, dpi, pixels);
        const QRectF got = inkMm(printed, dpi, pixels);
        QVERIFY(!want.isNull());
        const auto near = [](double a, double b) { return qAbs(a - b) < 0.2; };
        QVERIFY2(near(want.left(), got.left()) && near(want.right(), got.right()) &&
                     near(want.top(), got.top()) && near(want.bottom(), got.bottom()),
                 qPrintable(QStringLiteral("item %1: image %2, pdf %3")
                                .arg(i)
                                .arg(describe(want), describe(got))));
        const double ratio = double(darkPixels(printed, pixels)) / darkPixels(expected, pixels);
        QVERIFY2(ratio > 0.8 && ratio < 1.25,
                 qPrintable(QStringLiteral("item %1: pdf/image ink %2").arg(i).arg(ratio)));
    }
}

void TestItemRenderer::aliasesAndFallback() {
    // The Windows names reach the IPA faces through the alias file.
    const ShapingFont::Match gothic =
        ShapingFont::find(QStringLiteral("ＭＳ Ｐゴシック"), false, false);
    QVERIFY(gothic.font);
    // Under a Japanese locale the face reports its Japanese name.
    const QHash<QString, QString> names =
        fontaliases::localeFreeNames(fontaliases::installedFamilyNames());
    QCOMPARE(names.value(gothic.font->rawFont().familyName()), QStringLiteral("IPAPGothic"));
    // No bold face: the renderer fakes it. Asking again gives the face already open.
    const ShapingFont::Match bold =
        ShapingFont::find(QStringLiteral("ＭＳ Ｐゴシック"), true, false);
    QVERIFY(bold.emboldened);
    QVERIFY(!bold.slanted);
    QCOMPARE(bold.font, gothic.font);
    QVERIFY(ShapingFont::find(QStringLiteral("IPAPGothic"), false, true).slanted);

    // A family that is not installed falls back to a face that writes Japanese.
    const ShapingFont::Match unknown =
        ShapingFont::find(QStringLiteral("No Such Family"), false, false);
    QVERIFY(unknown.font);
    QVERIFY(unknown.font->nominalGlyph(U'名') != 0);
    for (const QString& name :
         {QStringLiteral("@No Such Family"), QStringLiteral("No Such Family")}) {
        const ItemRenderer::Layout layout =
            ItemRenderer::layout(style(name, 10), QStringLiteral("名刺 ABC"));
        QVERIFY2(layout.sizeMm().width() > 2 * 10 * mmPerPoint, qPrintable(name));
        QVERIFY(!inkMm(render(layout, QPointF(1, 1), QSizeF(40, 10), 150), 150).isNull());
    }
}

void TestItemRenderer::emptyTextDrawsNothing() {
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

VELMO_TEST_MAIN(TestItemRenderer)
#include "tst_itemrenderer.moc"
